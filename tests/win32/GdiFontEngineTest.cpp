// Text through GDI with the fonts of the system: widths and cell heights
// that follow the text and the size, and rendered cells whose coverage
// matches them.
#include "platform/win32/GdiFontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vesmar::win32 {
namespace {

// Measures and renders with whatever fonts the system supplies, so the checks are relations and
// bounds, not exact pixel counts that would change with the fonts. Widths and heights are first
// compared with each other across texts and sizes. Render is then held to TextWidth and
// CellHeight, which must report the size of the mask for the same font and text.
Font MakeFont(const char* name, int height, bool bold = false) {
  Font f;
  f.Name = name;
  f.Height = height;
  f.Bold = bold;
  return f;
}

TEST(GdiFontEngine, WidthsGrowWithTheTextAndTheSize) {
  GdiFontEngine fonts;
  for (const char* name : {"Times New Roman", "Arial", "MS Sans Serif"}) {
    const Font small = MakeFont(name, 11);
    const Font large = MakeFont(name, 85, /*bold=*/true);
    EXPECT_EQ(fonts.TextWidth(small, ""), 0) << name;
    EXPECT_GT(fonts.TextWidth(small, "W"), 0) << name;
    EXPECT_GT(fonts.TextWidth(small, "WW"), fonts.TextWidth(small, "W")) << name;
    // The heights 85 and 11 are about 7.7 to 1, so the factors 4 here and 5 for the cell height
    // leave room for fonts that do not scale evenly.
    EXPECT_GT(fonts.TextWidth(large, "FOUND"), 4 * fonts.TextWidth(small, "FOUND")) << name;
    EXPECT_GE(fonts.CellHeight(small), 11) << name;
    EXPECT_GT(fonts.CellHeight(large), 5 * fonts.CellHeight(small)) << name;
  }
}

TEST(GdiFontEngine, BoldTextIsAtLeastAsWideAsRegular) {
  GdiFontEngine fonts;
  EXPECT_GE(fonts.TextWidth(MakeFont("Arial", 40, true), "NOT FOUND"),
            fonts.TextWidth(MakeFont("Arial", 40), "NOT FOUND"));
}

TEST(GdiFontEngine, TheRenderedCellHasTheMeasuredSizeAndInkInside) {
  GdiFontEngine fonts;
  const Font font = MakeFont("Arial", 40, true);
  const TextMask mask = fonts.Render(font, "FILE");
  EXPECT_EQ(mask.Width, fonts.TextWidth(font, "FILE"));
  EXPECT_EQ(mask.Height, fonts.CellHeight(font));
  ASSERT_EQ(mask.Coverage.size(), static_cast<size_t>(mask.Width * mask.Height));
  // Counts only the two extremes; partly covered pixels at the edges of strokes fall into neither
  // number.
  const auto full = std::count(mask.Coverage.begin(), mask.Coverage.end(), uint8_t{255});
  const auto none = std::count(mask.Coverage.begin(), mask.Coverage.end(), uint8_t{0});
  // More solid pixels than one row of the cell can hold, so a single filled line is not enough to
  // pass.
  EXPECT_GT(full, mask.Width) << "the strokes are solid";
  EXPECT_GT(none, static_cast<long>(mask.Coverage.size()) / 3) << "the cell is mostly empty";
  // The top row of the cell lies above the capitals: nothing there.
  EXPECT_TRUE(std::all_of(mask.Coverage.begin(), mask.Coverage.begin() + mask.Width,
                          [](uint8_t c) { return c == 0; }));
}

TEST(GdiFontEngine, EmptyTextRendersAnEmptyCell) {
  GdiFontEngine fonts;
  const TextMask mask = fonts.Render(MakeFont("Times New Roman", 11), "");
  // The height is left unchecked, so an empty cell may have any.
  EXPECT_EQ(mask.Width, 0);
  EXPECT_TRUE(mask.Coverage.empty());
}

}  // namespace
}  // namespace vesmar::win32
