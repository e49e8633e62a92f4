// The grout texture of the work canvas: the base colour, then bright
// speckles with half-bright pixels right of and below them, over the band
// that the screen shows. It can be grown a band of rows at a time, and the
// random draws it makes can be taken apart from the writing, so that a
// picture change takes the draws when the picture is finished and writes the
// rows when its pause ends.
#pragma once

#include <cstdint>

#include <vector>

#include "core/base/Random.h"
#include "core/pixels/Bitmap.h"
#include "core/render/GroutKernels.h"

namespace vesmar {

// Repaints the whole canvas with grout, drawing from `random`.
void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random);

// The generator's state after GrowGrout's draws on a canvas of this size,
// from `state`, without writing anything.
uint32_t GroutDrawsEnd(int width, int height, int margin, uint32_t state);

// GrowGrout a band of rows at a time, from the generator state `state`; the
// canvas must keep its size meanwhile (a canvas resized under it ends the
// growing, unfinished). Between calls the rows made are as the plain colour
// then the speckles, in order, leave them; the last row made lacks the
// speckles of the pair it starts.
class GroutGrower {
 public:
  GroutGrower(Bitmap& workCanvas, int margin, uint32_t state,
              const GroutKernels& kernels = GroutKernels::Fastest());

  // Makes up to `rows` more rows; true once the canvas is complete.
  bool Grow(int rows);
  int RowsLeft() const;
  // The generator state after the draws made so far.
  uint32_t State() const { return state_; }

 private:
  bool Unchanged() const;
  // Whether the speckles reach row y: such rows are painted from lifts.
  bool Reached(int y) const;
  // Lift rows: 0 stays zero, 1 + (y & 1) holds pair y's, kept until the row
  // below it is painted.
  uint8_t* Lifts(int which) { return lifts_.data() + static_cast<size_t>(which) * liftStride_; }
  uint8_t* PairLifts(int pair) { return Lifts(1 + (pair & 1)); }

  Bitmap& canvas_;
  int width_;
  int height_;
  int margin_;
  GroutKernels kernels_;
  uint32_t state_;
  size_t liftStride_;
  std::vector<uint8_t> lifts_;
  int row_ = 0;  // the next row to make
};

}  // namespace vesmar
