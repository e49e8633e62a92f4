// PNG files read back into bitmaps, through libpng itself rather than
// anything of ours, so that a test sees what any viewer would.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"

namespace vesmar {

// The pixels of a PNG file, or an empty bitmap when it cannot be read.
inline Bitmap ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return Bitmap();
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return Bitmap();
  }
  Bitmap b(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < b.Height(); ++y) {
    std::copy_n(pixels.data() + static_cast<size_t>(y) * b.RowBytes(), b.RowBytes(), b.ScanLine(y));
  }
  return b;
}

}  // namespace vesmar
