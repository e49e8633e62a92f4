// The grout's two forms of its inner loops, the vector one this processor
// runs and the portable one, against each other and against the speckles
// written one by one; and the grout grown a band of rows at a time.
#include "core/render/Grout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/render/GroutKernels.h"
#include "core/render/Program.h"
#include "support/PictureFiles.h"

namespace vesmar {
namespace {

using rendertest::SolidPicture;

Colour Lifted(int lift) {
  return Rgb(RedOf(GroutColour) + lift, GreenOf(GroutColour) + lift, BlueOf(GroutColour) + lift);
}

// The speckles of pairs margin..lastPair written pixel by pixel over plain
// grout, later writes winning, as the grout is defined.
Bitmap SpeckledByHand(int W, int H, int M, int lastPair, RandomGenerator& random) {
  Bitmap b = SolidPicture(W, H, GroutColour);
  for (int y = M; y <= lastPair; ++y) {
    for (int x = M; x < W - 1 - M; x += random.Random(3) + 2) {
      const int f = random.Random(64) + 32;
      b.SetPixel(x, y, Lifted(f));
      b.SetPixel(x + 1, y, Lifted(f / 2));
      b.SetPixel(x, y + 1, Lifted(f / 2));
    }
  }
  return b;
}

// The first row in 0..rows-1 where the two differ, or "none".
std::string FirstDifferentRow(const Bitmap& a, const Bitmap& b, int rows) {
  for (int y = 0; y < rows; ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.RowBytes()) != 0) {
      return "row " + std::to_string(y);
    }
  }
  return "none";
}

struct Grown {
  Bitmap canvas;
  uint32_t state;
};

Grown GrowWith(const GroutKernels& kernels, int W, int H, int M, uint32_t seed) {
  Grown g{SolidPicture(W, H, Rgb(9, 9, 9)), 0};
  GroutGrower grower(g.canvas, M, seed, kernels);
  EXPECT_TRUE(grower.Grow(H));
  g.state = grower.State();
  return g;
}

struct Form {
  const char* name;
  GroutKernels kernels;
};

const Form Forms[] = {{"fastest", GroutKernels::Fastest()}, {"portable", GroutKernels::Portable()}};

struct SizeCase {
  int width, height, margin;
};

class GroutKernelForms : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GroutKernelForms, GiveTheBytesAndDrawsOfTheSpecklesWrittenOneByOne) {
  const SizeCase c = GetParam();
  for (uint32_t seed : {1u, 0xDEADBEEFu, 0x80000000u}) {
    RandomGenerator byHand(seed);
    const Bitmap expected =
        SpeckledByHand(c.width, c.height, c.margin, c.height - c.margin - 1, byHand);
    for (const Form& form : Forms) {
      const Grown g = GrowWith(form.kernels, c.width, c.height, c.margin, seed);
      EXPECT_EQ(FirstDifferentRow(g.canvas, expected, c.height), "none")
          << form.name << " form, seed " << seed;
      EXPECT_EQ(g.state, byHand.State()) << form.name << " form, seed " << seed;
    }
    EXPECT_EQ(GroutDrawsEnd(c.width, c.height, c.margin, seed), byHand.State());
  }
}

// Widths around the groups of four speckles and the chunks of 64 the vector
// form draws at a time (rows of about width / 3 speckles), odd margins.
INSTANTIATE_TEST_SUITE_P(OddSizes, GroutKernelForms,
                         ::testing::Values(SizeCase{13, 13, 1}, SizeCase{12, 30, 5},
                                           SizeCase{11, 30, 5}, SizeCase{40, 11, 5},
                                           SizeCase{37, 23, 3}, SizeCase{101, 9, 1},
                                           SizeCase{203, 17, 2}, SizeCase{389, 12, 7},
                                           SizeCase{777, 8, 3}, SizeCase{1031, 6, 16}));

