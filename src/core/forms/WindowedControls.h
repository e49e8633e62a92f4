// The configuration dialog's windowed controls: the table a back end builds
// its widgets from (kind, parent, place, caption, font), and the core's side
// of each control, which holds what the form set and mirrors every change to
// the view. The rules the form's handlers rely on live here: a position set
// from code is clamped and reports whether it changed (the form then runs the
// change handler), checking one radio button clears its sibling, selecting
// a list entry from code runs no handler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "host/ConfigDialogView.h"
#include "host/FontEngine.h"
#include "host/Input.h"

namespace vesmar {

enum class ControlKind : uint8_t { ScrollBar, Panel, ListBox, RadioButton, Button, Image };

struct WindowedControlLayout {
  DialogControl id;
  // The component's name, "ScrollBar1".
  std::string_view name;
  ControlKind kind;
  // The control it lies in; none: the client area.
  std::optional<DialogControl> parent;
  // In the parent's coordinates, at start.
  Rect bounds;
  std::string_view caption;
  Font font;
};

// Every windowed control, parents before what they hold.
std::span<const WindowedControlLayout> WindowedControls();
const WindowedControlLayout& ControlLayout(DialogControl control);

// The list box's row height.
inline constexpr int ListItemHeight = 14;

class WindowedControl {
 public:
  // Tells the view the control's place and states.
  WindowedControl(ConfigDialogView& view, DialogControl id, bool visible = true,
                  bool enabled = true);
  WindowedControl(const WindowedControl&) = delete;
  WindowedControl& operator=(const WindowedControl&) = delete;

  DialogControl Id() const { return id_; }
  const Rect& Bounds() const { return bounds_; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }

  void SetLeft(int left);
  void SetVisible(bool visible);
  void SetEnabled(bool enabled);

 protected:
  ConfigDialogView& view_;

 private:
  DialogControl id_;
  Rect bounds_;
  bool visible_;
  bool enabled_;
};

// A step of a scroll bar as the user makes it: an arrow (the small change),
// a click in the trough beside the thumb (the large change), or to an end.
enum class ScrollStep : uint8_t { LineBack, LineForward, PageBack, PageForward, First, Last };

// The step a key makes on a focused scroll bar, as a desktop's bars take
// them: Left and Up back, Right and Down forward by the small change, Page
// Up and Page Down by the large one, Home and End to the ends; none for
// another key.
std::optional<ScrollStep> ScrollStepOfKey(Key key);

class ScrollBarControl : public WindowedControl {
 public:
  ScrollBarControl(ConfigDialogView& view, DialogControl id, int min, int max, int smallChange,
                   int largeChange, int position);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Clamps `position` into Min..Max; true when the position changed.
  bool SetPosition(int64_t position);
  // Where `step` from the current position leads, before clamping.
  int64_t PositionAfter(ScrollStep step) const;

 private:
  int min_;
  int max_;
  int smallChange_;
  int largeChange_;
  int position_;
};

class RadioButtonControl : public WindowedControl {
 public:
  RadioButtonControl(ConfigDialogView& view, DialogControl id, bool checked);

  bool Checked() const { return checked_; }
  // Checks this button and clears `sibling`; true when this one was not
  // checked before (then the form runs the click handler).
  bool Check(RadioButtonControl& sibling);

 private:
  void SetChecked(bool checked);
  bool checked_;
};

class ListBoxControl : public WindowedControl {
 public:
  explicit ListBoxControl(ConfigDialogView& view);

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // The selected entry, -1 for none.
  int ItemIndex() const { return itemIndex_; }

  void Clear();
  // Appends the entries in their order; the view's list follows once.
  void Add(std::span<const std::string> items);
  // Deleting the selected entry leaves nothing selected.
  void Delete(int index);
  void Exchange(int a, int b);
  // Selects from code (-1: nothing); runs no handler.
  void SetItemIndex(int index);

 private:
  // The view's list is always the whole of ours.
  void Mirror();
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// A picture stretched to the control's size, proportions not kept.
class ImageControl : public WindowedControl {
 public:
  explicit ImageControl(ConfigDialogView& view, DialogControl id);

  bool HasPicture() const { return picture_.Width() > 0; }
  const Bitmap& Picture() const { return picture_; }
  void SetPicture(const Bitmap& picture);

 private:
  Bitmap picture_;
};

}  // namespace vesmar
