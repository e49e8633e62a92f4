// The pattern engine's tick (tiles per tick, the pause, the end of a
// picture), the circle pattern, and runs with settings the dialog never
// writes.
#include "core/render/PatternEngine.h"
#include "core/render/Tiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

#include "core/base/Errors.h"
#include "core/base/Rounding.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::CarriedSquare;
using rendertest::IsFreshGrout;
using rendertest::OnWorkCanvas;
using rendertest::PickedSettings;
using rendertest::RenderRig;
using rendertest::ShowsWorkCanvas;
using rendertest::SolidPicture;
using rendertest::WriteBmp;
using vesmar::TempFolder;

struct SpeedCase {
  int32_t speed, tiles;
};

class TilesPerTickTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TilesPerTickTest, FromTheSpeed) {
  EXPECT_EQ(TilesPerTick(GetParam().speed), GetParam().tiles);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TilesPerTickTest,
                         ::testing::Values(SpeedCase{0, 1}, SpeedCase{1, 1}, SpeedCase{3, 1},
                                           SpeedCase{4, 1}, SpeedCase{5, 2}, SpeedCase{6, 3},
                                           SpeedCase{11, 8}, SpeedCase{12, 9},
                                           // beyond the dialog's range: nearest speed
                                           SpeedCase{-5, 1}, SpeedCase{13, 9}, SpeedCase{1000, 9}));

struct FirstTickCase {
  int32_t speed;
  int32_t stage, index;  // circle state after the first tick
};

class FirstCircleTick : public ::testing::TestWithParam<FirstTickCase> {};

// The centre tile, then as many ring tiles as the speed allows: ring 1 has
// 6 tiles, so nine tiles a tick reach tile 2 of ring 2.
TEST_P(FirstCircleTick, LaysTilesPerTickVisibleTiles) {
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, 16, GetParam().speed));
  rig.Reset();
  rig.Tick();
  EXPECT_EQ(rig.Pattern().PatternStage, GetParam().stage);
  EXPECT_EQ(rig.Pattern().PatternIndex, GetParam().index);
  EXPECT_TRUE(rig.Pattern().TileDrawn);
  EXPECT_EQ(rig.Pattern().PauseCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FirstCircleTick,
                         ::testing::Values(FirstTickCase{0, 1, 0}, FirstTickCase{1, 1, 0},
                                           FirstTickCase{4, 1, 0}, FirstTickCase{5, 1, 1},
                                           FirstTickCase{6, 1, 2}, FirstTickCase{12, 2, 2},
                                           FirstTickCase{-3, 1, 0}, FirstTickCase{40, 2, 2}));

TEST(CirclePattern, FirstTickShowsOnlyTheCentreTileSecondTheFirstRingTile) {
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, 16, 1));
  rig.Reset();
  const WorkArea& w = rig.Work();

  Bitmap before = rig.window;
  rig.Tick();
  const TileQuad centre{527, 399, 543, 399, 527, 415, 543, 415};
  EXPECT_EQ(rig.Pattern().Quad, centre);
  EXPECT_EQ(rig.Pattern().PatternCount, 6);
  Rect changed = DiffBox(before, rig.window);
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_TRUE(Inside(changed, CarriedSquare(w, centre))) << RectText(changed);

  before = rig.window;
  rig.Tick();
  EXPECT_EQ(rig.Pattern().PatternStage, 1);
  EXPECT_EQ(rig.Pattern().PatternIndex, 1);
  changed = DiffBox(before, rig.window);
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_TRUE(Inside(changed, CarriedSquare(w, rig.Pattern().Quad))) << RectText(changed);
  EXPECT_FALSE(Inside(changed, CarriedSquare(w, centre)));
}

struct RingTileCase {
  int32_t ring, count, phase, index;
  TileQuad expected;
};

class CircleTileGeometry : public ::testing::TestWithParam<RingTileCase> {};