// The generator state that makes the n-th draw from it leave `target`: the
// step run backwards, by the multiplier's inverse modulo 2^32.
uint32_t StateBefore(uint32_t target, int n) {
  uint32_t inverse = GeneratorJump::Multiplier;  // Newton: 5 steps give 32 bits
  for (int i = 0; i < 5; ++i) inverse *= 2u - GeneratorJump::Multiplier * inverse;
  uint32_t state = target;
  for (int i = 0; i < n; ++i) state = (state - 1u) * inverse;
  return state;
}

TEST(GroutKernelForms, AgreeWhereAStepOrALiftDrawSitsOnTheEdgeOfItsRange) {
  // Random(3) turns 1 at 0x55555556 and 2 at 0xAAAAAAAB; Random(64) turns at
  // multiples of 2^26.
  const uint32_t edges[] = {0u,          0x55555555u, 0x55555556u, 0xAAAAAAAAu,
                            0xAAAAAAABu, 0x03FFFFFFu, 0x04000000u, 0xFFFFFFFFu};
  // Speckle k draws its lift as draw 2k + 1 and its step as 2k + 2: every
  // lane of the first vectors, and past the first chunk of 64.
  for (int k : {0, 1, 3, 4, 7, 8, 30, 63, 64, 65}) {
    for (int draw : {2 * k + 1, 2 * k + 2}) {
      for (uint32_t edge : edges) {
        const uint32_t seed = StateBefore(edge, draw);
        RandomGenerator check(seed);
        for (int i = 0; i < draw; ++i) check.Random(1);
        ASSERT_EQ(check.State(), edge);
        const Grown fast = GrowWith(GroutKernels::Fastest(), 450, 5, 1, seed);
        const Grown slow = GrowWith(GroutKernels::Portable(), 450, 5, 1, seed);
        EXPECT_EQ(FirstDifferentRow(fast.canvas, slow.canvas, 5), "none")
            << "draw " << draw << " at " << edge;
        EXPECT_EQ(fast.state, slow.state) << "draw " << draw << " at " << edge;
      }
    }
  }
}

TEST(GeneratorJump, IsThatManyDraws) {
  for (uint32_t n : {0u, 1u, 2u, 17u, 128u, 1000u}) {
    RandomGenerator random(12345);
    for (uint32_t i = 0; i < n; ++i) random.Random(1);
    EXPECT_EQ(GeneratorJump::Times(n).From(12345), random.State()) << n << " draws";
  }
}

struct BandCase {
  int width, height, margin, band;
};

class GroutInBands : public ::testing::TestWithParam<BandCase> {};

// After each band the rows made are those the speckles written one by one
// leave after the pairs so far: the last row made has the half-bright pixels
// of the pair above it but not yet the speckles of its own pair.
TEST_P(GroutInBands, LeaveEachRowMadeAsTheWritesInOrderLeaveIt) {
  const BandCase c = GetParam();
  const uint32_t seed = 777;
  for (const Form& form : Forms) {
    Bitmap canvas = SolidPicture(c.width, c.height, Rgb(9, 9, 9));
    GroutGrower grower(canvas, c.margin, seed, form.kernels);
    bool done = false;
    int made = 0;
    while (!done) {
      done = grower.Grow(c.band);
      made = std::min(made + c.band, c.height);
      EXPECT_EQ(grower.RowsLeft(), c.height - made);
      // Rows 0..made-1 come from steps 1..made-1, which lay pairs up to made - 2.
      RandomGenerator byHand(seed);
      const int lastPair = std::min(made - 2, c.height - c.margin - 1);
      const Bitmap expected = SpeckledByHand(c.width, c.height, c.margin, lastPair, byHand);
      ASSERT_EQ(FirstDifferentRow(canvas, expected, made), "none")
          << form.name << " form, " << made << " rows made";
      ASSERT_EQ(grower.State(), byHand.State()) << form.name << " form, " << made << " rows made";
    }
    EXPECT_EQ(made, c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(BandSizes, GroutInBands,
                         ::testing::Values(BandCase{97, 29, 5, 1}, BandCase{97, 29, 5, 2},
                                           BandCase{203, 31, 3, 7}, BandCase{50, 12, 1, 3},
                                           BandCase{64, 20, 9, 4}));

}  // namespace
}  // namespace vesmar
