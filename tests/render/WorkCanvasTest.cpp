// The work canvas: its geometry for each tile size, the grout and the order
// of its random draws, and the picture index a reset starts from.
#include "core/render/WorkCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/gfx/DrawingHelpers.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/PixelCompare.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::IsFreshGrout;
using rendertest::PickedSettings;
using rendertest::RenderRig;
using rendertest::SolidPicture;
using rendertest::WriteBmp;
using vesmar::TempFolder;

// One tile size as set, with the margin and tile box a reset must make of it. For size 12, 12 *
// 1.41421 = 16.97 rounds to margin 17, and the box is 17 + 4 = 21.
struct GeometryCase {
  int32_t size;
  int32_t margin;
  int32_t tileBox;
};

class WorkCanvasGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WorkCanvasGeometry, OnA1024By768Screen) {
  const GeometryCase c = GetParam();
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, c.size));
  // Pause, stage and stop flag are set to values a fresh rig would not show, so the zeros checked
  // below prove that the reset itself clears them.
  rig.Pattern().PauseCount = 77;
  rig.Pattern().PatternStage = 5;
  rig.program.Flags.Stopped = true;
  rig.Reset();

  const WorkArea& w = rig.Work();
  EXPECT_EQ(w.ScreenWidth, 1024);
  EXPECT_EQ(w.ScreenHeight, 768);
  EXPECT_EQ(w.Margin, c.margin);
  EXPECT_EQ(w.TileBox, c.tileBox);
  // The margin lies on both sides of the screen area: at size 16 the canvas is 1024 + 2 * 23 =
  // 1070 wide and 768 + 46 = 814 high.
  EXPECT_EQ(w.WorkCanvas.Width(), 1024 + 2 * c.margin);
  EXPECT_EQ(w.WorkCanvas.Height(), 768 + 2 * c.margin);
  EXPECT_EQ(w.TileBuffer.Width(), c.tileBox);
  EXPECT_EQ(w.TileBuffer.Height(), c.tileBox);
  // The centre is in canvas coordinates, not screen coordinates, so the margin is added to half
  // the screen: 512 + 23 = 535 at size 16.
  EXPECT_EQ(w.CentreX, 512 + c.margin);
  EXPECT_EQ(w.CentreY, 384 + c.margin);
  EXPECT_EQ(rig.Pattern().PauseCount, 0);
  EXPECT_EQ(rig.Pattern().PatternStage, 0);
  EXPECT_FALSE(rig.program.Flags.Stopped);
}

// Margin = Round(size * sqrt 2), TileBox = Margin + 4, for every size 8..24.
INSTANTIATE_TEST_SUITE_P(
    EveryTileSize, WorkCanvasGeometry,
    ::testing::Values(GeometryCase{8, 11, 15}, GeometryCase{9, 13, 17}, GeometryCase{10, 14, 18},
                      GeometryCase{11, 16, 20}, GeometryCase{12, 17, 21}, GeometryCase{13, 18, 22},
                      GeometryCase{14, 20, 24}, GeometryCase{15, 21, 25}, GeometryCase{16, 23, 27},
                      GeometryCase{17, 24, 28}, GeometryCase{18, 25, 29}, GeometryCase{19, 27, 31},
                      GeometryCase{20, 28, 32}, GeometryCase{21, 30, 34}, GeometryCase{22, 31, 35},
                      GeometryCase{23, 33, 37}, GeometryCase{24, 34, 38}));

// A size the dialog cannot give is taken as the nearest one it can.
INSTANTIATE_TEST_SUITE_P(SizesOutsideTheRange, WorkCanvasGeometry,
                         ::testing::Values(GeometryCase{0, 11, 15}, GeometryCase{-7, 11, 15},
                                           GeometryCase{7, 11, 15}, GeometryCase{25, 34, 38},
                                           GeometryCase{400, 34, 38}));

