/*
 * Checks how a dialog label's caption is broken into lines and painted. A fake font gives every
 * letter the same cell and fills it, so line widths are plain multiples of 10 and painted text is
 * a solid rectangle. The painting tests can therefore compare the bounds of the red area with
 * bounds worked out by hand.
 */
#include "core/forms/LabelText.h"

#include <gtest/gtest.h>

#include "core/gfx/DrawingHelpers.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

using testing::FixedWidthFonts;

// A width that is just reached still fits: PICK IMAGES is 11 letters, 110 px in 110. DEFAULT
// IMAGES needs 140 of 120, so it breaks and loses the space at the break. A single word wider than
// the label stays whole.
TEST(LabelLines, WrapBeforeTheWordThatWouldNotFit) {
  struct Case {
    const char* caption;
    int width;
    bool wrap;
    std::vector<std::string> lines;
  };
  // Every letter, the space too, is 10 px wide.
  const Case cases[] = {
      {"DEFAULT IMAGES", 120, true, {"DEFAULT", "IMAGES"}},
      {"PICK IMAGES", 110, true, {"PICK IMAGES"}},
      {"PATTERN ~ ", 128, true, {"PATTERN ~ "}},  // a line that fits keeps its spaces
      {"A BB CCC DDDD", 70, true, {"A BB", "CCC", "DDDD"}},
      {"TOOLONGWORD X", 50, true, {"TOOLONGWORD", "X"}},
      {"A  B", 10, true, {"A", "B"}},
      {"NOSPACEATALL", 30, true, {"NOSPACEATALL"}},
      {"DEFAULT IMAGES", 120, false, {"DEFAULT IMAGES"}},
      {"", 100, true, {}},
  };
  FixedWidthFonts fonts;
  for (const Case& c : cases) {
    EXPECT_EQ(LabelLines(fonts, Font{}, c.caption, c.width, c.wrap), c.lines) << c.caption;
  }
}

class PaintedLabel : public ::testing::Test {
 protected:
  // Red text on white; the fake font fills each letter's 10 x 20 cell.
  Bitmap Paint(const char* caption, Rect bounds, LabelAlignment alignment, bool wrap,
               Point origin = {}) {
    DialogLabel label;
    label.Bounds = bounds;
    label.Caption = caption;
    label.Alignment = alignment;
    label.WordWrap = wrap;
    label.Font.Color = kRed;
    Bitmap target(200, 100);
    FillBitmap(target, ClWhite);
    PaintLabel(target, origin, label, fonts);
    return target;
  }
  // The red area's bounds.
  static Rect RedArea(const Bitmap& b) {
    // Starts inside out, so that the first red pixel sets all four sides. Right and bottom are one
    // past the last red pixel, as in the label's own bounds.
    Rect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        if (b.GetPixel(x, y) != kRed) continue;
        r = Rect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                 std::max(r.Bottom, y + 1)};
      }
    }
    return r;
  }
  static constexpr Colour kRed = Rgb(255, 0, 0);
  FixedWidthFonts fonts;
};

TEST_F(PaintedLabel, LinesAlignInTheLabelFromItsTop) {
  // AB is 20 px wide in a label of 100: centred it starts at 10 + (100 - 20) / 2 = 50, and to the
  // right at 110 - 20 = 90.
  EXPECT_EQ(RedArea(Paint("AB", Rect{10, 10, 110, 50}, LabelAlignment::Left, false)),
            (Rect{10, 10, 30, 30}));
  EXPECT_EQ(RedArea(Paint("AB", Rect{10, 10, 110, 50}, LabelAlignment::Centre, false)),
            (Rect{50, 10, 70, 30}));
  EXPECT_EQ(RedArea(Paint("AB", Rect{10, 10, 110, 50}, LabelAlignment::Right, false)),
            (Rect{90, 10, 110, 30}));
  // Two wrapped lines, each centred on its own.
  const Bitmap two = Paint("AAAA BB", Rect{0, 0, 60, 40}, LabelAlignment::Centre, true);
  EXPECT_EQ(two.GetPixel(10, 5), kRed);
  EXPECT_EQ(two.GetPixel(9, 5), ClWhite);
  EXPECT_EQ(two.GetPixel(20, 25), kRed);
  EXPECT_EQ(two.GetPixel(19, 25), ClWhite);
}

TEST_F(PaintedLabel, NothingIsDrawnOutsideTheLabel) {
  // Twelve letters would take 120 x 20 px; the label leaves 50 x 15 of them.
  EXPECT_EQ(RedArea(Paint("ABCDEFGHIJKL", Rect{10, 10, 60, 25}, LabelAlignment::Left, false)),
            (Rect{10, 10, 60, 25}));
  // A second line below the label's height is left out.
  EXPECT_EQ(RedArea(Paint("AAA BBB", Rect{0, 0, 30, 30}, LabelAlignment::Left, true)),
            (Rect{0, 0, 30, 30}));
  // Clipped by the target, too, where the label reaches beyond it.
  EXPECT_EQ(RedArea(Paint("AB", Rect{-5, -8, 95, 32}, LabelAlignment::Left, false)),
            (Rect{0, 0, 15, 12}));
}

// The origin is the client point at the target's top left corner, and is taken off the label's
// bounds: 110 - 100 = 10 and 60 - 50 = 10.
TEST_F(PaintedLabel, TheTargetMayBeAPartOfTheClient) {
  EXPECT_EQ(
      RedArea(Paint("AB", Rect{110, 60, 210, 100}, LabelAlignment::Left, false, Point{100, 50})),
      (Rect{10, 10, 30, 30}));
}

}  // namespace
}  // namespace vesmar
