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
// The core never changes the floating-point rounding mode, and its default,
// round to nearest, takes halves to even: lrint rounds so in one conversion,
// with no switch of the x87 control word as floor and a truncating cast need.
inline int32_t Round(Real value) { return static_cast<int32_t>(std::lrint(value)); }

}  // namespace vesmar
