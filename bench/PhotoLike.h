// A camera-sized test picture for the benchmarks.
#pragma once

#include <cstdint>

#include "core/pixels/Bitmap.h"

namespace vesmar {

// Smooth ramps with a fine texture, so that the entropy-coded data is about
// as dense as a photograph's rather than a flat colour's.
inline Bitmap PhotoLike(int w, int h) {
  Bitmap b(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28);  // 0..15
      uint8_t* p = row + PixelBytes * x;
      p[0] = static_cast<uint8_t>((x * 255 / w + grain) & 0xFF);
      p[1] = static_cast<uint8_t>((y * 255 / h + grain) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) * 127 / (w + h) + 64 + grain) & 0xFF);
    }
  }
  return b;
}

}  // namespace vesmar