// Size 8 gives margin 11. Half of 767 is cut to 383, and 383 + 11 = 394. Across, 1366 / 2 + 11 =
// 694 leaves nothing to round.
TEST(WorkCanvas, OddScreenSizeRoundsTheCentreDown) {
  RenderRig rig(1366, 767);
  rig.Store(BuiltinSettings(pmCircle, 8));
  rig.Reset();
  EXPECT_EQ(rig.Work().CentreX, 694);
  EXPECT_EQ(rig.Work().CentreY, 394);
  EXPECT_EQ(rig.Work().WorkCanvas.Width(), 1388);
  EXPECT_EQ(rig.Work().WorkCanvas.Height(), 789);
}

TEST(WorkCanvas, ResetUsesTheSettingsInMemoryWithoutReloading) {
  RenderRig rig(320, 240);
  rig.Store(BuiltinSettings(pmCircle, 16));
  // Changed after Store, so the size in memory differs from the one handed over. Margin 17 belongs
  // to 12; a reset that went back to 16 would give 23.
  rig.program.Settings.size = 12;
  rig.Reset();
  EXPECT_EQ(rig.Work().Margin, 17);
  EXPECT_EQ(rig.Work().TileSize, 12);
  EXPECT_EQ(rig.program.Settings.size, 12);
}

TEST(WorkCanvas, ResetGrowsFreshGroutOverTheWholeCanvas) {
  RenderRig rig(1024, 768, 4242);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  const Bitmap& wc = rig.Work().WorkCanvas;
  const int M = rig.Work().Margin;
  EXPECT_TRUE(IsFreshGrout(wc, M));
  // The one place the plain grout's value is stated; elsewhere it is named.
  EXPECT_TRUE(SameColour(wc.GetPixel(0, 0), Rgb(144, 128, 112)));
  // The first speckle goes at (M, M), so the pixel diagonally before it is the last plain one in
  // that corner.
  EXPECT_TRUE(SameColour(wc.GetPixel(M - 1, M - 1), GroutColour));
  EXPECT_TRUE(SameColour(wc.GetPixel(wc.Width() - 1, wc.Height() - 1), GroutColour));
  // The grown band is not symmetric. At width 1070 and M 23 the last speckle can start at x 1045
  // and its right neighbour is 1046, so W - M = 1047 is the first plain column. Downwards the last
  // pair is rows 790 and 791, so the first plain row is H - M + 1 = 792, one further out than the
  // columns would suggest.
  EXPECT_TRUE(SameColour(wc.GetPixel(wc.Width() - M, M), GroutColour));
  EXPECT_TRUE(SameColour(wc.GetPixel(M, wc.Height() - M + 1), GroutColour));
  // The band really is speckled, not left plain.
  int bright = 0;
  for (int y = M; y <= wc.Height() - M; ++y) {
    // A red above 191 needs a lift of at least 48 over 144. Full speckles are lifted by 32 to 95,
    // their half-bright neighbours by at most 47, which ends at exactly 191. The sum therefore
    // counts full speckles with f of 48 or more and none of the neighbours.
    for (int x = M; x <= wc.Width() - 1 - M; ++x) bright += RedOf(wc.GetPixel(x, y)) > 191;
  }
  // The bound is a loose 39321. With a step of 3 on average a row holds about 341 speckles, and
  // three quarters of them pass the test above, so about 196000 are expected over 768 rows.
  EXPECT_GT(bright, 1024 * 768 / 20);
}

// The same amount is added to each channel, without clamping. The largest lift in use is 95, which
// gives (239, 223, 207), so no channel passes 255.
Colour Lifted(int lift) {
  return Rgb(RedOf(GroutColour) + lift, GreenOf(GroutColour) + lift, BlueOf(GroutColour) + lift);
}
Colour Bright(int f) { return Lifted(f); }
// The halving drops the remainder: f = 33 lifts by 16. Rounding up instead would miss by one on
// each odd f.
Colour HalfBright(int f) { return Lifted(f / 2); }