// Corners worked out with 40-digit arithmetic for 1024 x 768 at size 16
// (centre (535, 407)), none of them near a rounding half.
TEST_P(CircleTileGeometry, CornersOfOneRingTile) {
  const RingTileCase c = GetParam();
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  PatternState& p = rig.Pattern();
  p.PatternStage = c.ring;
  p.PatternCount = c.count;
  p.PatternPhase = c.phase;
  p.PatternIndex = c.index;
  CircleStep(rig.program, rig.Window());
  EXPECT_EQ(p.Quad, c.expected);
  const bool ringComplete = c.index + 1 == c.count;
  EXPECT_EQ(p.PatternIndex, ringComplete ? 0 : c.index + 1);
  EXPECT_EQ(p.PatternStage, ringComplete ? c.ring + 1 : c.ring);
  if (ringComplete) {
    EXPECT_EQ(p.PatternCount, 13);  // only ring 1 is completed here
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, CircleTileGeometry,
    ::testing::Values(
        // ring 1: outer corners one part circle point, three parts moved corner
        RingTileCase{1, 6, 37, 0, {539, 419, 548, 410, 550, 431, 561, 419}},
        RingTileCase{1, 6, 37, 5, {526, 417, 539, 419, 521, 431, 538, 434}},
        // rings 2 to 7: halfway between the two
        RingTileCase{2, 13, 100, 5, {531, 378, 518, 384, 526, 363, 510, 370}},
        RingTileCase{7, 44, 301, 10, {449, 341, 440, 353, 436, 332, 428, 345}},
        // ring 8: the moved corners as they are
        RingTileCase{8, 50, 200, 3, {642, 342, 632, 328, 654, 333, 644, 319}},
        RingTileCase{8, 50, 0, 3, {581, 523, 596, 516, 588, 538, 603, 531}}));

TEST(CirclePattern, RingSizesAndTheirStartAngles) {
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  PatternState& p = rig.Pattern();
  CircleStep(rig.program, rig.Window());  // the centre tile
  const int32_t sizes[] = {6, 13, 19, 25, 31, 38, 44, 50};
  for (int ring = 1; ring <= 8; ++ring) {
    ASSERT_EQ(p.PatternStage, ring);
    EXPECT_EQ(p.PatternCount, sizes[ring - 1]) << "ring " << ring;
    EXPECT_GE(p.PatternPhase, 0);
    EXPECT_LT(p.PatternPhase, 360);
    for (int i = 0; i < sizes[ring - 1]; ++i) {
      ASSERT_EQ(p.PatternIndex, i);
      CircleStep(rig.program, rig.Window());
    }
  }
}

// 1024 x 768 at size 16: Hypot(535, 407) is about 672.2, so the picture ends
// when ring 43 would start, right after the last tile of ring 42.
TEST(CirclePattern, FinishesWhenRing43WouldStart) {
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  PatternState& p = rig.Pattern();
  int steps = 0;
  int32_t stageBefore = 0, indexBefore = 0, countBefore = 0;
  while (p.PauseCount == 0 && steps < 100000) {
    stageBefore = p.PatternStage;
    indexBefore = p.PatternIndex;
    countBefore = p.PatternCount;
    CircleStep(rig.program, rig.Window());
    ++steps;
  }
  ASSERT_EQ(p.PauseCount, PictureEndPause);
  EXPECT_EQ(p.PatternStage, 0);
  EXPECT_EQ(stageBefore, 42);
  EXPECT_EQ(indexBefore, countBefore - 1);
  int expectedSteps = 1;  // the centre tile
  for (int ring = 1; ring <= 42; ++ring) expectedSteps += Round(2 * std::numbers::pi * ring);
  EXPECT_EQ(steps, expectedSteps);
}

struct PatternCase {
  uint8_t patmode;
  const char* name;
};

class OneTileATick : public ::testing::TestWithParam<PatternCase> {};

// At one tile a tick every tick up to the finish ends with a tile on the work
// canvas and changes the window only inside that tile's square: steps that
// start a pattern or compute tiles off the canvas take no tick of their own.
TEST_P(OneTileATick, EveryTickLaysOneVisibleTile) {
  RenderRig rig(96, 72, 5);
  rig.Store(BuiltinSettings(GetParam().patmode, 8, 1));
  rig.Reset();
  int ticks = 0;
  for (; ticks < 20000; ++ticks) {
    const Bitmap before = rig.window;
    rig.Tick();
    if (rig.Pattern().PauseCount > 0) break;
    ASSERT_TRUE(rig.Pattern().TileDrawn) << "tick " << ticks;
    ASSERT_TRUE(OnWorkCanvas(rig.Work(), rig.Pattern().Quad)) << "tick " << ticks;
    const Rect changed = DiffBox(before, rig.window);
    ASSERT_TRUE(Inside(changed, CarriedSquare(rig.Work(), rig.Pattern().Quad)))
        << "tick " << ticks << " changed " << RectText(changed);
  }
  EXPECT_EQ(rig.Pattern().PauseCount, PictureEndPause) << "no finish in " << ticks << " ticks";
  EXPECT_GT(ticks, 20);
}

INSTANTIATE_TEST_SUITE_P(Patterns, OneTileATick,
                         ::testing::Values(PatternCase{pmCircle, "Circle"},
                                           PatternCase{pmRectangle, "Rectangle"},
                                           PatternCase{pmWaves, "Waves"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A rig whose rectangle spiral is one upward run away from its end: the
// next tick's first two steps lie off the work canvas, and the second one
// finishes the picture, in the tick's first repetition.
class PictureFinish : public ::testing::Test {
 protected:
  PictureFinish() : rig(160, 120, 11) {}

  void Start(int32_t speed, int32_t size = 8) {
    rig.Store(BuiltinSettings(pmRectangle, size, speed));
    rig.Reset();
    rig.Tick();  // some tiles on the canvas and the window
    ASSERT_FALSE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  }
  void NearTheEnd() {
    PatternState& p = rig.Pattern();
    const int32_t size = rig.Work().TileSize;
    p.PatternStage = 1000;
    p.PatternPhase = 3;
    p.PatternCount = 0;
    p.PatternIndex = 0;
    p.Quad.x1 = -3 * size;
    p.Quad.y1 = -2 * size + size * 9 / 8;
  }

  RenderRig rig;
  TempFolder dir;
};

TEST_F(PictureFinish, AFinishInTheMiddleOfATickLaysNothingMore) {
  Start(12);
  NearTheEnd();
  const Bitmap window = rig.window;
  rig.Tick();
  EXPECT_EQ(rig.Pattern().PauseCount, PictureEndPause);
  EXPECT_EQ(rig.Pattern().PatternStage, 0);
  // Eight repetitions were left: none started the next pattern or drew.
  rig.FinishChange();
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  EXPECT_TRUE(DiffBox(window, rig.window).IsEmpty()) << "the finished picture stays shown";
}

struct PauseCase {
  int32_t speed;
  int32_t tiles;
  int ticks;  // that the pause lasts: 320 / tiles rounded up
};

class PictureFinishPause : public PictureFinish, public ::testing::WithParamInterface<PauseCase> {};

// The pause counts down by the tiles per tick with the finished picture on
// the window; the tick that takes it to 0 or below shows the fresh grout and
// lays nothing; the next one starts the next pattern. The stored pattern is
// kept throughout.
TEST_P(PictureFinishPause, ShowsTheGroutOnTheLastTickAndThenStartsAgain) {
  const PauseCase c = GetParam();
  Start(c.speed);
  NearTheEnd();
  rig.Tick();
  ASSERT_EQ(rig.Pattern().PauseCount, 320);
  const Bitmap finished = rig.window;
  for (int tick = 1; tick < c.ticks; ++tick) {
    rig.Tick();
    ASSERT_EQ(rig.Pattern().PauseCount, 320 - c.tiles * tick);
    ASSERT_TRUE(DiffBox(finished, rig.window).IsEmpty()) << "pause tick " << tick;
    ASSERT_EQ(rig.Pattern().PatternStage, 0);
    ASSERT_EQ(rig.program.Settings.patmode, pmRectangle);
  }
  rig.Tick();  // the last tick of the pause
  EXPECT_EQ(rig.Pattern().PauseCount, 0);
  EXPECT_EQ(rig.Pattern().PatternStage, 0);
  EXPECT_TRUE(ShowsWorkCanvas(rig.window, rig.Work()));
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  rig.Tick();  // the next pattern
  EXPECT_GT(rig.Pattern().PatternStage, 0);
  EXPECT_TRUE(rig.Pattern().TileDrawn);
  EXPECT_EQ(rig.program.Settings.patmode, pmRectangle);
  EXPECT_FALSE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
}

// At 9 a tick 35 ticks leave 5, the 36th shows the grout; at 1 and 2 a tick
// the count reaches exactly 0.
INSTANTIATE_TEST_SUITE_P(Speeds, PictureFinishPause,
                         ::testing::Values(PauseCase{12, 9, 36}, PauseCase{1, 1, 320},
                                           PauseCase{5, 2, 160}, PauseCase{10, 7, 46},
                                           PauseCase{11, 8, 40}));

TEST_F(PictureFinish, PauseAtNineTilesATickLeavesFiveAfter35Ticks) {
  Start(12);
  NearTheEnd();
  rig.Tick();
  for (int tick = 0; tick < 35; ++tick) rig.Tick();
  EXPECT_EQ(rig.Pattern().PauseCount, 5);
}

// Tiles that DrawTile leaves out are sampled all the same: the draws of the
// sample are made.
TEST(LayTile, SamplesATileOffTheWorkCanvasToo) {
  RenderRig rig(320, 240, 6);
  rig.Store(BuiltinSettings(pmCircle, 16));
  rig.Reset();
  const TileQuad off{-40, 100, -24, 100, -40, 116, -24, 116};
  const uint32_t before = rig.program.Random.State();
  SampleTileColour(rig.program, off);
  const uint32_t sampled = rig.program.Random.State();
  ASSERT_NE(sampled, before);
  rig.program.Random.Seed(before);
  rig.Pattern().TileDrawn = false;
  const Bitmap work = rig.Work().WorkCanvas;
  LayTile(rig.program, off, rig.Window());
  EXPECT_EQ(rig.program.Random.State(), sampled);
  EXPECT_FALSE(rig.Pattern().TileDrawn);
  EXPECT_TRUE(DiffBox(work, rig.Work().WorkCanvas).IsEmpty());
}

TEST_F(PictureFinish, ReloadsTheSettingsBeforeTheNextPicture) {
  Start(12);
  // The dialog saves other settings while the picture is laid.
  const std::string red = WriteBmp(dir, "red.bmp", SolidPicture(40, 30, Rgb(220, 10, 10)));
  Settings next = PickedSettings({red}, true, pmCircle);
  next.speed = 5;
  SaveSettings(rig.host.profile, next, next.images);
  EXPECT_EQ(rig.program.Settings.speed, 12) << "nothing reloads before the finish";

  NearTheEnd();
  rig.Tick();
  EXPECT_EQ(rig.Pattern().PauseCount, PictureEndPause);
  EXPECT_EQ(rig.program.Settings.speed, 5);
  EXPECT_EQ(rig.program.Settings.patmode, pmCircle);
  EXPECT_EQ(rig.program.Settings.impat, 1);
  // The next picture came from the reloaded list.
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  rig.FinishChange();
  ASSERT_EQ(rig.Work().SourcePicture.Width(), 40);
  EXPECT_EQ(rig.Work().SourcePicture.GetPixel(20, 15), Rgb(220, 10, 10));
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  // The geometry is not reset with the settings.
  EXPECT_EQ(rig.Work().Margin, 11);
}

TEST_F(PictureFinish, ADamagedNextPictureLeavesTheFinishDoneAndPropagates) {
  Start(12);
  const std::string bad = rendertest::WriteBytes(dir, "bad.bmp", rendertest::DamagedPictureBytes);
  Settings next = PickedSettings({bad}, true, pmWaves);
  next.speed = 7;
  SaveSettings(rig.host.profile, next, next.images);

  NearTheEnd();
  EXPECT_THROW(rig.Tick(), DecodeError);
  EXPECT_EQ(rig.Pattern().PauseCount, 320);
  EXPECT_EQ(rig.Pattern().PatternStage, 0);
  rig.FinishChange();
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  EXPECT_EQ(rig.program.Settings.speed, 7);
  EXPECT_EQ(rig.program.Settings.patmode, pmWaves);
  EXPECT_EQ(rig.program.Settings.images, std::vector<std::string>{bad});
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  // The pause counts down as usual, at the reloaded speed.
  rig.Tick();
  EXPECT_EQ(rig.Pattern().PauseCount, 320 - 4);
}

TEST_F(PictureFinish, ANewSizeInTheSettingsWaitsForTheNextReset) {
  Start(12, 16);
  rig.StoreKey("size", "24");
  rig.StoreKey("speed", "1");
  NearTheEnd();
  rig.Tick();
  ASSERT_EQ(rig.Pattern().PauseCount, 320);
  EXPECT_EQ(rig.program.Settings.size, 24);
  EXPECT_EQ(rig.Work().TileSize, 16);
  EXPECT_EQ(rig.Work().Margin, 23);
  for (int tick = 0; tick < 320; ++tick) rig.Tick();
  ASSERT_EQ(rig.Pattern().PauseCount, 0);
  rig.Tick();  // the next pattern's centre tile, still of size 16
  const TileQuad& q = rig.Pattern().Quad;
  EXPECT_EQ(q.x2 - q.x1, 16);
  EXPECT_EQ(q.y3 - q.y1, 16);
  EXPECT_EQ(q.x1, rig.Work().CentreX - 8);
}

TEST(RandomPattern, TheFirstTickDrawsOneOfTheThreePatterns) {
  std::set<int> chosen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    RenderRig rig(320, 240, seed);
    rig.Store(BuiltinSettings(pmRandom, 16, 1));
    rig.Reset();
    rig.Tick();
    const PatternState& p = rig.Pattern();
    const uint8_t mode = rig.program.Settings.patmode;
    chosen.insert(mode);
    // The pattern now running is the one written into the field.
    switch (mode) {
      case pmCircle: EXPECT_EQ(p.PatternCount, 6) << "seed " << seed; break;
      case pmRectangle:
        EXPECT_EQ(p.PatternStage, 1) << "seed " << seed;
        EXPECT_EQ(p.PatternCount, 0) << "seed " << seed;
        break;
      case pmWaves:
        EXPECT_GE(p.PatternIndex, 64) << "seed " << seed;
        EXPECT_LE(p.PatternIndex, 127) << "seed " << seed;
        break;
      default: ADD_FAILURE() << "patmode " << int(mode) << " after the first tick, seed " << seed;
    }
  }
  EXPECT_EQ(chosen, (std::set<int>{pmCircle, pmRectangle, pmWaves}));
}

TEST(RandomPattern, TheFinishPutsRandomBackAndTheNextTickDrawsAgain) {
  RenderRig rig(96, 72, 3);
  rig.Store(BuiltinSettings(pmRandom, 8, 12));
  rig.Reset();
  rig.Tick();
  const uint8_t first = rig.program.Settings.patmode;
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 3);
  ASSERT_GT(rig.TicksToFinish(20000), 0);
  EXPECT_EQ(rig.program.Settings.patmode, pmRandom);
  rig.Tick();  // during the pause
  EXPECT_GE(rig.program.Settings.patmode, 1);
  EXPECT_LE(rig.program.Settings.patmode, 3);
  EXPECT_EQ(rig.Pattern().PauseCount, 320 - 9);
}

TEST(InvalidSettings, APatternAboveThreeRunsAsWaves) {
  for (const int mode : {4, 7, 255}) {
    RenderRig rig(320, 240);
    rig.Store(BuiltinSettings(static_cast<uint8_t>(mode), 16, 1));
    rig.Reset();
    rig.Tick();
    const PatternState& p = rig.Pattern();
    EXPECT_TRUE(p.TileDrawn) << "patmode " << mode;
    EXPECT_EQ(p.PatternStage, 1) << "patmode " << mode;
    EXPECT_GE(p.PatternIndex, 64) << "patmode " << mode;
    EXPECT_LE(p.PatternIndex, 127) << "patmode " << mode;
    EXPECT_GE(p.PatternCount, -16) << "patmode " << mode;
  }
}

struct InvalidCase {
  const char* name;
  int patmode, size, speed;
};

class InvalidSettingsRun : public ::testing::TestWithParam<InvalidCase> {};

// Ends the process with exit code 4 after two minutes. The Windows build's
// C++ library has no threads (its thread model links nothing Windows XP
// lacks), so there the watchdog is a thread of the system's own.
#ifdef _WIN32
DWORD WINAPI EndAfterTwoMinutes(LPVOID) {
  ::Sleep(120000);
  std::_Exit(4);
}
#endif

void StartWatchdog() {
#ifdef _WIN32
  HANDLE thread = ::CreateThread(nullptr, 0, EndAfterTwoMinutes, nullptr, 0, nullptr);
  if (thread != nullptr) ::CloseHandle(thread);
#else
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(120));
    std::_Exit(4);
  }).detach();
