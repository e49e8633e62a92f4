// Helpers for the headless run and vesmar-render tests: coloured pictures
// made by the test and settings files held in memory. Folders, text and PNG
// files and pixel comparisons come from tests/support.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/settings/MemoryProfileStore.h"
#include "support/PixelCompare.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"
#include "support/TextFiles.h"

namespace vesmar::headlesstest {

// The folder itself, ending in a separator.
inline std::string Root(const TempFolder& dir) { return dir.Path().string() + "/"; }

// Quadrant colours far from the grout (whose blue is always 112 or more
// while its red exceeds it by 32) and from each other.
inline constexpr Colour TopLeftColour = Rgb(210, 30, 30);
inline constexpr Colour TopRightColour = Rgb(30, 190, 50);
inline constexpr Colour BottomLeftColour = Rgb(40, 50, 220);
inline constexpr Colour BottomRightColour = Rgb(230, 220, 40);

inline Colour QuadrantColour(int x, int y, int width, int height) {
  const bool right = 2 * x >= width;
  const bool bottom = 2 * y >= height;
  return bottom ? (right ? BottomRightColour : BottomLeftColour)
                : (right ? TopRightColour : TopLeftColour);
}

// A 64 x 48 picture (already 4:3, so framing adds nothing) in four coloured
// quadrants, written as a BMP file; returns its path.
inline std::string WriteQuadrantBmp(const TempFolder& dir, const std::string& name) {
  Bitmap b(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) b.SetPixel(x, y, QuadrantColour(x, y, 64, 48));
  }
  std::string path = dir / name;
  WriteFileBytes(path, EncodeBmp(b));
  return path;
}

inline std::string WriteSolidBmp(const TempFolder& dir, const std::string& name, Colour colour) {
  Bitmap b(40, 30);
  FillBitmap(b, colour);
  std::string path = dir / name;
  WriteFileBytes(path, EncodeBmp(b));
  return path;
}

// A bitmap of `width` x `height` pixels in one byte of RLE8 data: the end
// of the bitmap at once, every pixel palette entry 0.
inline std::vector<uint8_t> EmptyRle8Bitmap(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes(14 + 40 + 4 + 2, 0);
  const auto put = [&](size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<uint32_t>(bytes.size()), 4);
  put(10, 14 + 40 + 4, 4);  // the pixel data after one palette entry
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);    // planes
  put(28, 8, 2);    // bits per pixel
  put(30, 1, 4);    // BI_RLE8
  put(34, 2, 4);    // the data's size
  put(46, 1, 4);    // palette entries
  bytes[54] = 200;  // entry 0: blue 200
  bytes[58] = 0;    // escape: end of bitmap
  bytes[59] = 1;
  return bytes;
}

// A settings file held in memory.
inline std::unique_ptr<ProfileStore> SettingsFile(const std::string& body = {}) {
  return std::make_unique<MemoryProfileStore>("[Vesmar]\n" + body);
}

}  // namespace vesmar::headlesstest