// Checks the top row against a second generator with the same seed, stopping at the first pixel
// that differs. Because each colour depends on the draw before it, one draw too many, too few or
// out of order shows up within a few speckles.
TEST(WorkCanvas, FirstRowFollowsTheDrawsOfEachSpeckleInOrder) {
  const uint32_t seed = 987654321;
  RenderRig rig(1024, 768, seed);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  const Bitmap& wc = rig.Work().WorkCanvas;
  const int M = rig.Work().Margin;

  // Grout is the first thing that draws after seeding: Random(64), then
  // Random(3), per speckle. Row M is only ever the upper row of a pair.
  RandomGenerator replay(seed);
  // The column where the next speckle is due; the first stands at the margin without a draw for
  // its position.
  int expectedX = M;
  int speckles = 0;
  for (int x = M; x < wc.Width() - M; ++x) {
    // The second condition keeps a speckle from starting in the band's last column, where its
    // right neighbour would fall outside. If the next position lands there, nothing is drawn and
    // the pixel must be plain.
    if (x == expectedX && x < wc.Width() - 1 - M) {
      const int f = replay.Random(64) + 32;
      ASSERT_TRUE(SameColour(wc.GetPixel(x, M), Bright(f))) << "speckle at x " << x;
      ASSERT_TRUE(SameColour(wc.GetPixel(x + 1, M), HalfBright(f))) << "right of x " << x;
      // Steps by 2 to 4, so a speckle cannot land on the neighbour of the one before. This has to
      // come before x is moved on below, or the step would be counted from the neighbour.
      expectedX = x + replay.Random(3) + 2;
      ++x;  // the half-bright neighbour, checked above
      ++speckles;
    } else {
      ASSERT_TRUE(SameColour(wc.GetPixel(x, M), GroutColour)) << "between speckles at x " << x;
    }
  }
  EXPECT_GT(speckles, 1024 / 4);
}

// The grout written out pixel by pixel: plain colour, then for each row pair
// the speckles from left to right, later writes winning.
Bitmap ReferenceGrout(int W, int H, int M, RandomGenerator& random) {
  Bitmap b = SolidPicture(W, H, GroutColour);
  // The pairs overlap: row y + 1 takes the half-bright pixels from here and then its own speckles
  // on top. The last y is H - M - 1, so the writes reach row H - M.
  for (int y = M; y <= H - M - 1; ++y) {
    // The step is drawn in the loop's increment, after the brightness in the body, and also after
    // a row's last speckle. Leaving out that final draw would shift the generator for the rows
    // that follow.
    for (int x = M; x < W - 1 - M; x += random.Random(3) + 2) {
      const int f = random.Random(64) + 32;
      b.SetPixel(x, y, Bright(f));
      b.SetPixel(x + 1, y, HalfBright(f));
      b.SetPixel(x, y + 1, HalfBright(f));
    }
  }
  return b;
}

// A canvas size and margin given directly, without a screen or tile size, so that the loop limits
// can be met exactly.
struct GroutCase {
  int width, height, margin;
};

class GroutReplay : public ::testing::TestWithParam<GroutCase> {};

TEST_P(GroutReplay, EveryPixelAndEveryDraw) {
  const GroutCase c = GetParam();
  // Filled with a colour that is not grout, so a pixel GrowGrout fails to write, in the margin
  // too, shows as a difference.
  Bitmap canvas = SolidPicture(c.width, c.height, Rgb(9, 9, 9));
  RandomGenerator random(31337);
  GrowGrout(canvas, c.margin, random);

  RandomGenerator replay(31337);
  const Bitmap expected = ReferenceGrout(c.width, c.height, c.margin, replay);
  // Compared apart from the pixels, since a surplus draw at the very end would leave the picture
  // equal yet change what is drawn afterwards.
  EXPECT_EQ(random.State(), replay.State()) << "a different number of draws";
  EXPECT_TRUE(DiffBox(canvas, expected).IsEmpty())
      << "differs in " << RectText(DiffBox(canvas, expected));
  EXPECT_TRUE(IsFreshGrout(canvas, c.margin));
}