#endif
}

// Runs in a child process with a watchdog, so that a hang fails the test
// instead of stopping the whole run.
TEST_P(InvalidSettingsRun, FinishesAPictureWithinBoundedTicks) {
  const InvalidCase c = GetParam();
  EXPECT_EXIT(
      {
        StartWatchdog();
        RenderRig rig(96, 72, 9);
        rig.Store(BuiltinSettings(static_cast<uint8_t>(c.patmode), c.size, c.speed));
        rig.Reset();
        const int ticks = rig.TicksToFinish(50000);
        std::exit(ticks > 0 && rig.Pattern().PauseCount == PictureEndPause ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, InvalidSettingsRun,
    ::testing::Values(InvalidCase{"Patmode4", 4, 16, 12}, InvalidCase{"Patmode200", 200, 8, 1},
                      InvalidCase{"Size3Circle", 1, 3, 12}, InvalidCase{"Size3Rectangle", 2, 3, 12},
                      InvalidCase{"Size3Waves", 3, 3, 12}, InvalidCase{"Size0Waves", 3, 0, 12},
                      InvalidCase{"SizeMinus9Rectangle", 2, -9, 12},
                      InvalidCase{"Size100Circle", 1, 100, 12},
                      InvalidCase{"Size100Rectangle", 2, 100, 12},
                      InvalidCase{"Size100Waves", 3, 100, 12},
                      InvalidCase{"SpeedMinus5", 1, 16, -5}, InvalidCase{"Speed50", 3, 16, 50},
                      InvalidCase{"Speed50Rectangle", 2, 24, 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
