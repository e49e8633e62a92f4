// Copying rectangles of the core's 24-bit bitmaps into the pixel formats of
// the X server: 32-bit words with red, green and blue in bits 16, 8 and 0
// (the common true-colour visual, and cairo's RGB24 surfaces), or any other
// true-colour layout of an XImage through its channel masks.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "core/pixels/Bitmap.h"

namespace vesmar {

// The channels of a true-colour pixel value.
struct PixelMasks {
  unsigned long Red = 0xFF0000;
  unsigned long Green = 0x00FF00;
  unsigned long Blue = 0x0000FF;
};

// The pixel value of a colour under `masks`: each 8-bit channel scaled to
// the width of its mask.
unsigned long PackPixel(const PixelMasks& masks, uint8_t red, uint8_t green, uint8_t blue);

// Copies `area` of `source` (clipped to it) into `target`, a buffer of
// native-endian 32-bit 0x00RRGGBB words, `stride` bytes per row, at the same
// position.
void CopyToXrgb32(const Bitmap& source, const Rect& area, uint8_t* target, int stride);

// Copies `area` of `source` (which must lie inside it) into `image` with its
// top-left corner at `at` (the copy must fit the image), in the image's own
// pixel format.
void CopyToImage(const Bitmap& source, const Rect& area, XImage& image, Point at);

}  // namespace vesmar
