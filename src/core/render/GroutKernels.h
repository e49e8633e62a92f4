// The two inner loops of the grout: laying one row pair's speckles as lift
// bytes (one a pixel, the amount each channel rises above the grout colour),
// and painting a row of pixels from those of the two pairs that reach it.
// Each has a portable form and, where the processor running has the
// instructions, a vector form that gives the same bytes and draws.
#pragma once

#include <cstdint>

namespace vesmar {

// The generator's step taken n times at once: state * mul + add.
struct GeneratorJump {
  static constexpr uint32_t Multiplier = 134775813u;  // that of RandomGenerator

  uint32_t mul = 1;
  uint32_t add = 0;

  static constexpr GeneratorJump Times(uint32_t n) {
    // Square-and-multiply over the affine step; its powers commute.
    GeneratorJump result;
    GeneratorJump power{Multiplier, 1u};
    for (; n != 0; n >>= 1) {
      if (n & 1u) result = {result.mul * power.mul, result.add * power.mul + power.add};
      power = {power.mul * power.mul, power.add * power.mul + power.add};
    }
    return result;
  }
  constexpr uint32_t From(uint32_t state) const { return state * mul + add; }
};

struct GroutKernels {
  // Room a lift row needs past the canvas width: the vector form writes
  // zeros up to this far beyond the speckles' end.
  static constexpr int Slack = 32;
  // The mark of a bright lift in a row of lifts; the lifts stay below it.
  static constexpr uint8_t Bright = 0x80;

  // One row pair's speckles from x = from while x < end, drawing from
  // `state`: Random(64) for the lift f = 32..95, then Random(3) + 2 for the
  // step to the next. Writes pixels from..end of the pair's upper row of
  // lifts: f marked Bright at a speckle, f / 2 right of it, 0 elsewhere (the
  // lower row's half-bright lifts are those right of the marks). Writes
  // nothing when `lifts` is null. Returns the state after the pair's draws.
  using LayFn = uint32_t (*)(uint32_t state, int from, int end, uint8_t* lifts);
  // Writes `width` pixels of grout, every channel of pixel x raised by its
  // lift: that of `lifts`, the row's own pair, where it set one, else the
  // lower half-bright one of `above`, the pair above.
  using PaintFn = void (*)(const uint8_t* lifts, const uint8_t* above, int width, uint8_t* row);

  LayFn lay;
  PaintFn paint;

  static GroutKernels Portable();
  // The fastest forms the processor running has, chosen once.
  static const GroutKernels& Fastest();
};

}  // namespace vesmar