// In the last case, 13 x 13 with margin 1, the speckles start at x 1 to 10 in rows 1 to 11. The
// lower half-bright pixels then reach row 12, the last on the canvas, so one row more would write
// outside it.
INSTANTIATE_TEST_SUITE_P(SmallCanvases, GroutReplay,
                         ::testing::Values(GroutCase{60, 50, 11},  // an ordinary band
                                           GroutCase{40, 11, 5},  // a single row pair: rows 5 and 6
                                           GroutCase{40, 10, 5},  // H - 2M = 0: no rows, no draws
                                           GroutCase{12, 30, 5},  // room for one speckle per row
                                           GroutCase{11, 30, 5},  // no room for a speckle: no draws
                                           GroutCase{13, 13, 1}));

// The picture index a reset starts from, seen through the draws that follow
// the grout: a replay on a canvas of the same size gives the same state.
RandomGenerator AfterGrout(uint32_t seed, int W, int H, int M) {
  // Only the position of the generator matters here; the scratch canvas is thrown away. Size and
  // margin must match those of the reset, as they set the number of draws: 200 x 150 with margin
  // 11 gives 222 x 172.
  RandomGenerator replay(seed);
  Bitmap scratch(W, H);
  GrowGrout(scratch, M, replay);
  return replay;
}

TEST(ResetPictureIndex, BuiltInStartsAtOneToFiveAndStepsToAnother) {
  for (uint32_t seed : {1u, 2u, 3u, 99u, 123456u}) {
    RenderRig rig(200, 150, seed);
    rig.Store(BuiltinSettings(pmCircle, 8));
    rig.Reset();
    RandomGenerator replay = AfterGrout(seed, 222, 172, 11);
    // The start value is not the index the test ends on. The reset goes on to the next picture,
    // drawing again while it equals the start, so the number of draws depends on the seed and the
    // replay has to loop the same way.
    const int start = replay.Random(5) + 1;
    int next;
    do {
      next = replay.Random(5) + 1;
    } while (next == start);
    EXPECT_EQ(rig.Work().PictureIndex, next) << "seed " << seed;
    EXPECT_EQ(rig.program.Random.State(), replay.State()) << "seed " << seed;
  }
}

TEST(ResetPictureIndex, FixedOrderStartsAtTheFirstPicture) {
  TempFolder dir;
  const std::vector<std::string> files = {
      WriteBmp(dir, "a.bmp", SolidPicture(8, 6, Rgb(200, 0, 0))),
      WriteBmp(dir, "b.bmp", SolidPicture(8, 6, Rgb(0, 200, 0))),
      WriteBmp(dir, "c.bmp", SolidPicture(8, 6, Rgb(0, 0, 200)))};
  RenderRig rig(200, 150);
  rig.Store(PickedSettings(files, true));
  rig.Reset();
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  // 8 x 6 is already 4:3, so (4, 3) lies within the picture itself. The three files differ in
  // colour, which shows that the first was loaded and not just numbered.
  EXPECT_TRUE(SameColour(rig.Work().SourcePicture.GetPixel(4, 3), Rgb(200, 0, 0)));
}

