/*
 * Turns a constant table of caption groups into the flat list of labels that the dialog stacks and
 * hit-tests. The constructor writes each row out as four shadows and then the main label, so a
 * label's place in the vector is also its place in the stack. Shadows are placed from the main
 * label's current bounds, so a main label has to be moved or resized before PlaceShadows runs for
 * its group.
 */
#include "core/forms/LabelGroups.h"

#include <array>

#include "core/base/Errors.h"

namespace vesmar {

namespace {

// The right and bottom edges are sums: Box(16, 282, 96, 32) ends at x 112, exactly where CANCEL's
// box begins.
constexpr Rect Box(int left, int top, int width, int height) {
  return Rect{left, top, left + width, top + height};
}

using enum LabelGroupId;
using enum LabelAlignment;
constexpr const ShadowOffsets* Shown = &ShownShadowOffsets;
constexpr const ShadowOffsets* Fixed = &FixedShadowOffsets;

// The website labels take the size of their text and are centred when the
// dialog is shown; the pattern name's caption comes from the settings.
constexpr std::array<LabelGroupLayout, 11> kGroups{{
    {Website, 41, "VISIT WEBSITE >>>", Box(0, 92, 0, 0), true, Centre, false, 16, true, Shown,
     BoundTo::MainOnly, BoundTo::MainOnly, LabelClick::Label45Click},
    {Test, 1, "T E S T", Box(16, 282, 96, 32), false, Centre, false, 24, false, Shown,
     BoundTo::AllFive, BoundTo::AllFive, LabelClick::Label6Click},
    {Cancel, 6, "CANCEL", Box(112, 282, 96, 32), false, Centre, false, 24, false, Shown,
     BoundTo::AllFive, BoundTo::AllFive, LabelClick::Label4Click},
    {Ok, 11, "O K", Box(208, 282, 96, 32), false, Centre, false, 24, false, Shown, BoundTo::AllFive,
     BoundTo::AllFive, LabelClick::Label5Click},
    {Title, 66, "V E S M A R", Box(32, -4, 256, 48), false, Centre, false, 43, true, Shown,
     BoundTo::NoLabel, BoundTo::NoLabel, LabelClick::Nothing},
    {SpeedCaption, 16, "S P E E D ~", Box(24, 120, 128, 32), false, Right, false, 24, false, Shown,
     BoundTo::NoLabel, BoundTo::NoLabel, LabelClick::Nothing},
    {TileSizeCaption, 21, "TILE SIZE ~", Box(24, 152, 128, 32), false, Right, false, 24, false,
     Shown, BoundTo::NoLabel, BoundTo::NoLabel, LabelClick::Nothing},
    {BuiltInPictures, 26, "DEFAULT IMAGES", Box(32, 226, 120, 48), false, Centre, true, 21, false,
     Fixed, BoundTo::AllFive, BoundTo::AllFive, LabelClick::Label30Click},
    {OwnPictures, 31, "PICK IMAGES", Box(168, 226, 120, 48), false, Centre, true, 21, false, Fixed,
     BoundTo::AllFive, BoundTo::AllFive, LabelClick::Label35Click},
    {PatternCaption, 36, "PATTERN ~ ", Box(24, 186, 128, 24), false, Right, true, 24, false, Fixed,
     BoundTo::AllFive, BoundTo::NoLabel, LabelClick::Nothing},
    {PatternName, 46, "", Box(168, 188, 120, 24), false, Centre, true, 21, false, Fixed,
     BoundTo::AllFive, BoundTo::MainOnly, LabelClick::Label40Click},
}};

bool Binds(BoundTo bound, bool main) {
  return bound == BoundTo::AllFive || (bound == BoundTo::MainOnly && main);
}

}  // namespace

std::span<const LabelGroupLayout> LabelGroups() { return kGroups; }

// Searches by id, not by position, so a row can move in the table without breaking this lookup.
const LabelGroupLayout& GroupLayout(LabelGroupId group) {
  for (const LabelGroupLayout& layout : kGroups) {
    if (layout.id == group) return layout;
  }
  throw Error("The dialog has no such label group");
}

LabelSet::LabelSet(FontEngine& fonts) {
  labels_.reserve(kGroups.size() * 5);
  for (const LabelGroupLayout& g : kGroups) {
    Font font;
    font.Name = "Times New Roman";
    font.Height = g.fontHeight;
    font.Bold = g.bold;
    Rect main = g.main;
    // Replaces the table's zero width and height but keeps left and top. The height is that of a
    // single line.
    if (g.autoSize) {
      main.Right = main.Left + fonts.TextWidth(font, g.caption);
      main.Bottom = main.Top + fonts.CellHeight(font);
    }
    for (int k = 0; k < 5; ++k) {
      const bool isMain = k == 4;
      DialogLabel label;
      label.Number = g.firstLabel + k;
      label.Group = g.id;
      label.Main = isMain;
      // A shadow keeps the main label's size: Label6, CANCEL's first shadow, starts at (111, 281)
      // for a main label at (112, 282). The main label must bypass the offsets, which end at index
      // 3.
      label.Bounds = isMain ? main : Offset(main, (*g.shadows)[static_cast<size_t>(k)]);
      label.Caption = std::string(g.caption);
      label.Alignment = g.alignment;
      label.WordWrap = g.wordWrap;
      label.Font = font;
      label.HoverHandler = Binds(g.hover, isMain);
      // Hover and click are bound separately: all five labels of the pattern name react to
      // hovering, but only Label50 gets the click handler.
      label.Click = Binds(g.click, isMain) ? g.handler : LabelClick::Nothing;
      labels_.push_back(std::move(label));
    }
  }
}

// Numbers do not follow the stacking order (Label41 comes first), so the index has to be searched
// for.
size_t LabelSet::IndexOf(int number) const {
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i].Number == number) return i;
  }
  throw Error("The dialog has no Label" + std::to_string(number));
}

DialogLabel& LabelSet::operator[](int number) { return labels_[IndexOf(number)]; }
const DialogLabel& LabelSet::operator[](int number) const { return labels_[IndexOf(number)]; }

std::array<int, 5> LabelSet::Numbers(LabelGroupId group) {
  const int first = GroupLayout(group).firstLabel;
  return {first, first + 1, first + 2, first + 3, first + 4};
}

void LabelSet::PlaceShadows(LabelGroupId group, const ShadowOffsets& offsets) {
  const std::array<int, 5> numbers = Numbers(group);
  const Rect main = (*this)[numbers[4]].Bounds;
  for (size_t k = 0; k < 4; ++k) (*this)[numbers[k]].Bounds = Offset(main, offsets[k]);
}

// Keeps the size and the vertical place. The group's other labels stay behind until PlaceShadows
// is called.
void LabelSet::SetLeft(int number, int left) {
  Rect& r = (*this)[number].Bounds;
  r = Offset(r, Point{left - r.Left, 0});
}

// Going backwards meets a main label before its own shadows, and a later group before an earlier
// one that it overlaps.
const DialogLabel* LabelSet::TopmostAt(Point p) const {
  for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) {
    if (Contains(it->Bounds, p)) return &*it;
  }
  return nullptr;
}

}  // namespace vesmar
