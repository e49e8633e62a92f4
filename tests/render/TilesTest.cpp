// One tile: where its colour is sampled in the picture, and how it is drawn
// on the work canvas and carried to the window.
#include "core/render/Tiles.h"

#include <gtest/gtest.h>

#include <set>

#include "core/gfx/DrawingHelpers.h"
#include "core/render/PictureSource.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::CarriedSquare;
using rendertest::RenderRig;
using rendertest::SolidPicture;

constexpr Colour Sentinel = Rgb(1, 2, 3);

// A reset rig on a screen of the given size and tile size, the window filled
// with the sentinel colour.
struct TileRig : RenderRig {
  TileRig(int size, int screenWidth = 1024, int screenHeight = 768)
      : RenderRig(screenWidth, screenHeight, 77) {
    Store(BuiltinSettings(pmCircle, size));
    Reset(Sentinel);
  }
  void Draw(const TileQuad& q, Colour colour) { DrawTile(program, q, colour, Window()); }
};

// Every window pixel inside the carried square (as far as it lies on the
// window) shows the work canvas; every other one still holds the sentinel.
::testing::AssertionResult CarriedExactly(const Bitmap& window, const WorkArea& w,
                                          const Rect& square) {
  for (int y = 0; y < window.Height(); ++y) {
    for (int x = 0; x < window.Width(); ++x) {
      const bool inside =
          x >= square.Left && x < square.Right && y >= square.Top && y < square.Bottom;
      const Colour expected = inside ? w.WorkCanvas.GetPixel(x + w.Margin, y + w.Margin) : Sentinel;
      if (window.GetPixel(x, y) != expected) {
        return ::testing::AssertionFailure()
               << "window pixel (" << x << "," << y << ") is " << ColourText(window.GetPixel(x, y))
               << ", expected " << ColourText(expected) << (inside ? " from the work canvas" : "");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

const TileQuad WorkedExample{100, 100, 116, 100, 100, 116, 116, 116};

TEST(DrawTile, WorkedExampleInsetsShadesAndCarries) {
  TileRig rig(16);
  const Bitmap before = rig.Work().WorkCanvas;
  rig.Draw(WorkedExample, Rgb(250, 5, 128));
  const Bitmap& wc = rig.Work().WorkCanvas;

  EXPECT_TRUE(rig.Pattern().TileDrawn);
  // Edges through the inset corners (102,102)..(114,114), shaded -12 (top,
  // left) and +12 (bottom, right); the face in the tile's colour.
  EXPECT_TRUE(SameColour(wc.GetPixel(108, 102), Rgb(255, 17, 140))) << "top edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(102, 108), Rgb(255, 17, 140))) << "left edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(108, 114), Rgb(238, 0, 116))) << "bottom edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(114, 108), Rgb(238, 0, 116))) << "right edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(108, 108), Rgb(250, 5, 128))) << "face";
  // The uninset outline would run through rows and columns 100 and 116.
  for (const Point p : {Point{100, 108}, Point{108, 100}, Point{116, 108}, Point{108, 116},
                        Point{100, 100}, Point{116, 116}}) {
    EXPECT_TRUE(SameColour(wc.GetPixel(p.X, p.Y), before.GetPixel(p.X, p.Y)))
        << "(" << p.X << "," << p.Y << ") lies outside the inset tile";
  }
  EXPECT_TRUE(Inside(DiffBox(before, wc), Rect{99, 99, 117, 117}))
      << "changed " << RectText(DiffBox(before, wc));

  // The square (95,95)-(121,121) lands at (72,72)-(98,98), nothing else moves.
  const Rect square = CarriedSquare(rig.Work(), 108, 108);
  EXPECT_EQ(square, (Rect{72, 72, 99, 99}));
  EXPECT_TRUE(CarriedExactly(rig.window, rig.Work(), square));
  // The tile buffer is 27 wide with the centre pixel at 13.
  const Bitmap& buffer = rig.Work().TileBuffer;
  ASSERT_EQ(buffer.Width(), 27);
  EXPECT_TRUE(SameColour(buffer.GetPixel(13, 13), wc.GetPixel(108, 108)));
  EXPECT_TRUE(SameColour(buffer.GetPixel(0, 0), wc.GetPixel(95, 95)));
  EXPECT_TRUE(SameColour(buffer.GetPixel(26, 26), wc.GetPixel(121, 121)));
  EXPECT_TRUE(SameColour(buffer.GetPixel(13, 7), wc.GetPixel(108, 102)));
}

