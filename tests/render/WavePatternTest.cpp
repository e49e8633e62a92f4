// The wave pattern: rows of tiles along one sine wave, each row shifted down
// and started at a random offset, from row -16 until the rows pass the
// bottom of the screen.
#include <gtest/gtest.h>

#include <set>

#include "core/render/PatternEngine.h"
#include "core/render/Tiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::OnWorkCanvas;
using rendertest::RenderRig;

TEST(WavePattern, StartStepDrawsPeriodThenAmplitudeAndLaysNoTile) {
  std::set<int32_t> periods;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    RenderRig rig(320, 240, seed);
    rig.Store(BuiltinSettings(pmWaves, 16));
    rig.Reset();
    const Bitmap work = rig.Work().WorkCanvas;
    RandomGenerator replay(rig.program.Random.State());
    rig.Pattern().TileDrawn = false;
    WaveStep(rig.program, rig.Window());

    const PatternState& p = rig.Pattern();
    const int32_t period = replay.Random(64) + 64;
    const int32_t amplitude = replay.Random(period / 2) + period / 4;
    EXPECT_EQ(p.PatternIndex, period) << "seed " << seed;
    EXPECT_EQ(p.PatternPhase, amplitude) << "seed " << seed;
    EXPECT_EQ(rig.program.Random.State(), replay.State()) << "seed " << seed;
    EXPECT_GE(p.PatternIndex, 64);
    EXPECT_LE(p.PatternIndex, 127);
    EXPECT_GE(p.PatternPhase, p.PatternIndex / 4);
    EXPECT_LT(p.PatternPhase, p.PatternIndex / 4 + p.PatternIndex / 2);
    EXPECT_EQ(p.PatternStage, 1);
    EXPECT_EQ(p.PatternCount, -16);
    EXPECT_EQ(p.Quad.x2, -18);
    EXPECT_EQ(p.Quad.x1, -18);
    EXPECT_FALSE(p.TileDrawn);
    EXPECT_TRUE(DiffBox(work, rig.Work().WorkCanvas).IsEmpty());
    periods.insert(p.PatternIndex);
  }
  EXPECT_GT(periods.size(), 20u);
}

TEST(WavePattern, FirstTickStartsAndLaysTheFirstVisibleTile) {
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmWaves, 16, 1));
  rig.Reset();
  const Bitmap window = rig.window;
  rig.Tick();
  const PatternState& p = rig.Pattern();
  EXPECT_EQ(p.PatternStage, 1);
  EXPECT_TRUE(p.TileDrawn);
  EXPECT_TRUE(OnWorkCanvas(rig.Work(), p.Quad)) << rendertest::QuadText(p.Quad);
  EXPECT_FALSE(DiffBox(window, rig.window).IsEmpty());
  EXPECT_GE(p.PatternIndex, 64);
}

struct WaveTileCase {
  const char* name;
  int32_t size, period, amplitude, row, x2Before;
  TileQuad expected;
};

class WaveTileGeometry : public ::testing::TestWithParam<WaveTileCase> {};

