// The rectangle pattern: a square spiral of shaken upright tiles from the
// centre tile outward, finished once it has passed the top-left corner.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/render/PatternEngine.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::RenderRig;

class RectangleRig : public ::testing::Test {
 protected:
  void Start(int32_t size, uint32_t seed = 21) {
    rig = std::make_unique<RenderRig>(1024, 768, seed);
    rig->Store(BuiltinSettings(pmRectangle, size));
    rig->Reset();
  }
  void Step() { RectangleStep(rig->program, rig->Window()); }
  PatternState& P() { return rig->Pattern(); }

  std::unique_ptr<RenderRig> rig;
};

TEST_F(RectangleRig, StartStepLaysTheCentreTileAndDrawsADirection) {
  Start(16);
  Step();
  const WorkArea& w = rig->Work();
  EXPECT_EQ(P().Quad, (TileQuad{w.CentreX - 8, w.CentreY - 8, w.CentreX + 8, w.CentreY - 8,
                                w.CentreX - 8, w.CentreY + 8, w.CentreX + 8, w.CentreY + 8}));
  EXPECT_TRUE(P().TileDrawn);
  EXPECT_EQ(P().PatternStage, 1);
  EXPECT_EQ(P().PatternCount, 0);
  EXPECT_EQ(P().PatternIndex, 0);
  EXPECT_GE(P().PatternPhase, 0);
  EXPECT_LE(P().PatternPhase, 3);
}

// From direction 0: one right, one down, two left, two up, three right,
// three down; corner 1 moves by exactly s = size * 9 div 8 each step and is
// never shaken, the other corners stay within a pixel of the square.
TEST_F(RectangleRig, SpiralFromDirectionZero) {
  for (const int32_t size : {8, 16, 24}) {
    Start(size);
    Step();
    P().PatternPhase = 0;
    const int32_t s = size * 9 / 8;
    const int32_t x0 = P().Quad.x1, y0 = P().Quad.y1;
    struct Expect {
      int dx, dy, direction, stage, index;
    };
    // Corner 1 in steps of s from the centre tile's, and the state after.
    const Expect steps[] = {{1, 0, 1, 1, 1},  {1, 1, 2, 2, 0},   {0, 1, 2, 2, 0},  {-1, 1, 3, 2, 1},
                            {-1, 0, 3, 2, 1}, {-1, -1, 0, 3, 0}, {0, -1, 0, 3, 0}, {1, -1, 0, 3, 0},
                            {2, -1, 1, 3, 1}, {2, 0, 1, 3, 1},   {2, 1, 1, 3, 1},  {2, 2, 2, 4, 0}};
    int n = 0;
    for (const Expect& e : steps) {
      ++n;
      Step();
      const TileQuad& q = P().Quad;
      ASSERT_EQ(q.x1, x0 + e.dx * s) << "size " << size << " step " << n;
      ASSERT_EQ(q.y1, y0 + e.dy * s) << "size " << size << " step " << n;
      EXPECT_LE(std::abs(q.x2 - (q.x1 + size)), 1);
      EXPECT_LE(std::abs(q.y2 - q.y1), 1);
      EXPECT_LE(std::abs(q.x3 - q.x1), 1);
      EXPECT_LE(std::abs(q.y3 - (q.y1 + size)), 1);
      EXPECT_LE(std::abs(q.x4 - (q.x1 + size)), 1);
      EXPECT_LE(std::abs(q.y4 - (q.y1 + size)), 1);
      EXPECT_EQ(P().PatternPhase, e.direction) << "step " << n;
      EXPECT_EQ(P().PatternStage, e.stage) << "step " << n;
      EXPECT_EQ(P().PatternIndex, e.index) << "step " << n;
    }
  }
}

// Each of x2, y2, x3, y3, x4, y4 in turn: Random(size), and only when that
// is above 4 a Random(3) - 1 added. The tile's colour is sampled afterwards.
TEST_F(RectangleRig, ShakesTheCornersInOrderWithTheirOwnDraws) {
  for (const int32_t size : {8, 16, 24}) {
    Start(size, 1000 + size);
    Step();
    int moved = 0;
    for (int n = 0; n < 40; ++n) {
      RandomGenerator replay(rig->program.Random.State());
      Step();
      // Corner 1 is never shaken, so the square is known from it.
      const TileQuad& q = P().Quad;
      const int32_t square[6] = {q.x1 + size, q.y1, q.x1, q.y1 + size, q.x1 + size, q.y1 + size};
      const int32_t actual[6] = {q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
      for (int k = 0; k < 6; ++k) {
        const int delta = replay.Random(size) > 4 ? replay.Random(3) - 1 : 0;
        ASSERT_EQ(actual[k], square[k] + delta)
            << "size " << size << " step " << n << " value " << k;
        moved += delta != 0;
      }
    }
    EXPECT_GT(moved, 0) << "size " << size;
  }
}

struct EndCase {
  const char* name;
  int32_t x1, y1;  // corner 1 before the step
  int32_t direction;
  bool finishes;
};

class RectangleEnd : public ::testing::TestWithParam<EndCase> {};

// Size 16 (s = 18): the end needs x1 < -32 and y1 < -32 after the step.
TEST_P(RectangleEnd, NeedsBothCoordinatesBelowTwiceTheSize) {
  const EndCase c = GetParam();
  RenderRig rig(1024, 768);
  rig.Store(BuiltinSettings(pmRectangle, 16));
  rig.Reset();
  PatternState& p = rig.Pattern();
  p.PatternStage = 50;
  p.PatternPhase = c.direction;
  p.PatternCount = 0;
  p.PatternIndex = 0;
  p.Quad.x1 = c.x1;
  p.Quad.y1 = c.y1;
  RectangleStep(rig.program, rig.Window());
  EXPECT_EQ(p.PauseCount, c.finishes ? PictureEndPause : 0);
  EXPECT_EQ(p.PatternStage, c.finishes ? 0 : 50);
}

INSTANTIATE_TEST_SUITE_P(Positions, RectangleEnd,
                         ::testing::Values(EndCase{"UpToExactlyMinus32", -100, -14, 3, false},
                                           EndCase{"UpToMinus33", -100, -15, 3, true},
                                           EndCase{"UpWithXAtMinus32", -32, -100, 3, false},
                                           EndCase{"RightToMinus33", -51, -100, 0, true},
                                           EndCase{"RightToMinus32", -50, -100, 0, false},
                                           EndCase{"LeftToMinus33", -15, -33, 2, true},
                                           EndCase{"DownToMinus33", -100, -51, 1, true},
                                           EndCase{"DownToMinus32", -100, -50, 1, false},
                                           EndCase{"YBelowXAbove", 10, -200, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole picture: the finish comes at the first tile of an upward run that
// is more than 2 * size left of and above the work canvas.
TEST_F(RectangleRig, AWholeSpiralEndsAboveAndLeftOfTheCanvas) {
  Start(16);
  int steps = 0;
  TileQuad before;
  int32_t directionBefore = 0;
  while (P().PauseCount == 0 && steps < 200000) {
    before = P().Quad;
    directionBefore = P().PatternPhase;
    Step();
    ++steps;
  }
  ASSERT_EQ(P().PauseCount, PictureEndPause) << "no finish in " << steps << " steps";
  EXPECT_EQ(P().PatternStage, 0);
  EXPECT_LT(P().Quad.x1, -32);
  EXPECT_LT(P().Quad.y1, -32);
  EXPECT_EQ(directionBefore, 3);
  EXPECT_GE(before.y1, -32) << "the finish came at the first tile past the line";
}

}  // namespace
}  // namespace vesmar
