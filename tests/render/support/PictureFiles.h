// Small pictures and picture files for the renderer tests: bitmaps whose
// pixels tell where they came from, and BMP, JPEG and PNG files written
// with our own encoders into a test's TempFolder (sub-folders made as needed).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/pixels/Bitmap.h"
#include "core/png/Png.h"
#include "support/TempFolder.h"

namespace vesmar::rendertest {

// A test's private folder; `dir / name` gives a path in it, and the writers
// below make any sub-folders that path passes through.
using TempDir = TempFolder;

inline Bitmap SolidPicture(int width, int height, Colour colour) {
  Bitmap b(width, height);
  FillBitmap(b, colour);
  return b;
}

// Every pixel's colour depends on its position, so that a sample or a copy
// from the wrong place shows.
inline Colour PositionColour(int x, int y) {
  return Rgb((x * 7 + y) & 0xFF, (y * 11 + 3 * x) & 0xFF, (x * y + 5) & 0xFF);
}
inline Bitmap PositionPicture(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, PositionColour(x, y));
  }
  return b;
}

// Writes the bytes to `name` inside the folder and gives the full path.
inline std::string WriteBytes(const TempFolder& dir, const std::string& name,
                              std::span<const uint8_t> bytes) {
  std::string path = dir / name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileBytes(path, bytes);
  return path;
}
inline std::string WriteBytes(const TempFolder& dir, const std::string& name,
                              std::string_view text) {
  return WriteBytes(
      dir, name,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
inline std::string WriteBmp(const TempFolder& dir, const std::string& name, const Bitmap& picture) {
  return WriteBytes(dir, name, EncodeBmp(picture));
}
inline std::string WriteJpeg(const TempFolder& dir, const std::string& name,
                             const Bitmap& picture) {
  return WriteBytes(dir, name, EncodeJpeg(picture, 95));
}
inline std::string WritePng(const TempFolder& dir, const std::string& name, const Bitmap& picture) {
  return WriteBytes(dir, name, EncodePng(picture));
}

// Bytes that no decoder takes for a picture.
inline constexpr const char* DamagedPictureBytes = "BM this is not a picture at all, only text";

}  // namespace vesmar::rendertest
