// A PNG read as RGBA by libpng's own reader, independent of the writer
// under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <png.h>

namespace vesmar::pngtest {

struct Rgba {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // red, green, blue, alpha; rows from the top
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 4];
  }
  uint8_t AlphaAt(int x, int y) const { return At(x, y)[3]; }
};

inline Rgba ReadRgbaPng(const uint8_t* bytes, size_t size) {
  Rgba out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return out;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return out;
}

}  // namespace vesmar::pngtest
