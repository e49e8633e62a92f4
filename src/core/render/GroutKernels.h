// The two inner loops of the grout: laying one row pair's speckles as lift
// bytes (one a pixel, the amount each channel rises above the grout colour),
// and painting a row of pixels from them. Each has a portable form and, where
// the processor running has the instructions, a vector form that gives the
// same bytes and draws.
#pragma once

#include <cstdint>

namespace vesmar {

// The generator's step taken n times at once: state * mul + add.
struct GeneratorJump {
  static constexpr uint32_t Multiplier = 134775813u;  // that of RandomGenerator

  uint32_t mul = 1;
  uint32_t add = 0;

  static GeneratorJump Times(uint32_t n);
  uint32_t From(uint32_t state) const { return state * mul + add; }
};

struct GroutKernels {
  // Room a lift row needs past the canvas width: the vector form writes
  // zeros up to this far beyond the speckles' end.
  static constexpr int Slack = 32;

  // One row pair's speckles from x = from while x < end, drawing from
  // `state`: Random(64) for the lift f = 32..95, then Random(3) + 2 for the
  // step to the next. Writes pixels from..end of the pair's own lifts, f at
  // a speckle and f / 2 right of it in `upper`, f / 2 at a speckle in
  // `lower`, and 0 elsewhere; writes nothing at all when both are null.
  // Returns the state after the pair's draws.
  using LayFn = uint32_t (*)(uint32_t state, int from, int end, uint8_t* upper, uint8_t* lower);
  // Writes `width` pixels of grout, every channel of pixel x raised by its
  // lift: upper[x] where the pair the row starts set one, else lower[x], left
  // by the pair above.
  using PaintFn = void (*)(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* row);

  LayFn lay;
  PaintFn paint;

  static GroutKernels Portable();
  // The fastest forms the processor running has, chosen once.
  static const GroutKernels& Fastest();
};

}  // namespace vesmar
