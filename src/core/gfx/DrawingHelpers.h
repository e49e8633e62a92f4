// Small drawing helpers shared by the renderer, the picture source and the
// screenshot. They keep no state between calls.
#pragma once

#include <string_view>

#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

// Draws the text letter by letter spread over `width` pixels from x, the top
// of the text at y. Changes none of the canvas's settings.
void TextOutSpaced(int x, int y, std::string_view text, int width, Canvas& canvas);

// The square root of a*a + b*b.
double Hypot(double a, double b);

// lo when value < lo; otherwise hi when value > hi; otherwise value.
// The lower bound is tested first.
int Clamp(int value, int lo, int hi);

// Fills the whole bitmap with the colour.
void FillBitmap(Bitmap& bitmap, Colour colour);

// A new 24-bit bitmap of the given size; the caller owns it.
Bitmap NewBitmap24(int width, int height);

// Copies the rectangle of `source` with top-left (x, y) and the bitmap's size
// into the whole bitmap, pixel for pixel.
void CopyCanvasToBitmap(Bitmap& bitmap, int x, int y, const Bitmap& source);

}  // namespace vesmar
