// The FreeType engine against the fonts installed on the machine (the
// Liberation families are a dependency of the build): name resolution,
// metrics, the rendered cell, and the errors for fonts that cannot be found.
#include "platform/freetype/FreeTypeFontEngine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/Errors.h"
#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

// Checks the engine at two levels: directly, through face names, widths, cell heights and coverage
// masks, and through a Canvas that paints text with it. MakeFont builds the request for nearly
// every call, and the FreeTypeFonts tests share a fixture that supplies an engine on the machine's
// fonts. The FreeTypeFontFolders tests instead build engines on folders they prepare, so the set
// of fonts found there is known exactly. Expected sizes are worked out from font units scaled by
// the pixel height, with tolerances for rounding to whole pixels.
Font MakeFont(const std::string& name, int height, bool bold = false) {
  Font f;
  f.Name = name;
  f.Height = height;
  f.Bold = bold;
  return f;
}

// GoogleTest constructs the fixture anew for each test, so no test sees faces or sizes an earlier
// one left in the engine.
class FreeTypeFonts : public ::testing::Test {
 protected:
  FreeTypeFontEngine engine_;
};

TEST_F(FreeTypeFonts, WindowsNamesResolveToMetricCompatibleFamilies) {
  struct Case {
    const char* name;
    bool bold;
    const char* face;
  };
  const Case cases[] = {
      {"Times New Roman", false, "Liberation Serif Regular"},
      {"Times New Roman", true, "Liberation Serif Bold"},
      {"times new roman", false, "Liberation Serif Regular"},
      {"Arial", false, "Liberation Sans Regular"},
      {"MS Sans Serif", false, "Liberation Sans Regular"},
      {"MS Sans Serif", true, "Liberation Sans Bold"},
      // Not a Windows name: fontconfig takes it as it is.
      {"DejaVu Serif", false, "DejaVu Serif Book"},
  };
  // The lower-case row shows that matching ignores case, and the bold rows must find a real bold
  // face, since a synthesised one would carry the suffix "(emboldened)".
  for (const Case& c : cases) {
    EXPECT_EQ(engine_.FaceName(MakeFont(c.name, 11, c.bold)), c.face) << c.name << " " << c.bold;
  }
}

TEST_F(FreeTypeFonts, AnUnknownNameFallsBackToAnInstalledFont) {
  const Font font = MakeFont("Vesmar Nonexistent Family", 20);
  EXPECT_FALSE(engine_.FaceName(font).empty());
  // Which font answers depends on the machine, so only loose lower bounds are checked.
  EXPECT_GT(engine_.TextWidth(font, "FILE"), 20);
  EXPECT_GT(engine_.CellHeight(font), 20);
}

TEST_F(FreeTypeFonts, WidthsAreSumsOfWholePixelAdvancesWithoutKerning) {
  for (int height : {11, 20, 85}) {
    const Font font = MakeFont("Arial", height);
    const int a = engine_.TextWidth(font, "A");
    const int v = engine_.TextWidth(font, "V");
    EXPECT_GT(a, 0);
    // Exact equality holds only if every advance is a whole number of pixels and the pairs AV and
    // VA are not drawn closer together.
    EXPECT_EQ(engine_.TextWidth(font, "AVAV"), 2 * (a + v)) << height;
    EXPECT_EQ(engine_.TextWidth(font, ""), 0);
  }
}

TEST_F(FreeTypeFonts, MetricsFollowTheEmSizeAndTheWeight) {
  // "FILE" in the Arial-compatible bold: 4437 font units of 2048 per em.
  const Font bold85 = MakeFont("MS Sans Serif", 85, true);
  // That is about 184.2 pixels; rounding four advances to whole pixels can shift the sum by up to
  // 2.
  EXPECT_NEAR(engine_.TextWidth(bold85, "FILE"), 4437.0 / 2048 * 85, 3);
  // Ascender 1854 plus descender 434 units, each rounded outwards.
  EXPECT_NEAR(engine_.CellHeight(bold85), (1854.0 + 434) / 2048 * 85, 2);
  const Font regular85 = MakeFont("MS Sans Serif", 85, false);
  EXPECT_GT(engine_.TextWidth(bold85, "FILE"), engine_.TextWidth(regular85, "FILE"));
  const Font bold42 = MakeFont("MS Sans Serif", 42, true);
  // Twice 42 is 84, not 85, which alone accounts for about 2 pixels; the rest of the tolerance
  // covers rounding, doubled on the left side.
  EXPECT_NEAR(engine_.TextWidth(bold42, "FILE") * 2, engine_.TextWidth(bold85, "FILE"), 6);
}

// The rows of the mask with any coverage.
std::pair<int, int> CoveredRows(const TextMask& m) {
  // A mask without coverage leaves these values as they are, so the result is {Height, -1}, with
  // first greater than last.
  int first = m.Height, last = -1;
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      if (m.Coverage[static_cast<size_t>(y) * m.Width + x] != 0) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
    }
  }
  return {first, last};
}

