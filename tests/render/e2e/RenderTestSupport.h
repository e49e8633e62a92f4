// Helpers for the headless run and vesmar-render tests: coloured pictures
// made by the test, PNG files read back, and what a person would call grout
// or a colour close to another. Folders and whole-file reads and writes come
// from the settings tests' support.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Colour.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/settings/MemoryProfileStore.h"
#include "settings/SettingsTestSupport.h"  // TempFolder, ReadText, WriteText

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
  const std::string path = dir / name;
  WriteFileBytes(path, EncodeBmp(b));
  return path;
}

inline std::string WriteSolidBmp(const TempFolder& dir, const std::string& name, Colour colour) {
  Bitmap b(40, 30);
  FillBitmap(b, colour);
  const std::string path = dir / name;
  WriteFileBytes(path, EncodeBmp(b));
  return path;
}

// Grout and its speckles: red 16 above green, green 16 above blue.
inline bool IsGrout(Colour c) {
  return RedOf(c) - GreenOf(c) == 16 && GreenOf(c) - BlueOf(c) == 16 && RedOf(c) >= 144 &&
         RedOf(c) <= 239;
}

inline bool Near(Colour a, Colour b, int tolerance) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
         std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// A settings file held in memory.
inline std::unique_ptr<ProfileStore> SettingsFile(const std::string& body = {}) {
  return std::make_unique<MemoryProfileStore>("[Vesmar]\n" + body);
}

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

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.RowBytes(), b.ScanLine(y))) return false;
  }
  return true;
}

}  // namespace vesmar::headlesstest
