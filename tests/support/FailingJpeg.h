// A JPEG stream whose header is sound and which fails only once its rows
// are decoded: a start-of-image marker planted in the middle of its scan.
#pragma once

#include <cstdint>
#include <vector>

#include "core/codecs/Jpeg.h"
#include "core/pixels/Bitmap.h"

namespace vesmar::testing {

inline std::vector<uint8_t> FailingJpegBytes(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Rgb(x & 255, y & 255, (x ^ y) & 255));
  }
  std::vector<uint8_t> jpeg = EncodeJpeg(picture, 90);
  size_t sos = 2;
  while (!(jpeg.at(sos) == 0xFF && jpeg.at(sos + 1) == 0xDA)) ++sos;
  const size_t at = sos + (jpeg.size() - sos) / 2;
  jpeg.at(at) = 0xFF;
  jpeg.at(at + 1) = 0xD8;
  return jpeg;
}

}  // namespace vesmar::testing
