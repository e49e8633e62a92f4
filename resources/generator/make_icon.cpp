// Draws Vesmar's program icons: built-in picture 1 cut into bevelled cells,
// as the preview shows it, on a square with rounded, smoothly transparent
// corners.
//   - resources/windows/vesmar.ico: 16, 24, 32, 48 px as 32-bit images with
//     alpha, 256 px as a PNG inside the icon;
//   - data/icons/hicolor/SIZExSIZE/apps/vesmar.png: the hicolor sizes 16 to
//     256 as PNGs with alpha.
// Up to 64 px the cells are the preview's 4 x 4 pixels; larger icons are the
// 64 px mosaic with each pixel grown into a square, so the cells stay
// tiles and do not turn into grain.
//
// To regenerate them after changing the pictures:
//   cmake --build BUILD --target vesmar-make-icon
//   BUILD/resources/generator/vesmar-make-icon resources/windows/vesmar.ico data/icons/hicolor
// then look at them and commit the files.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "EmbeddedPictures.h"
#include "core/app/Preview.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"
#include "core/png/Png.h"

namespace {

constexpr int kWindowsSides[] = {16, 24, 32, 48, 256};
constexpr int kHicolorSides[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kLargestCellSide = 64;  // larger icons grow this one

struct Icon {
  vesmar::Bitmap pixels;
  std::vector<uint8_t> alpha;  // one byte per pixel, rows from the top
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The opacity of a square of `side` pixels with corners rounded by a
// quarter circle of a sixth of its side: each pixel's share inside the
// shape, from 8 x 8 samples.
std::vector<uint8_t> RoundedSquare(int side) {
  constexpr int kSamples = 8;
  const double radius = side / 6.0;
  std::vector<uint8_t> alpha(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples;
          const double py = y + (sy + 0.5) / kSamples;
          // The distance beyond the inner square whose corners are the arcs' centres.
          const double dx = std::max({radius - px, px - (side - radius), 0.0});
          const double dy = std::max({radius - py, py - (side - radius), 0.0});
          if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
      }
      alpha[static_cast<size_t>(y) * side + x] =
          static_cast<uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return alpha;
}

vesmar::Bitmap Mosaic(const vesmar::Bitmap& source, int side) {
  vesmar::Bitmap mosaic(side, side);
  vesmar::Canvas(mosaic).StretchDraw(vesmar::Rect{0, 0, side, side}, source);
  vesmar::BevelCells(mosaic);
  return mosaic;
}

Icon DrawIcon(const vesmar::Bitmap& source, int side) {
  Icon icon{vesmar::Bitmap(side, side), RoundedSquare(side)};
  if (side <= kLargestCellSide) {
    icon.pixels = Mosaic(source, side);
  } else {
    const vesmar::Bitmap small = Mosaic(source, kLargestCellSide);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        icon.pixels.SetPixel(
            x, y, small.GetPixel(x * kLargestCellSide / side, y * kLargestCellSide / side));
      }
    }
  }
  return icon;
}

// An icon image of up to 255 px: a bitmap without its file header, 32 bits
// per pixel with the opacity as the fourth byte, rows from the bottom, whose
// height counts the colour rows and the 1-bit mask below them (set where the
// image is clear, for the systems that draw with the mask alone).
std::vector<uint8_t> IconImage(const Icon& icon) {
  const int side = icon.pixels.Width();
  const uint32_t maskRow = (static_cast<uint32_t>(side) + 31) / 32 * 4;
  const uint32_t colourBytes = 4 * static_cast<uint32_t>(side) * static_cast<uint32_t>(side);
  std::vector<uint8_t> image;
  Put32(image, 40);  // the header's size
  Put32(image, static_cast<uint32_t>(side));
  Put32(image, static_cast<uint32_t>(side) * 2);
  Put16(image, 1);   // planes
  Put16(image, 32);  // bits per pixel
  Put32(image, 0);   // not compressed
  Put32(image, colourBytes + maskRow * static_cast<uint32_t>(side));
  for (int i = 0; i < 4; ++i) Put32(image, 0);  // resolution, palette
  for (int y = side - 1; y >= 0; --y) {
    const uint8_t* row = icon.pixels.ScanLine(y);
    for (int x = 0; x < side; ++x) {
      image.insert(image.end(), row + vesmar::PixelBytes * x,
                   row + vesmar::PixelBytes * (x + 1));  // blue, green, red
      image.push_back(icon.alpha[static_cast<size_t>(y) * side + x]);
    }
  }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<uint8_t> mask(maskRow, 0);
    for (int x = 0; x < side; ++x) {
      if (icon.alpha[static_cast<size_t>(y) * side + x] == 0) {
        mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    image.insert(image.end(), mask.begin(), mask.end());
  }
  return image;
}

std::vector<uint8_t> IconFile(const vesmar::Bitmap& source) {
  std::vector<std::vector<uint8_t>> images;
  for (int side : kWindowsSides) {
    const Icon icon = DrawIcon(source, side);
    // Windows takes the largest image as a PNG, which keeps the file small.
    images.push_back(side >= 256 ? vesmar::EncodePng(icon.pixels, icon.alpha) : IconImage(icon));
  }
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int side = kWindowsSides[i];
    out.push_back(static_cast<uint8_t>(side >= 256 ? 0 : side));  // 0 stands for 256
    out.push_back(static_cast<uint8_t>(side >= 256 ? 0 : side));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vesmar-make-icon OUTPUT.ico HICOLOR-FOLDER\n";
    return 2;
  }
  try {
    const std::span<const uint8_t> jpeg = vesmar::EmbeddedPicture(1);
    const vesmar::Bitmap source = vesmar::DecodeJpeg(jpeg, "built-in picture 1");
    vesmar::WriteFileBytes(argv[1], IconFile(source));
    for (int side : kHicolorSides) {
      const std::string size = std::to_string(side) + "x" + std::to_string(side);
      const std::filesystem::path folder = std::filesystem::path(argv[2]) / size / "apps";
      std::filesystem::create_directories(folder);
      const Icon icon = DrawIcon(source, side);
      vesmar::WriteFileBytes((folder / "vesmar.png").string(),
                             vesmar::EncodePng(icon.pixels, icon.alpha));
    }
  } catch (const std::exception& e) {
    std::cerr << "vesmar-make-icon: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