struct ShadeCase {
  Colour tile, lighter, darker;
};

class EdgeShades : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(EdgeShades, TwelveEitherWayClampedPerChannel) {
  TileRig rig(16);
  rig.Draw(WorkedExample, GetParam().tile);
  const Bitmap& wc = rig.Work().WorkCanvas;
  EXPECT_TRUE(SameColour(wc.GetPixel(108, 102), GetParam().lighter));
  EXPECT_TRUE(SameColour(wc.GetPixel(102, 108), GetParam().lighter));
  EXPECT_TRUE(SameColour(wc.GetPixel(108, 114), GetParam().darker));
  EXPECT_TRUE(SameColour(wc.GetPixel(114, 108), GetParam().darker));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, EdgeShades,
    ::testing::Values(ShadeCase{Rgb(250, 5, 128), Rgb(255, 17, 140), Rgb(238, 0, 116)},
                      ShadeCase{Rgb(100, 150, 200), Rgb(112, 162, 212), Rgb(88, 138, 188)},
                      ShadeCase{Rgb(0, 255, 11), Rgb(12, 255, 23), Rgb(0, 243, 0)},
                      ShadeCase{Rgb(244, 12, 243), Rgb(255, 24, 255), Rgb(232, 0, 231)}));

// A turned tile: each edge's shade is twice its midpoint's offset from the
// centre, so the upper-left edge is lighter and the lower-right darker.
TEST(DrawTile, DiamondEdgesShadeByTheirMidpoints) {
  TileRig rig(16);
  // Corners top (200,180), right (220,200), left (180,200), bottom (200,220),
  // centre (200,200); inset to (200,182), (218,200), (182,200), (200,218).
  // Edge 2 -> 4 (lower right): 18 + 18 = 36 darker; edge 3 -> 1 (upper
  // left): -36, lighter; the other two: 0.
  const TileQuad diamond{200, 180, 220, 200, 180, 200, 200, 220};
  const Colour tile = Rgb(100, 100, 100);
  rig.Draw(diamond, tile);
  const Bitmap& wc = rig.Work().WorkCanvas;
  EXPECT_TRUE(SameColour(wc.GetPixel(209, 209), Rgb(64, 64, 64))) << "lower-right edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(191, 191), Rgb(136, 136, 136))) << "upper-left edge";
  EXPECT_TRUE(SameColour(wc.GetPixel(200, 200), tile)) << "face";
}

struct PenCase {
  int size, width;
};

class PenWidth : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenWidth, SetsTheEdgeWidthAndTheInset) {
  TileRig rig(GetParam().size, 240, 200);
  const Bitmap before = rig.Work().WorkCanvas;
  rig.Draw(WorkedExample, Rgb(100, 150, 200));
  const Bitmap& wc = rig.Work().WorkCanvas;
  // The inset corners lie w inside the tile, so an edge's midpoint is 8 - w
  // from the centre and its shade twice that.
  const int shade = 2 * (8 - GetParam().width);
  const Colour lighter = Rgb(100 + shade, 150 + shade, 200 + shade);
  const Colour darker = Rgb(100 - shade, 150 - shade, 200 - shade);
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int i = 95; i <= 121; ++i) {
    top += wc.GetPixel(108, i) == lighter;
    bottom += wc.GetPixel(108, i) == darker;
    left += wc.GetPixel(i, 108) == lighter;
    right += wc.GetPixel(i, 108) == darker;
  }
  EXPECT_EQ(top, GetParam().width);
  EXPECT_EQ(bottom, GetParam().width);
  EXPECT_EQ(left, GetParam().width);
  EXPECT_EQ(right, GetParam().width);
  // Inset by the width, nothing reaches the tile's own corner lines.
  for (const Point p : {Point{100, 108}, Point{108, 100}, Point{116, 108}, Point{108, 116}}) {
    EXPECT_TRUE(SameColour(wc.GetPixel(p.X, p.Y), before.GetPixel(p.X, p.Y)))
        << "(" << p.X << "," << p.Y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PenWidth,
                         ::testing::Values(PenCase{8, 1}, PenCase{15, 1}, PenCase{16, 2},
                                           PenCase{24, 2}));

