// Number conventions shared by the whole core: rounding to nearest with
// halves to even, and the extended-precision real type of the tile geometry.
#pragma once

#include <cmath>
#include <cstdint>

namespace vesmar {

// The tile geometry computes in extended precision (80-bit on x86).
using Real = long double;

// pi to the full mantissa of Real.
inline constexpr Real Pi = 3.141592653589793238462643383279502884L;

// Nearest integer, halves to the even neighbour (banker's rounding).
inline int32_t Round(Real value) {
  Real r = std::floor(value);
  Real diff = value - r;
  if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0.0L)) {
    r += 1.0L;
  }
  return static_cast<int32_t>(r);
}

}  // namespace vesmar
