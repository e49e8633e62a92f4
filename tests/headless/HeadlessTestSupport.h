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
#include "core/gfx/Bitmap.h"
#include "core/gfx/Colour.h"
#include "core/gfx/DrawingHelpers.h"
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

// A settings file held in memory.
inline std::unique_ptr<ProfileStore> SettingsFile(const std::string& body = {}) {
  return std::make_unique<MemoryProfileStore>("[Vesmar]\n" + body);
}

}  // namespace vesmar::headlesstest
