// Draws Vesmar's program icon, resources/windows/vesmar.ico: built-in
// picture 1 cut into bevelled 4 x 4 cells, as the preview shows it, at 16,
// 32 and 48 pixels, each a 24-bit image.
//
// To regenerate it after changing the pictures:
//   cmake --build BUILD --target vesmar-make-icon
//   BUILD/resources/generator/vesmar-make-icon resources/windows/vesmar.ico
// then look at it and commit the file.

#include <cstdint>
#include <exception>
#include <iostream>
#include <span>
#include <vector>

#include "EmbeddedPictures.h"
#include "core/app/Preview.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/gfx/Bitmap.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An icon image is a bitmap file without its 14-byte file header, whose
// height counts the colour rows and the transparency mask below them, and
// with that 1-bit mask (all opaque) after the colour rows.
std::vector<uint8_t> IconImage(const vesmar::Bitmap& picture) {
  constexpr size_t kFileHeader = 14;
  std::vector<uint8_t> bmp = vesmar::EncodeBmp(picture);
  std::vector<uint8_t> image(bmp.begin() + kFileHeader, bmp.end());
  const uint32_t maskRow = (static_cast<uint32_t>(picture.Width()) + 31) / 32 * 4;
  const uint32_t colourBytes = static_cast<uint32_t>(image.size()) - 40;
  Patch32(image, 8, static_cast<uint32_t>(picture.Height()) * 2);
  Patch32(image, 20, colourBytes + maskRow * static_cast<uint32_t>(picture.Height()));
  image.resize(image.size() + maskRow * static_cast<size_t>(picture.Height()), 0);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vesmar-make-icon OUTPUT.ico\n";
    return 2;
  }
  try {
    const std::span<const uint8_t> jpeg = vesmar::EmbeddedPicture(1);
    const vesmar::Bitmap source = vesmar::DecodeJpeg(jpeg, "built-in picture 1");
    std::vector<std::vector<uint8_t>> images;
    std::vector<int> sides = {16, 32, 48};
    for (int side : sides) {
      vesmar::Bitmap icon(side, side);
      icon.GetCanvas().StretchDraw(vesmar::Rect{0, 0, side, side}, source);
      vesmar::BevelCells(icon);
      images.push_back(IconImage(icon));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon
    Put16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
      out.push_back(static_cast<uint8_t>(sides[i]));
      out.push_back(static_cast<uint8_t>(sides[i]));
      out.push_back(0);  // no palette
      out.push_back(0);
      Put16(out, 1);   // planes
      Put16(out, 24);  // bits per pixel
      Put32(out, static_cast<uint32_t>(images[i].size()));
      Put32(out, offset);
      offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    vesmar::WriteFileBytes(argv[1], out);
  } catch (const std::exception& e) {
    std::cerr << "vesmar-make-icon: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
