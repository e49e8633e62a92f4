#include "core/gfx/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FakeFontEngine.h"
#include "GfxTestSupport.h"
#include "core/base/Rounding.h"

namespace vesmar {
namespace {

using gfxtest::Crop;
using gfxtest::kBlue;
using gfxtest::kRed;
using gfxtest::kWhite;
using gfxtest::SamePixels;

// ---------------------------------------------------------------- TextOutSpaced

struct SpacingCase {
  const char* name;
  std::string text;
  int x;
  int width;
  std::vector<int> letterX;  // where each letter's cell starts
  std::map<char, int> widths = {};
  int kerning = 0;
};

void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class TextOutSpacedTest : public ::testing::TestWithParam<SpacingCase> {};

// The fake font marks the first column of every letter in full black, so the
// black columns of a row are the letters' positions.
std::vector<int> BlackColumns(const Bitmap& b, int y) {
  std::vector<int> xs;
  for (int x = 0; x < b.Width(); ++x) {
    if (b.GetPixel(x, y) == ClBlack) xs.push_back(x);
  }
  return xs;
}

TEST_P(TextOutSpacedTest, PlacesEachLetter) {
  const SpacingCase& c = GetParam();
  gfxtest::FakeFontEngine fonts;
  fonts.widths = c.widths;
  fonts.kerning = c.kerning;
  Bitmap b(200, 20);
  Canvas canvas(b, &fonts);
  canvas.font.Color = ClBlack;
  canvas.brush.Style = BrushStyle::Clear;
  TextOutSpaced(c.x, 3, c.text, c.width, canvas);
  EXPECT_EQ(BlackColumns(b, 3), c.letterX);
  EXPECT_EQ(BlackColumns(b, 3 + fonts.cellHeight - 1), c.letterX);
  EXPECT_TRUE(BlackColumns(b, 2).empty());
  EXPECT_TRUE(BlackColumns(b, 3 + fonts.cellHeight).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Spacing, TextOutSpacedTest,
    ::testing::Values(
        SpacingCase{"empty", "", 5, 100, {}},
        SpacingCase{"one letter at x whatever the width", "A", 7, 100, {7}},
        SpacingCase{"two 10 px letters over 40 from 100", "AB", 100, 40, {100, 130}},
        // d = 30.5: the second letter at 40.5, which goes to the even 40.
        SpacingCase{"half to even below", "ABC", 0, 91, {0, 40, 81}},
        // d = 31.5: the second letter at 41.5, which goes to the even 42.
        SpacingCase{"half to even above", "ABC", 0, 93, {0, 42, 83}},
        // The text is measured whole (16 px with kerning), the letters alone (10).
        SpacingCase{"whole text measured once", "AB", 100, 40, {100, 134}, {}, 4},
        SpacingCase{"narrower than the text", "ABC", 50, 20, {50, 55, 60}},
        // W 14, i 4: d = (60 - 32) / 2 = 14; the last letter ends at x + width.
        SpacingCase{
            "letters of their own widths", "WiW", 10, 60, {10, 38, 56}, {{'W', 14}, {'i', 4}}}),
    [](const ::testing::TestParamInfo<SpacingCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(TextOutSpaced, ChangesNoneOfTheCanvasSettings) {
  gfxtest::FakeFontEngine fonts;
  Bitmap b(100, 20);
  Canvas canvas(b, &fonts);
  canvas.font = Font{"Times New Roman", 11, true, Rgb(255, 240, 224)};
  canvas.brush = Brush{kRed, BrushStyle::Clear};
  canvas.pen = Pen{Rgb(1, 2, 3), 2};
  canvas.MoveTo(4, 5);
  TextOutSpaced(40, 3, "ABCD", 50, canvas);
  EXPECT_EQ(canvas.font, (Font{"Times New Roman", 11, true, Rgb(255, 240, 224)}));
  EXPECT_EQ(canvas.brush.Color, kRed);
  EXPECT_EQ(canvas.brush.Style, BrushStyle::Clear);
  EXPECT_EQ(canvas.pen.Color, Rgb(1, 2, 3));
  EXPECT_EQ(canvas.pen.Width, 2);
  EXPECT_EQ(canvas.PenPos(), (Point{4, 5}));
  EXPECT_EQ(b.GetPixel(45, 8), kWhite);  // the clear brush drew no cell
}

// ---------------------------------------------------------------- Hypot, Clamp

TEST(Hypot, IsTheSquareRootOfTheSumOfSquares) {
  struct Case {
    double a, b, expected;
    int rounded;
  };
  const Case cases[] = {
      {16, 16, 22.627417, 23}, {24, 24, 33.941125, 34}, {0, 0, 0, 0},
      {-3, 4, 5, 5},           {0.5, 0, 0.5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Hypot(c.a, c.b), c.expected, 1e-6) << c.a << "," << c.b;
    EXPECT_EQ(Round(Hypot(c.a, c.b)), c.rounded) << c.a << "," << c.b;
  }
  EXPECT_EQ(Hypot(3, 4), 5.0);
}

TEST(Clamp, TestsTheLowerBoundFirst) {
  struct Case {
    int value, lo, hi, expected;
  };
  const Case cases[] = {
      {300, 0, 255, 255},
      {-2, 0, 255, 0},
      {128, 0, 255, 128},
      {0, 0, 255, 0},
      {255, 0, 255, 255},
      // Crossed bounds: below lo gives lo, anything else hi.
      {5, 1, 0, 0},
      {0, 1, 0, 1},
      {1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clamp(c.value, c.lo, c.hi), c.expected)
        << "Clamp(" << c.value << ", " << c.lo << ", " << c.hi << ")";
  }
}

// ---------------------------------------------------------------- Bitmaps

TEST(FillBitmap, FillsEverythingAndRecordsTheWholeBitmap) {
  Bitmap b(5, 4);
  b.SetTrackChanges(true);
  FillBitmap(b, kRed);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) ASSERT_EQ(b.GetPixel(x, y), kRed);
  }
  EXPECT_EQ(b.TakeChanges(), std::vector<Rect>{(Rect{0, 0, 5, 4})});
}

TEST(BitmapSetSize, KeepsTheSharedPartAndFillsTheNewAreaInTheColourGiven) {
  Bitmap b(4, 3);
  FillBitmap(b, kRed);
  b.SetPixel(3, 2, ClBlack);
  b.SetSize(6, 5, kRed);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      ASSERT_EQ(b.GetPixel(x, y), (x == 3 && y == 2) ? ClBlack : kRed) << x << "," << y;
    }
  }
  // Shrinking and growing again does not bring the lost pixel back; without a
  // colour the new area is white.
  b.SetSize(3, 3);
  b.SetSize(6, 5);
  EXPECT_EQ(b.GetPixel(3, 2), kWhite);
  EXPECT_EQ(b.GetPixel(2, 2), kRed);
  EXPECT_EQ(Bitmap(2, 1).GetPixel(1, 0), kWhite);
  EXPECT_EQ(Bitmap(2, 1, kBlue).GetPixel(1, 0), kBlue);
}

TEST(NewBitmap24, HasTheGivenSize) {
  const Bitmap b = NewBitmap24(640, 480);
  EXPECT_EQ(b.Width(), 640);
  EXPECT_EQ(b.Height(), 480);
  EXPECT_EQ(b.RowBytes(), 640u * 3);
  const Bitmap none = NewBitmap24(-3, 7);
  EXPECT_EQ(none.Width(), 0);
  EXPECT_EQ(none.Height(), 7);
}

// Colours that differ for every pixel of a large bitmap (no wrap at 256).
Bitmap Distinct(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)));
  }
  return b;
}

TEST(CopyCanvasToBitmap, CopiesTheRegionOfTheBitmapsSize) {
  const Bitmap screen = Distinct(700, 500);
  struct Case {
    int x, y;
  };
  for (const Case& c : {Case{0, 0}, Case{13, 7}, Case{60, 20}}) {
    Bitmap shot = NewBitmap24(640, 480);
    CopyCanvasToBitmap(shot, c.x, c.y, screen);
    EXPECT_TRUE(SamePixels(shot, Crop(screen, c.x, c.y, 640, 480))) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace vesmar
