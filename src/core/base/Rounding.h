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
// round to nearest, takes halves to even. rint rounds so, and the compiler
// keeps it inline, where lrint is a library call (it may have to report an
// overflow). The whole number it gives passes exactly through double, whose
// truncating conversion needs no switch of the x87 control word as a cast
// from long double does. The geometry's values lie far inside int32_t.
inline int32_t Round(Real value) {
  return static_cast<int32_t>(static_cast<double>(std::rint(value)));
}

}  // namespace vesmar