// Corners worked out with 40-digit arithmetic, none of them near a rounding
// half. The upper edge is the first chord longer than the size; the lower
// edge lies size lower on the same wave, shifted by the upper edge's rise.
TEST_P(WaveTileGeometry, CornersOfOneTile) {
  const WaveTileCase c = GetParam();
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmWaves, c.size));
  rig.Reset();
  PatternState& p = rig.Pattern();
  p.PatternStage = 1;
  p.PatternIndex = c.period;
  p.PatternPhase = c.amplitude;
  p.PatternCount = c.row;
  p.Quad.x2 = c.x2Before;
  WaveStep(rig.program, rig.Window());
  EXPECT_EQ(p.Quad, c.expected);
  EXPECT_EQ(p.PatternCount, c.row) << "the row is not complete";
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, WaveTileGeometry,
    ::testing::Values(
        // Flat (no amplitude): the chord of exactly size is extended by one.
        WaveTileCase{"Flat16", 16, 64, 0, 5, 100, {102, 90, 119, 90, 102, 106, 119, 106}},
        WaveTileCase{"Flat8", 8, 64, 0, 5, 100, {101, 45, 110, 45, 101, 53, 110, 53}},
        WaveTileCase{"Flat24", 24, 64, 0, 5, 100, {102, 135, 127, 135, 102, 159, 127, 159}},
        // A chord of exactly 10 (6 across, 8 down) is extended to 7 across.
        WaveTileCase{"ExactChord10", 10, 64, 76, 0, 192, {193, 10, 200, 1, 202, 9, 209, 1}},
        // A chord of exactly 20 (12 across, 16 down) is extended to 13 across.
        WaveTileCase{"ExactChord20", 20, 64, 82, 0, 182, {184, 22, 197, 5, 201, 20, 214, 4}},
        WaveTileCase{"Climbing", 16, 64, 40, 3, 130, {132, 89, 148, 83, 138, 103, 154, 97}},
        WaveTileCase{"Falling", 8, 80, 30, 2, 50, {51, 36, 59, 38, 49, 43, 57, 46}},
        WaveTileCase{"SteepRow5", 16, 100, 60, 5, 300, {302, 97, 316, 89, 310, 108, 324, 100}},
        WaveTileCase{"LeftOfTheCanvas", 16, 64, 40, 3, -20, {-18, 43, -4, 52, -27, 54, -13, 62}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RowEndCase {
  const char* name;
  int32_t size, screenHeight;
  int32_t row, x2Before;
  bool complete, finishes;
};

class WaveRowEnd : public ::testing::TestWithParam<RowEndCase> {};

// A row is complete at the first tile with x1 > ScreenWidth + 4 * Margin;
// the picture ends when ((row - 16) * size * 9) div 8 > ScreenHeight for the
// row that would start next. At size 16 on 768 rows (Margin 23, so past
// 1116): (59 - 16) * 144 div 8 = 774 > 768 while (58 - 16) * 144 div 8 =
// 756. At size 10 (Margin 14, past 1080) on 445 rows the whole product is
// divided: 40 * 90 div 8 = 450 > 445, where 40 rows of 11 would be 440.
TEST_P(WaveRowEnd, CompletesTheRowAndTestsTheEnd) {
  const RowEndCase c = GetParam();
  RenderRig rig(1024, c.screenHeight);
  rig.Store(BuiltinSettings(pmWaves, c.size));
  rig.Reset();
  const int32_t rowEnd = 1024 + 4 * rig.Work().Margin;
  PatternState& p = rig.Pattern();
  p.PatternStage = 1;
  p.PatternIndex = 100;
  p.PatternPhase = 40;
  p.PatternCount = c.row;
  p.Quad.x2 = c.x2Before;
  const uint32_t before = rig.program.Random.State();
  WaveStep(rig.program, rig.Window());
  EXPECT_EQ(p.Quad.x1, c.x2Before + c.size / 16 + 1);
  // The tile is sampled first (with the draws of its neighbourhood); the
  // restart offset Random(size) is drawn after that.
  const uint32_t after = rig.program.Random.State();
  const int32_t restartX2 = p.Quad.x2;
  TileQuad tile = p.Quad;  // as laid: x2 = x4 - d, d being y1 - y2
  tile.x2 = p.Quad.x4 - (p.Quad.y1 - p.Quad.y2);
  rig.program.Random.Seed(before);
  SampleTileColour(rig.program, tile);
  RandomGenerator replay(rig.program.Random.State());
  if (c.complete) {
    EXPECT_EQ(restartX2, p.Quad.x1 - rowEnd - c.size * 5 / 8 - replay.Random(c.size));
  }
  if (!c.finishes) {
    EXPECT_EQ(after, replay.State()) << "no other draw in the step";
  }
  EXPECT_EQ(p.PatternCount, c.complete ? c.row + 1 : c.row);
  if (c.complete) {
    // Back left of the work canvas: the overshoot, 5/8 of a tile and
    // 0..size-1 more.
    const int32_t overshoot = p.Quad.x1 - rowEnd;
    EXPECT_LE(p.Quad.x2, overshoot - c.size * 5 / 8);
    EXPECT_GE(p.Quad.x2, overshoot - c.size * 5 / 8 - (c.size - 1));
  } else {
    EXPECT_GT(p.Quad.x2, p.Quad.x1);
  }
  EXPECT_EQ(p.PauseCount, c.finishes ? PictureEndPause : 0);
  EXPECT_EQ(p.PatternStage, c.finishes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WaveRowEnd,
    ::testing::Values(RowEndCase{"X1Is1116", 16, 768, 10, 1114, false, false},
                      RowEndCase{"X1Is1117", 16, 768, 10, 1115, true, false},
                      RowEndCase{"X1Far", 16, 768, 10, 1200, true, false},
                      RowEndCase{"Row57Completes", 16, 768, 57, 1115, true, false},
                      RowEndCase{"Row58Completes", 16, 768, 58, 1115, true, true},
                      RowEndCase{"Row58NotYet", 16, 768, 58, 1000, false, false},
                      RowEndCase{"Size10X1Is1080", 10, 445, 10, 1079, false, false},
                      RowEndCase{"Size10X1Is1081", 10, 445, 10, 1080, true, false},
                      RowEndCase{"Size10Row54Completes", 10, 445, 54, 1080, true, false},
                      RowEndCase{"Size10Row55Completes", 10, 445, 55, 1080, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavePattern, AWholePictureEndsAfterRow58) {
  RenderRig rig(1024, 768, 8);
  rig.Store(BuiltinSettings(pmWaves, 16));
  rig.Reset();
  PatternState& p = rig.Pattern();
  std::set<int32_t> rowStarts;
  int steps = 0;
  while (p.PauseCount == 0 && steps < 200000) {
    const int32_t row = p.PatternCount;
    const bool started = p.PatternStage != 0;
    WaveStep(rig.program, rig.Window());
    ++steps;
    if (started && p.PatternStage != 0 && p.PatternCount != row) {
      // The last tile's overshoot past 1116 (1 to 19: its x1 came at most a
      // tile and the gap after one at or before 1116), less 10 and 0..15.
      EXPECT_LE(p.Quad.x2, 19 - 10);
      EXPECT_GE(p.Quad.x2, 1 - 10 - 15);
      rowStarts.insert(p.PatternCount);
    }
  }
  ASSERT_EQ(p.PauseCount, PictureEndPause) << "no finish in " << steps << " steps";
  EXPECT_EQ(p.PatternCount, 59);
  EXPECT_EQ(rowStarts.size(), 74u) << "rows -15 .. 58 each started once";
}

}  // namespace
}  // namespace vesmar