TEST(ResetPictureIndex, RandomOrderStartsAtARandomEntryAndStepsToAnother) {
  TempFolder dir;
  const Bitmap picture = SolidPicture(8, 6, Rgb(10, 20, 30));
  const std::vector<std::string> files = {WriteBmp(dir, "a.bmp", picture),
                                          WriteBmp(dir, "b.bmp", picture),
                                          WriteBmp(dir, "c.bmp", picture)};
  for (uint32_t seed : {5u, 6u, 7u, 8u}) {
    RenderRig rig(200, 150, seed);
    rig.Store(PickedSettings(files, false));
    rig.Reset();
    RandomGenerator replay = AfterGrout(seed, 222, 172, 11);
    // Picked files count from 0, so the draw is used as it is, 0 to 2, where the built-in pictures
    // add 1.
    const int start = replay.Random(3);
    int next;
    do {
      next = replay.Random(3);
    } while (next == start);
    EXPECT_EQ(rig.Work().PictureIndex, next) << "seed " << seed;
  }
}

struct EmptyListCase {
  bool fixedOrder;
  bool drawsForTheStart;  // random order draws Random(0) for the start value
};

class ResetWithAnEmptyList : public ::testing::TestWithParam<EmptyListCase> {};

TEST_P(ResetWithAnEmptyList, FallsBackToTheBuiltInPictures) {
  const uint32_t seed = 2024;
  RenderRig rig(200, 150, seed);
  rig.Store(PickedSettings({}, GetParam().fixedOrder));
  rig.Reset();
  RandomGenerator replay = AfterGrout(seed, 222, 172, 11);
  if (GetParam().drawsForTheStart) {
    // The value is 0 whatever the state, but the replay must make the same call to stay in step
    // with the reset.
    EXPECT_EQ(replay.Random(0), 0);
  }
  // One draw is enough, without the loop of the other tests: the result is 1 to 5 and the start
  // lies below that.
  const int first = replay.Random(5) + 1;  // never equal to a start of -1 or 0
  EXPECT_EQ(rig.Work().PictureIndex, first);
  EXPECT_EQ(rig.program.Settings.impat, 0);
  EXPECT_EQ(rig.program.Random.State(), replay.State());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ResetWithAnEmptyList,
                         ::testing::Values(EmptyListCase{true, false}, EmptyListCase{false, true}));

TEST(ResetPictureIndex, ADamagedFirstPictureReachesTheCaller) {
  TempFolder dir;
  const std::string bad = rendertest::WriteBytes(dir, "bad.bmp", rendertest::DamagedPictureBytes);
  RenderRig rig(200, 150);
  rig.Store(PickedSettings({bad}, true));
  EXPECT_THROW(rig.Reset(), DecodeError);
  // The index is already set when decoding throws, so after the exception it names the picture
  // that failed.
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  // The grout was grown before the picture was asked for.
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
}

// A reset without pixels, as the preview makes it: nothing on the work
// canvas, and everything else as a reset with grout leaves it, the random
// generator included, so that what is drawn next does not change.
struct NoPixelsCase {
  const char* name;
  int width, height;
  // The settings, given a folder for the files they pick.
  std::function<Settings(const TempFolder&)> settings;
  bool throws;
};

class ResetWithoutPixels : public ::testing::TestWithParam<NoPixelsCase> {};

