// The grout texture of the work canvas: the base colour, then bright
// speckles with half-bright pixels right of and below them, over the band
// that the screen shows. It can be grown a band of rows at a time, and the
// random draws it makes can be taken apart from the writing, so that a
// picture change takes the draws at once and spreads the rows over its pause.
#pragma once

#include <cstdint>

#include "core/base/Random.h"
#include "core/gfx/Bitmap.h"

namespace vesmar {

// Repaints the whole canvas with grout, drawing from `random`.
void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random);

// The generator's state after GrowGrout's draws on a canvas of this size,
// from `state`, without writing anything.
uint32_t GroutDrawsEnd(int width, int height, int margin, uint32_t state);

// GrowGrout a band of rows at a time, from the generator state `state`; the
// canvas must keep its size meanwhile (a canvas resized under it ends the
// growing, unfinished).
class GroutGrower {
 public:
  GroutGrower(Bitmap& workCanvas, int margin, uint32_t state);

  // Makes up to `rows` more rows; true once the canvas is complete.
  bool Grow(int rows);
  int RowsLeft() const;
  // The generator state after the draws made so far.
  uint32_t State() const { return state_; }

 private:
  bool Unchanged() const;

  Bitmap& canvas_;
  int width_;
  int height_;
  int margin_;
  uint32_t state_;
  int row_ = 0;  // the next row to make
};

}  // namespace vesmar
