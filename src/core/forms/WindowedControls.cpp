/*
 * Keeps one fixed table of the dialog's controls and, for each live control, a copy of its state
 * that is passed on to the view. A control's constructor looks up its bounds in the table and
 * sends its starting state. From then on calls flow one way, from the form through a setter into
 * the stored value and then to the view. Setters of a single value stop early when nothing
 * changes, while edits of the list send it whole.
 */
#include "core/forms/WindowedControls.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/Errors.h"
#include "core/gfx/Canvas.h"

namespace vesmar {

namespace {

Font TimesFont(int height, bool bold) {
  Font f;
  f.Name = "Times New Roman";
  f.Height = height;
  f.Bold = bold;
  return f;
}

Font ArialFont(int height) {
  Font f;
  f.Name = "Arial";
  f.Height = height;
  return f;
}

// Turns a place and size into edges, right and bottom exclusive: Box(168, 126, 120, 16) becomes
// 168, 126, 288, 142.
Rect Box(int left, int top, int width, int height) {
  return Rect{left, top, left + width, top + height};
}

using enum DialogControl;

// Built on the first call and kept until the program ends, so spans and references into it stay
// valid. Bounds add up through the parents: Image2 lies at 308 + 150 + 1 = 459 across and 44 + 130
// + 1 = 175 down in the client area. Keep the array size equal to the number of rows, since a
// larger one compiles and leaves blank rows at the end.
const std::array<WindowedControlLayout, 13>& Table() {
  // The form's font is that of the list and the radio buttons.
  static const std::array<WindowedControlLayout, 13> table{{
      {ScrollBar1, "ScrollBar1", ControlKind::ScrollBar, std::nullopt, Box(168, 126, 120, 16), "",
       Font{}},
      {ScrollBar2, "ScrollBar2", ControlKind::ScrollBar, std::nullopt, Box(168, 158, 120, 16), "",
       Font{}},
      {Panel1, "Panel1", ControlKind::Panel, std::nullopt, Box(308, 44, 288, 232), "", Font{}},
      {ListBox1, "ListBox1", ControlKind::ListBox, Panel1, Box(8, 8, 272, 120), "",
       TimesFont(11, false)},
      {RadioButton1, "RadioButton1", ControlKind::RadioButton, Panel1, Box(36, 130, 113, 17),
       "FIXED ORDER", TimesFont(11, false)},
      {RadioButton2, "RadioButton2", ControlKind::RadioButton, Panel1, Box(36, 146, 113, 17),
       "RANDOM ORDER", TimesFont(11, false)},
      {Button1, "Button1", ControlKind::Button, Panel1, Box(8, 164, 136, 20), "ADD",
       TimesFont(11, true)},
      {Button2, "Button2", ControlKind::Button, Panel1, Box(8, 186, 136, 20), "REMOVE",
       TimesFont(11, true)},
      {Button3, "Button3", ControlKind::Button, Panel1, Box(8, 208, 136, 20), "READY",
       TimesFont(11, true)},
      {Button4, "Button4", ControlKind::Button, Panel1, Box(8, 130, 24, 16), "^", ArialFont(16)},
      {Button5, "Button5", ControlKind::Button, Panel1, Box(8, 146, 24, 16), "v", ArialFont(13)},
      {Panel2, "Panel2", ControlKind::Panel, Panel1, Box(150, 130, 130, 98), "", Font{}},
      // Inside Panel2's one-pixel bevel.
      {Image2, "Image2", ControlKind::Image, Panel2, Box(1, 1, 128, 96), "", Font{}},
  }};
  return table;
}

}  // namespace

std::span<const WindowedControlLayout> WindowedControls() { return Table(); }

// A control needs its row in the table before it can be constructed, because the base constructor
// takes its bounds from here.
const WindowedControlLayout& ControlLayout(DialogControl control) {
  for (const WindowedControlLayout& layout : Table()) {
    if (layout.id == control) return layout;
  }
  throw Error("The dialog has no such control");
}

WindowedControl::WindowedControl(ConfigDialogView& view, DialogControl id, bool visible,
                                 bool enabled)
    : view_(view),
      id_(id),
      bounds_(ControlLayout(id).bounds),
      visible_(visible),
      enabled_(enabled) {
  // Sent without comparing, since the setters skip equal values and the view would otherwise not
  // hear of the starting state.
  view_.SetBounds(id_, bounds_);
  view_.SetVisible(id_, visible_);
  view_.SetEnabled(id_, enabled_);
}

void WindowedControl::SetLeft(int left) {
  if (left == bounds_.Left) return;
  // The width is kept, so the right edge moves too: Panel1 spans 308 to 596, and SetLeft(8) makes
  // that 8 to 296.
  bounds_ = Rect{left, bounds_.Top, left + bounds_.Width(), bounds_.Bottom};
  view_.SetBounds(id_, bounds_);
}

void WindowedControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  view_.SetVisible(id_, visible_);
}

void WindowedControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  view_.SetEnabled(id_, enabled_);
}

ScrollBarControl::ScrollBarControl(ConfigDialogView& view, DialogControl id, int min, int max,
                                   int smallChange, int largeChange, int position)
    : WindowedControl(view, id),
      min_(min),
      max_(max),
      smallChange_(smallChange),
      largeChange_(largeChange),
      position_(position) {
  // The range goes first, so the view knows the limits when the position arrives. The starting
  // position is taken as given and must already lie within min..max.
  view_.SetScrollRange(id, min_, max_, smallChange, largeChange);
  view_.SetScrollPosition(id, position_);
}

std::optional<ScrollStep> ScrollStepOfKey(Key key) {
  switch (key) {
    case Key::Left:
    case Key::Up: return ScrollStep::LineBack;
    case Key::Right:
    case Key::Down: return ScrollStep::LineForward;
    case Key::PageUp: return ScrollStep::PageBack;
    case Key::PageDown: return ScrollStep::PageForward;
    case Key::Home: return ScrollStep::First;
    case Key::End: return ScrollStep::Last;
    default: return std::nullopt;
  }
}

// Works in 64 bits so that a step near the limits of int cannot overflow. With position 95, a
// large change of 10 and a maximum of 100 it returns 105, which SetPosition cuts to 100.
int64_t ScrollBarControl::PositionAfter(ScrollStep step) const {
  switch (step) {
    case ScrollStep::LineBack: return int64_t{position_} - smallChange_;
    case ScrollStep::LineForward: return int64_t{position_} + smallChange_;
    case ScrollStep::PageBack: return int64_t{position_} - largeChange_;
    case ScrollStep::PageForward: return int64_t{position_} + largeChange_;
    case ScrollStep::First: return min_;
    case ScrollStep::Last: return max_;
  }
  return position_;
}

bool ScrollBarControl::SetPosition(int64_t position) {
  // Clamping comes before the narrowing cast, so the value always fits an int; min_ must not
  // exceed max_.
  const int clamped = static_cast<int>(std::clamp<int64_t>(position, min_, max_));
  if (clamped == position_) return false;
  position_ = clamped;
  view_.SetScrollPosition(Id(), position_);
  return true;
}

RadioButtonControl::RadioButtonControl(ConfigDialogView& view, DialogControl id, bool checked)
    : WindowedControl(view, id), checked_(checked) {
  view_.SetChecked(id, checked_);
}

void RadioButtonControl::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  view_.SetChecked(Id(), checked_);
}

bool RadioButtonControl::Check(RadioButtonControl& sibling) {
  if (checked_) return false;
  // The sibling is cleared first, so the view is not told of two checked buttons at once.
  sibling.SetChecked(false);
  SetChecked(true);
  return true;
}

ListBoxControl::ListBoxControl(ConfigDialogView& view) : WindowedControl(view, ListBox1) {
  Mirror();
}

// Entries go before the selection, so the index refers to a list the view already has.
void ListBoxControl::Mirror() {
  view_.SetListItems(items_);
  view_.SetListSelection(itemIndex_);
}

void ListBoxControl::Clear() {
  items_.clear();
  itemIndex_ = -1;
  Mirror();
}

void ListBoxControl::Add(std::span<const std::string> items) {
  items_.insert(items_.end(), items.begin(), items.end());
  Mirror();
}

void ListBoxControl::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  if (itemIndex_ == index) {
    itemIndex_ = -1;
  } else if (itemIndex_ > index) {
    // The selection stays on the same entry, which has moved up: with 3 selected, deleting 1
    // leaves 2 selected.
    --itemIndex_;
  }
  Mirror();
}

// The selected index stays put while the entries move. With 2 selected, Exchange(2, 1) leaves 2
// selected, now holding the other entry; to follow the moved one, call SetItemIndex afterwards.
void ListBoxControl::Exchange(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Mirror();
}

void ListBoxControl::SetItemIndex(int index) {
  // Normalised before the comparison, so an index out of range with nothing selected sends nothing
  // to the view.
  if (index < -1 || index >= Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  view_.SetListSelection(itemIndex_);
}

ImageControl::ImageControl(ConfigDialogView& view, DialogControl id) : WindowedControl(view, id) {}

void ImageControl::SetPicture(const Bitmap& picture) {
  // Drawn into a separate bitmap, so an exception while scaling leaves the old picture in place.
  Bitmap stretched(Bounds().Width(), Bounds().Height());
  Canvas(stretched).StretchDraw(stretched.Bounds(), picture);
  picture_ = std::move(stretched);
  view_.SetPreview(picture_);
}

}  // namespace vesmar