TEST_P(ResetWithoutPixels, LeavesTheCanvasEmptyAndAllElseAsWithGrout) {
  const NoPixelsCase& c = GetParam();
  // Has to outlive both resets, which read the picked files from it.
  TempFolder dir;
  const Settings settings = c.settings(dir);
  for (uint32_t seed : {3u, 77u, 65432u}) {
    // Both rigs get the same seed, size and settings, so a difference between them can come only
    // from the pixel mode.
    RenderRig grout(c.width, c.height, seed);
    RenderRig none(c.width, c.height, seed);
    grout.Store(settings);
    none.Store(settings);
    bool groutThrew = false;
    bool noneThrew = false;
    // The error is caught and noted, so that the comparisons below also run for the state a failed
    // reset leaves behind.
    try {
      ResetWorkCanvas(grout.program, WorkCanvasPixels::Grout);
    } catch (const Error&) {
      groutThrew = true;
    }
    try {
      ResetWorkCanvas(none.program, WorkCanvasPixels::None);
    } catch (const Error&) {
      noneThrew = true;
    }
    EXPECT_EQ(groutThrew, c.throws);
    EXPECT_EQ(noneThrew, c.throws);

    const WorkArea& g = grout.Work();
    const WorkArea& n = none.Work();
    EXPECT_FALSE(g.WorkCanvas.Bounds().IsEmpty());
    EXPECT_TRUE(n.WorkCanvas.Bounds().IsEmpty())
        << n.WorkCanvas.Width() << "x" << n.WorkCanvas.Height();
    // Equal states mean the reset without pixels still uses up the grout's draws; skipping them
    // would change the picture chosen and each later draw.
    EXPECT_EQ(none.program.Random.State(), grout.program.Random.State()) << "seed " << seed;
    EXPECT_EQ(n.PictureIndex, g.PictureIndex);
    EXPECT_EQ(n.ScreenWidth, g.ScreenWidth);
    EXPECT_EQ(n.ScreenHeight, g.ScreenHeight);
    EXPECT_EQ(n.Margin, g.Margin);
    EXPECT_EQ(n.TileSize, g.TileSize);
    EXPECT_EQ(n.TileBox, g.TileBox);
    EXPECT_EQ(n.TileBuffer.Width(), g.TileBuffer.Width());
    EXPECT_EQ(n.CentreX, g.CentreX);
    EXPECT_EQ(n.CentreY, g.CentreY);
    EXPECT_EQ(n.SourcePicture.Width(), g.SourcePicture.Width());
    EXPECT_EQ(n.SourcePicture.Height(), g.SourcePicture.Height());
    EXPECT_EQ(n.SourcePicture.Left(), g.SourcePicture.Left());
    EXPECT_EQ(n.SourcePicture.Top(), g.SourcePicture.Top());
    EXPECT_TRUE(SamePixels(n.SourcePicture.Picture(), g.SourcePicture.Picture()));
    EXPECT_EQ(none.program.Settings.impat, grout.program.Settings.impat);
  }
}

// On the 1 x 1 screen, size 16 gives a 47 x 47 canvas with margin 23: a speckle would start at x
// 23 but must lie below 47 - 1 - 23 = 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResetWithoutPixels,
    ::testing::Values(
        NoPixelsCase{"BuiltInsSmallTiles", 1024, 768,
                     [](const TempFolder&) { return BuiltinSettings(pmCircle, 8); }, false},
        NoPixelsCase{"BuiltInsLargeTilesOddScreen", 1366, 767,
                     [](const TempFolder&) { return BuiltinSettings(pmWaves, 24); }, false},
        // Too small for a single speckle: the grout draws nothing.
        NoPixelsCase{"ATinyScreen", 1, 1,
                     [](const TempFolder&) { return BuiltinSettings(pmCircle, 16); }, false},
        NoPixelsCase{"PickedInRandomOrder", 640, 480,
                     [](const TempFolder& dir) {
                       // The three files differ in size and content, so a different choice in one
                       // rig would show in the picture comparisons as well as in the index.
                       return PickedSettings(
                           {WriteBmp(dir, "a.bmp", rendertest::PositionPicture(30, 20)),
                            WriteBmp(dir, "b.bmp", SolidPicture(8, 6, Rgb(0, 200, 0))),
                            WriteBmp(dir, "c.bmp", SolidPicture(9, 7, Rgb(0, 0, 200)))},
                           false);
                     },
                     false},
        NoPixelsCase{"PickedInListOrder", 640, 480,
                     [](const TempFolder& dir) {
                       return PickedSettings(
                           {WriteBmp(dir, "a.bmp", rendertest::PositionPicture(30, 20))}, true);
                     },
                     false},
        NoPixelsCase{"ADamagedFirstPicture", 640, 480,
                     [](const TempFolder& dir) {
                       return PickedSettings({rendertest::WriteBytes(
                                                 dir, "bad.bmp", rendertest::DamagedPictureBytes)},
                                             true);
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