struct DegenerateCase {
  const char* name;
  TileQuad quad;
  Rect allowed;  // every changed pixel lies here
};

class DegenerateTile : public ::testing::TestWithParam<DegenerateCase> {};

// A coordinate equal to the centre's is not moved: a tile on one line stays
// on that line, and nothing divides by a zero distance.
TEST_P(DegenerateTile, StaysOnItsLine) {
  TileRig rig(16, 400, 400);
  const Bitmap before = rig.Work().WorkCanvas;
  rig.Draw(GetParam().quad, Rgb(30, 200, 90));
  EXPECT_TRUE(rig.Pattern().TileDrawn);
  const Rect changed = DiffBox(before, rig.Work().WorkCanvas);
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_TRUE(Inside(changed, GetParam().allowed)) << "changed " << RectText(changed);
}

INSTANTIATE_TEST_SUITE_P(Lines, DegenerateTile,
                         ::testing::Values(DegenerateCase{"vertical",
                                                          {200, 100, 200, 110, 200, 120, 200, 130},
                                                          {199, 100, 202, 131}},
                                           DegenerateCase{"horizontal",
                                                          {100, 200, 110, 200, 120, 200, 130, 200},
                                                          {100, 199, 131, 202}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundsCase {
  const char* name;
  // Offsets from the work canvas's far edges (W, H) for the x and y values
  // relative to W and H; a tile of side 16 at the far corner or the near one.
  bool nearCorner;
  int dx, dy;
  bool drawn;
};

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BoundsTest, ARejectedTileChangesNothing) {
  const BoundsCase c = GetParam();
  for (const bool drawnBefore : {false, true}) {
    TileRig rig(16, 200, 160);
    const int W = rig.Work().WorkCanvas.Width();
    const int H = rig.Work().WorkCanvas.Height();
    TileQuad q = c.nearCorner ? TileQuad{0, 0, 16, 0, 0, 16, 16, 16}
                              : TileQuad{W - 16, H - 16, W, H - 16, W - 16, H, W, H};
    q.x1 += c.dx;
    q.x2 += c.dx;
    q.x3 += c.dx;
    q.x4 += c.dx;
    q.y1 += c.dy;
    q.y2 += c.dy;
    q.y3 += c.dy;
    q.y4 += c.dy;

    rig.Pattern().TileDrawn = drawnBefore;
    const Bitmap work = rig.Work().WorkCanvas;
    const Bitmap window = rig.window;
    const Bitmap buffer = rig.Work().TileBuffer;

    rig.Draw(q, Rgb(200, 100, 50));

    if (c.drawn) {
      EXPECT_TRUE(rig.Pattern().TileDrawn);
      EXPECT_FALSE(DiffBox(work, rig.Work().WorkCanvas).IsEmpty());
      EXPECT_TRUE(CarriedExactly(rig.window, rig.Work(), CarriedSquare(rig.Work(), q)));
      continue;
    }
    EXPECT_EQ(rig.Pattern().TileDrawn, drawnBefore);
    EXPECT_TRUE(DiffBox(work, rig.Work().WorkCanvas).IsEmpty());
    EXPECT_TRUE(DiffBox(window, rig.window).IsEmpty());
    EXPECT_TRUE(DiffBox(buffer, rig.Work().TileBuffer).IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, BoundsTest,
                         ::testing::Values(BoundsCase{"FarCornerOnTheEdge", false, 0, 0, true},
                                           BoundsCase{"NearCornerOnTheEdge", true, 0, 0, true},
                                           BoundsCase{"OnePastTheRight", false, 1, 0, false},
                                           BoundsCase{"OnePastTheBottom", false, 0, 1, false},
                                           BoundsCase{"OneAboveTheTop", true, 0, -1, false},
                                           BoundsCase{"OneLeftOfTheLeft", true, -1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tile that lies on the work canvas but straddles the screen's edge shows
// exactly the part of its square that falls on the window.
TEST(DrawTile, CarriesOnlyWhatFallsOnTheWindow) {
  TileRig rig(16, 200, 160);
  for (const TileQuad q :
       {TileQuad{10, 30, 26, 30, 10, 46, 26, 46}, TileQuad{200, 170, 216, 170, 200, 186, 216, 186},
        TileQuad{4, 4, 20, 4, 4, 20, 20, 20}}) {
    FillBitmap(rig.window, Sentinel);
    rig.Draw(q, Rgb(10, 90, 250));
    EXPECT_TRUE(CarriedExactly(rig.window, rig.Work(), CarriedSquare(rig.Work(), q)))
        << rendertest::QuadText(q);
  }
}

// A picture whose red is x and whose green is y (both modulo 256), blue 100
// everywhere, so that a neighbourhood's average tells where it lies.
Bitmap Ramp(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, Rgb(x & 0xFF, y & 0xFF, 100));
  }
  return b;
}

// The generator's state after `draws` draws from `seed`.
uint32_t StateAfter(uint32_t seed, int draws) {
  RandomGenerator random(seed);
  for (int i = 0; i < draws; ++i) random.Random(3);
  return random.State();
}

struct SampleCase {
  const char* name;
  TileQuad quad;
  int pictureWidth, pictureHeight;  // a Ramp picture
  uint32_t seed;
  Colour expected;
  int pixels;  // visited, three draws each
};

class SampleTile : public ::testing::TestWithParam<SampleCase> {};

// On a 1024 x 768 screen (Margin 23). Each visited pixel adds its channel
// minus 1 plus Random(3), drawn red, green, blue in turn, and the sums are
// divided by the count. Seed 1 gives the jitter sums (red, green, blue)
// -3, +1, -4 over nine pixels, -2, +1, -3 over the first six, -3, +2, -2
// over the first three and -1, +1, -1 for the first alone (-4, +2, -3 over
// four). Seed 3 gives -1, 0, +2 over nine, -1, -1, +1 over six, 0, +1, +1
// over three, -1, 0, +1 for one and 0, 0, 0 over four. So, for instance, nine
// pixels around (160, 120) with seed 1 give red (9 * 160 - 3) div 9 = 159,
// green (9 * 120 + 1) div 9 = 120 and blue (900 - 4) div 9 = 99.
TEST_P(SampleTile, AveragesTheJitteredNeighbourhood) {
  const SampleCase& c = GetParam();
  TileRig rig(16);
  rig.SetSourcePicture(Ramp(c.pictureWidth, c.pictureHeight));
  rig.program.Random.Seed(c.seed);
  const Colour sampled = SampleTileColour(rig.program, c.quad);
  EXPECT_EQ(sampled, c.expected) << ColourText(sampled);
  EXPECT_EQ(rig.program.Random.State(), StateAfter(c.seed, 3 * c.pixels));
}

constexpr TileQuad kCentre{527, 399, 543, 399, 527, 415, 543, 415};

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleTile,
    ::testing::Values(
        // Centred at work x 535: screen x 512, picture x 160; y 407: screen
        // 384, picture 120. Nine pixels.
        SampleCase{"Centre", kCentre, 320, 240, 1, Rgb(159, 120, 99), 9},
        SampleCase{"CentreOtherDraws", kCentre, 320, 240, 3, Rgb(159, 120, 100), 9},
        // Screen x -13 clamps to picture x 1: columns 0..2, red (9 + J) div 9.
        SampleCase{
            "LeftMargin", {2, 399, 18, 399, 2, 415, 18, 415}, 320, 240, 1, Rgb(0, 120, 99), 9},
        SampleCase{"TopLeftMargin", {0, 0, 16, 0, 0, 16, 16, 16}, 320, 240, 3, Rgb(0, 1, 100), 9},
        // Corner sum 155 truncates to 38 (screen 15): 15 * 320 div 1024 = 4.
        SampleCase{"CornerSumTruncates",
                   {30, 399, 46, 399, 30, 415, 49, 415},
                   320,
                   240,
                   1,
                   Rgb(3, 120, 99),
                   9},
        // Screen (9, 9): 2.8125 and 2.8125 truncate to 2.
        SampleCase{
            "MappingTruncates", {24, 24, 40, 24, 24, 40, 40, 40}, 320, 240, 3, Rgb(1, 2, 100), 9},
        // Screen x 1023: picture x 319, column 320 lost; red (3 * (62 + 63) + J) div 6.
        SampleCase{"RightEdge",
                   {1038, 399, 1054, 399, 1038, 415, 1054, 415},
                   320,
                   240,
                   1,
                   Rgb(62, 120, 99),
                   6},
        SampleCase{"RightEdgeOtherDraws",
                   {1038, 399, 1054, 399, 1038, 415, 1054, 415},
                   320,
                   240,
                   3,
                   Rgb(62, 119, 100),
                   6},
        // Screen y 767: picture y 239, row 240 lost.
        SampleCase{"BottomEdge",
                   {527, 782, 543, 782, 527, 798, 543, 798},
                   320,
                   240,
                   1,
                   Rgb(159, 238, 99),
                   6},
        // Screen x 1045 maps to 326, clamped to 319.
        SampleCase{"BeyondTheRight",
                   {1060, 399, 1076, 399, 1060, 415, 1076, 415},
                   320,
                   240,
                   3,
                   Rgb(62, 119, 100),
                   6},
        // An empty picture samples as black and draws nothing.
        SampleCase{"EmptyPicture", kCentre, 0, 0, 1, Rgb(0, 0, 0), 0},
        // One pixel wide: x clamps to 1 and only column 0 exists.
        SampleCase{"OneColumn", kCentre, 1, 240, 1, Rgb(0, 120, 99), 3},
        SampleCase{"OneRow", kCentre, 320, 1, 1, Rgb(159, 0, 99), 3},
        SampleCase{"OneRowOtherDraws", kCentre, 320, 1, 3, Rgb(160, 0, 100), 3},
        // Only (0, 0): each channel is its value plus its own jitter.
        SampleCase{"OnePixel", kCentre, 1, 1, 1, Rgb(0, 1, 99), 1},
        SampleCase{"OnePixelOtherDraws", kCentre, 1, 1, 3, Rgb(0, 0, 101), 1},
        // Columns and rows 0 and 1.
        SampleCase{"TwoByTwo", kCentre, 2, 2, 1, Rgb(0, 1, 99), 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleTileColour, OnePixelWideSamplesColumnZero) {
  TileRig rig(16);
  Bitmap column = SolidPicture(1, 240, Rgb(0, 0, 0));
  for (int y = 0; y < 240; ++y) column.SetPixel(0, y, Rgb(200, 100, y));
  rig.SetSourcePicture(column);
  // Centre row 120: rows 119..121 of column 0 average to blue 120.
  const Colour c = SampleTileColour(rig.program, {527, 399, 543, 399, 527, 415, 543, 415});
  EXPECT_NEAR(RedOf(c), 200, 1);
  EXPECT_NEAR(GreenOf(c), 100, 1);
  EXPECT_NEAR(BlueOf(c), 120, 1);
}

struct UniformCase {
  Colour picture;
  int low, high;
  int common;  // the value most samples give
};

class SampleUniform : public ::testing::TestWithParam<UniformCase> {};

TEST_P(SampleUniform, JitterStaysWithinOneAndIsClamped) {
  TileRig rig(16);
  rig.SetSourcePicture(SolidPicture(320, 240, GetParam().picture));
  std::set<int> seen;
  RandomGenerator where(99);
  for (int n = 0; n < 400; ++n) {
    const int x = where.Random(1070 - 16), y = where.Random(814 - 16);
    const Colour c = SampleTileColour(rig.program, {x, y, x + 16, y, x, y + 16, x + 16, y + 16});
    for (int channel : {RedOf(c), GreenOf(c), BlueOf(c)}) {
      ASSERT_GE(channel, GetParam().low) << ColourText(c);
      ASSERT_LE(channel, GetParam().high) << ColourText(c);
      seen.insert(channel);
    }
  }
  EXPECT_TRUE(seen.count(GetParam().common));
}

INSTANTIATE_TEST_SUITE_P(Extremes, SampleUniform,
                         ::testing::Values(UniformCase{ClBlack, 0, 1, 0},
                                           UniformCase{ClWhite, 254, 255, 255},
                                           UniformCase{Rgb(128, 128, 128), 127, 129, 128}));

TEST(SampleTileColour, WhiteReachesBothValues) {
  // 255 * 9 plus jitter below zero truncates to 254, above zero clamps to 255.
  TileRig rig(16);
  rig.SetSourcePicture(SolidPicture(320, 240, ClWhite));
  std::set<int> reds;
  for (int n = 0; n < 100; ++n) {
    reds.insert(RedOf(SampleTileColour(rig.program, {527, 399, 543, 399, 527, 415, 543, 415})));
  }
  EXPECT_EQ(reds, (std::set<int>{254, 255}));
}

struct BandCase {
  const char* name;
  int width, height;            // the picture
  int frameWidth, frameHeight;  // its 4:3 frame
  int left, top;                // where it lies in the frame
};

class FramedSampling : public ::testing::TestWithParam<BandCase> {};

// The frame keeps only the picture, yet the sampler must see what it saw
// when the white bands were stored: the same colours from the same draws,
// tile for tile, over the whole work canvas and its margins.
TEST_P(FramedSampling, SeesTheStoredFramesSamples) {
  const BandCase& c = GetParam();
  const Bitmap picture = rendertest::PositionPicture(c.width, c.height);
  Bitmap stored = SolidPicture(c.frameWidth, c.frameHeight, ClWhite);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      stored.SetPixel(c.left + x, c.top + y, picture.GetPixel(x, y));
  }
  TileRig framed(16, 320, 240);
  TileRig whole(16, 320, 240);
  framed.Work().SourcePicture = FramePicture(picture);
  whole.SetSourcePicture(stored);
  ASSERT_EQ(framed.Work().SourcePicture.Picture().Width(), c.width) << "only the picture is kept";
  framed.program.Random.Seed(5);
  whole.program.Random.Seed(5);
  const WorkArea& w = framed.Work();
  int differing = 0;
  for (int y = 0; y + 16 <= w.WorkCanvas.Height(); y += 3) {
    for (int x = 0; x + 16 <= w.WorkCanvas.Width(); x += 3) {
      const TileQuad q{x, y, x + 16, y, x, y + 16, x + 16, y + 16};
      differing += SampleTileColour(framed.program, q) != SampleTileColour(whole.program, q);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(framed.program.Random.State(), whole.program.Random.State());
}

INSTANTIATE_TEST_SUITE_P(Pictures, FramedSampling,
                         ::testing::Values(BandCase{"Wide", 90, 20, 90, 67, 0, 23},
                                           BandCase{"Tall", 20, 90, 120, 90, 50, 0},
                                           BandCase{"FourByThree", 40, 30, 40, 30, 0, 0},
                                           BandCase{"OneRow", 7, 1, 7, 5, 0, 2},
                                           BandCase{"OneColumn", 1, 7, 9, 7, 4, 0},
                                           BandCase{"OnePixel", 1, 1, 1, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
