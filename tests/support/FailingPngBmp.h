// A PNG and a bitmap whose headers are sound and which fail only part-way
// through their rows: the PNG is cut short, the bitmap's run-length data
// holds a run past the end of a row below its middle.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/png/Png.h"

namespace vesmar::testing {

// Noise, which deflate cannot pack, so that the cut comes after the first
// rows' data.
inline std::vector<uint8_t> FailingPngBytes(int width, int height) {
  Bitmap picture(width, height);
  uint32_t seed = 77;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (size_t i = 0; i < picture.RowBytes(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<uint8_t>(seed >> 24);
    }
  }
  std::vector<uint8_t> png = EncodePng(picture);
  png.resize(png.size() * 3 / 5);
  return png;
}

// An 8-bit run-length bitmap of `width` (at most 255) by `height` pixels,
// bottom-up, of a grey ramp palette; each row one run, until the row at two
// thirds of the height, whose run is a pixel too long.
inline std::vector<uint8_t> FailingRleBmpBytes(int width, int height) {
  std::vector<uint8_t> data;
  for (int y = 0; y < height * 2 / 3; ++y) {
    data.insert(data.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(y), 0, 0});
  }
  data.insert(data.end(), {static_cast<uint8_t>(width + 1), 9, 0, 1});
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> b = {'B', 'M'};
  for (const uint32_t field : {offset + static_cast<uint32_t>(data.size()), 0u, offset, 40u,
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) {
    for (int k = 0; k < 32; k += 8) b.push_back(static_cast<uint8_t>(field >> k));
  }
  b.insert(b.end(), {1, 0, 8, 0});  // one plane, 8 bits a pixel
  for (const uint32_t field : {1u, static_cast<uint32_t>(data.size()), 3780u, 3780u, 256u, 0u}) {
    for (int k = 0; k < 32; k += 8) b.push_back(static_cast<uint8_t>(field >> k));
  }
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    b.insert(b.end(), {v, v, v, 0});
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace vesmar::testing
