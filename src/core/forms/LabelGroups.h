// The configuration dialog's captions and commands: eleven groups of five
// transparent text labels, four black shadows under one light main label,
// which together look embossed. The table says each group's caption, place,
// alignment, font, shadow places and which of its labels react to the mouse;
// LabelSet holds the 55 labels in stacking order and finds the topmost one
// under a point, shadows included.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"
#include "host/FontEngine.h"

namespace vesmar {

// In stacking order, bottom to top.
enum class LabelGroupId : uint8_t {
  Website,
  Test,
  Cancel,
  Ok,
  Title,
  SpeedCaption,
  TileSizeCaption,
  BuiltInPictures,
  OwnPictures,
  PatternCaption,
  PatternName,
};

enum class LabelAlignment : uint8_t { Left, Centre, Right };

// The click handler a label is bound to.
enum class LabelClick : uint8_t {
  Nothing,
  Label4Click,   // CANCEL
  Label5Click,   // O K
  Label6Click,   // TEST
  Label30Click,  // DEFAULT IMAGES
  Label35Click,  // PICK IMAGES
  Label40Click,  // the pattern name
  Label45Click,  // VISIT WEBSITE
};

// Which labels of a group carry a handler.
enum class BoundTo : uint8_t { NoLabel, MainOnly, AllFive };

// Offsets of the first to fourth shadow from the main label.
using ShadowOffsets = std::array<Point, 4>;
// Placed when the dialog is shown.
inline constexpr ShadowOffsets ShownShadowOffsets{{{-1, -1}, {1, -1}, {-1, 1}, {3, 3}}};
// Placed once, at creation.
inline constexpr ShadowOffsets FixedShadowOffsets{{{2, 2}, {1, -1}, {-1, -1}, {-1, 1}}};

struct LabelGroupLayout {
  LabelGroupId id;
  // The number of the first shadow; the main label is first + 4.
  int firstLabel;
  std::string_view caption;
  // The main label's place; with autoSize the size is that of the text.
  Rect main;
  bool autoSize;
  LabelAlignment alignment;
  bool wordWrap;
  int fontHeight;
  bool bold;
  const ShadowOffsets* shadows;
  BoundTo hover;
  BoundTo click;
  LabelClick handler;
};

// The eleven groups in stacking order, bottom to top.
std::span<const LabelGroupLayout> LabelGroups();
const LabelGroupLayout& GroupLayout(LabelGroupId group);
inline int MainLabelOf(LabelGroupId group) { return GroupLayout(group).firstLabel + 4; }

struct DialogLabel {
  int Number = 0;  // 45 for Label45
  LabelGroupId Group = LabelGroupId::Title;
  bool Main = false;
  Rect Bounds;
  std::string Caption;
  LabelAlignment Alignment = LabelAlignment::Left;
  bool WordWrap = false;
  vesmar::Font Font;
  // Bound to LabelMouseMove.
  bool HoverHandler = false;
  LabelClick Click = LabelClick::Nothing;
};

class LabelSet {
 public:
  // Every label of the table at its place at creation; the fonts measure the
  // labels that take the size of their text. Main labels start black.
  explicit LabelSet(FontEngine& fonts);

  // The label Label`number`; throws Error for a number no label has.
  DialogLabel& operator[](int number);
  const DialogLabel& operator[](int number) const;
  // Bottom to top; within a group the four shadows, then the main label.
  const std::vector<DialogLabel>& InStackingOrder() const { return labels_; }

  // The group's five label numbers, shadows first.
  static std::array<int, 5> Numbers(LabelGroupId group);
  // The group's shadows at `offsets` from its main label.
  void PlaceShadows(LabelGroupId group, const ShadowOffsets& offsets);
  void SetLeft(int number, int left);

  // The topmost label whose rectangle holds `p`, or null.
  const DialogLabel* TopmostAt(Point p) const;

 private:
  size_t IndexOf(int number) const;
  std::vector<DialogLabel> labels_;
};

}  // namespace vesmar
