#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vesmar {
namespace {

// The step and the range mapping written out independently of the class.
uint32_t Step(uint32_t s) { return static_cast<uint32_t>(uint64_t{s} * 134775813u + 1u); }

TEST(RandomGenerator, FirstValuesFollowTheLinearCongruentialStep) {
  RandomGenerator rng(12345);
  uint32_t s = 12345;
  for (int i = 0; i < 20; ++i) {
    s = Step(s);
    const int32_t n = 1 + i * 37;
    const auto expected = static_cast<int32_t>((uint64_t{s} * static_cast<uint32_t>(n)) >> 32);
    EXPECT_EQ(rng.Random(n), expected) << "draw " << i;
    EXPECT_EQ(rng.State(), s);
  }
}

TEST(RandomGenerator, KnownSeedGivesKnownValues) {
  // Seed 0: the state runs 1, 134775814, ... so Random(100) yields the high
  // word of state*100.
  RandomGenerator rng(0);
  EXPECT_EQ(rng.Random(100), 0);  // state 1
  EXPECT_EQ(rng.State(), 1u);
  EXPECT_EQ(rng.Random(100), 3);  // state 134775814: 13477581400 >> 32 = 3
  EXPECT_EQ(rng.State(), 134775814u);
}

TEST(RandomGenerator, ZeroRangeYieldsZeroButStillAdvances) {
  RandomGenerator rng(7);
  EXPECT_EQ(rng.Random(0), 0);
  EXPECT_EQ(rng.State(), Step(7));
}

TEST(RandomGenerator, ValuesStayInRange) {
  RandomGenerator rng(99);
  for (int n : {1, 2, 3, 5, 64, 360, 1000000}) {
    for (int i = 0; i < 2000; ++i) {
      int v = rng.Random(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
    }
  }
}

TEST(RandomGenerator, SeedingMakesSequencesReproducible) {
  RandomGenerator a(42), b(1);
  b.Seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Random(1000), b.Random(1000));
}

// Block draws: for every length around the interleaving width, the states
// one by one, and the generator left where the single draws leave it.
TEST(RandomGenerator, NextStatesAreTheStatesOfSingleDraws) {
  for (size_t n = 0; n <= 40; ++n) {
    RandomGenerator block(0xdeadbeefu + static_cast<uint32_t>(n));
    RandomGenerator single(block.State());
    std::vector<uint32_t> states(n);
    block.NextStates(states);
    for (size_t k = 0; k < n; ++k) {
      const int32_t value = single.Random(1000);
      ASSERT_EQ(states[k], single.State()) << "length " << n << ", draw " << k;
      EXPECT_EQ(RandomGenerator::Scale(states[k], 1000), value);
    }
    EXPECT_EQ(block.State(), single.State()) << "length " << n;
  }
}

}  // namespace
}  // namespace vesmar