TEST_F(FreeTypeFonts, RendersAntiAliasedGlyphsOnTheBaselineOfTheCell) {
  const Font font = MakeFont("Times New Roman", 30);
  const TextMask x = engine_.Render(font, "x");
  EXPECT_EQ(x.Width, engine_.TextWidth(font, "x"));
  EXPECT_EQ(x.Height, engine_.CellHeight(font));
  ASSERT_EQ(x.Coverage.size(), static_cast<size_t>(x.Width) * x.Height);
  // Both full and partial coverage must occur: a one-bit mask would fail the second check, a
  // uniformly faint one the first.
  EXPECT_NE(std::find(x.Coverage.begin(), x.Coverage.end(), 255), x.Coverage.end());
  EXPECT_NE(std::find_if(x.Coverage.begin(), x.Coverage.end(),
                         [](uint8_t c) { return c > 0 && c < 255; }),
            x.Coverage.end());
  // "x" sits on the baseline, "g" reaches below it, "X" rises above "x".
  const auto [xTop, xBottom] = CoveredRows(x);
  // Rows of separately rendered masks can be compared because one font gives one cell height and
  // baseline; row numbers grow downwards.
  const auto [gTop, gBottom] = CoveredRows(engine_.Render(font, "g"));
  const auto [capTop, capBottom] = CoveredRows(engine_.Render(font, "X"));
  EXPECT_EQ(capBottom, xBottom);
  EXPECT_GT(gBottom, xBottom + 3);
  EXPECT_LT(capTop, xTop - 3);
  EXPECT_LT(gBottom, x.Height);
  (void)gTop;
}

TEST_F(FreeTypeFonts, FileAt85PixelsBoldDrawsBlackInsideItsWhiteCell) {
  Bitmap b(300, 200);
  Canvas canvas(b, &engine_);
  canvas.brush.Color = Rgb(0, 0, 200);
  canvas.FillRect(b.Bounds());
  // TextOut fills the cell with the brush colour current at the call, so white must replace the
  // blue used for the ground.
  canvas.brush.Color = ClWhite;
  canvas.font = MakeFont("MS Sans Serif", 85, true);
  // Set after the font is assigned, because the assignment replaces the whole Font, colour
  // included.
  canvas.font.Color = ClBlack;
  const int w = canvas.TextWidth("FILE");
  const int h = canvas.TextHeight("FILE");
  ASSERT_GT(w, 0);
  canvas.TextOut(20, 30, "FILE");
  // If nothing black is drawn, these starting values also fail the row checks below.
  int black = 0, firstBlackRow = 1000, lastBlackRow = -1;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const bool inCell = x >= 20 && x < 20 + w && y >= 30 && y < 30 + h;
      const Colour c = b.GetPixel(x, y);
      if (!inCell) {
        ASSERT_EQ(c, Rgb(0, 0, 200)) << x << "," << y;
      } else if (c == ClBlack) {
        ++black;
        firstBlackRow = std::min(firstBlackRow, y);
        lastBlackRow = std::max(lastBlackRow, y);
      } else {
        // White cell, or grey at the glyphs' edges.
        ASSERT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, 3000);
  // Capitals 0.716 em high standing on the baseline 0.905 em below the top.
  EXPECT_NEAR(firstBlackRow - 30, (0.905 - 0.716) * 85, 3);
  EXPECT_NEAR(lastBlackRow - 30, 0.905 * 85, 3);
}

TEST_F(FreeTypeFonts, ASizeBelowOnePixelIsAFontError) {
  EXPECT_THROW(engine_.TextWidth(MakeFont("Arial", 0), "A"), FontError);
  // A negative height is refused too, not read as its absolute value.
  EXPECT_THROW(engine_.Render(MakeFont("Arial", -5), "A"), FontError);
}

TEST(FreeTypeFontFolders, AFolderWithoutFontsGivesAFontErrorNamingTheFont) {
  TempFolder empty;
  // A file that only looks like a font by its name is no font.
  std::ofstream(empty.Path() / "damaged.ttf") << "not a font at all";
  // Construction stands outside the try block: a folder without usable fonts is accepted here, and
  // the error comes when a font is first needed.
  FreeTypeFontEngine engine({empty.Path().string()});
  try {
    engine.TextWidth(MakeFont("Times New Roman", 11), "A");
    FAIL() << "no FontError";
  } catch (const FontError& e) {
    // The message must quote the name that was asked for, not the family it resolves to.
    EXPECT_NE(std::string(e.what()).find("\"Times New Roman\""), std::string::npos) << e.what();
  }
  EXPECT_THROW(engine.Render(MakeFont("Arial", 11), "A"), FontError);
}

TEST(FreeTypeFontFolders, AFolderThatCannotBeReadIsAFontError) {
  const fs::path missing = fs::path(::testing::TempDir()) / "vesmar-no-such-folder-at-all";
  // Clears anything left at this path; remove_all does not fail when nothing is there.
  fs::remove_all(missing);
  // Unlike an empty folder, a missing one already fails in the constructor.
  EXPECT_THROW(FreeTypeFontEngine({missing.string()}), FontError);
}

TEST(FreeTypeFontFolders, BoldIsSynthesisedWhenTheFolderHasNoBoldFace) {
  const fs::path serif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
  if (!fs::exists(serif)) GTEST_SKIP() << serif << " is not installed";
  TempFolder folder;
  // Copying just the regular face keeps the installed bold one out of the engine's reach.
  fs::copy_file(serif, folder.Path() / serif.filename());
  FreeTypeFontEngine engine({folder.Path().string()});
  // The only font answers every name.
  EXPECT_EQ(engine.FaceName(MakeFont("Arial", 20)), "Liberation Serif Regular");
  EXPECT_EQ(engine.FaceName(MakeFont("Arial", 20, true)), "Liberation Serif Regular (emboldened)");
  // Emboldening must widen the advances as well as the strokes, or the thicker letters would crowd
  // each other.
  EXPECT_GT(engine.TextWidth(MakeFont("Arial", 40, true), "FILE"),
            engine.TextWidth(MakeFont("Arial", 40, false), "FILE"));
}

}  // namespace
}  // namespace vesmar
