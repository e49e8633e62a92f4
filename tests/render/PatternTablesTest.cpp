#include "core/render/PatternTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace vesmar {
namespace {

// The tables give exactly what the expressions give, asked in any order,
// again and again, and for negative arguments too.
TEST(PatternTables, AnglesAreTheExpressionsExactly) {
  PatternTables t;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t k = 1200; k >= -3; k -= 7) {
      const Real half = static_cast<Real>(k) * Pi / 360.0L;
      const Real between = static_cast<Real>(k) * Pi / 720.0L;
      ASSERT_EQ(t.SinHalfDegrees(k), std::sin(half)) << k;
      ASSERT_EQ(t.CosHalfDegrees(k), std::cos(half)) << k;
      ASSERT_EQ(t.SinBetween(k), std::sin(between)) << k;
      ASSERT_EQ(t.CosBetween(k), std::cos(between)) << k;
    }
  }
}

TEST(PatternTables, WaveSineFollowsThePeriod) {
  PatternTables t;
  for (int32_t period : {64, 127, 64}) {
    for (int32_t x = -40; x < 2000; x += 13) {
      ASSERT_EQ(t.WaveSin(x, period), std::sin(static_cast<Real>(x) / static_cast<Real>(period)))
          << "x " << x << ", period " << period;
    }
  }
}

}  // namespace
}  // namespace vesmar
