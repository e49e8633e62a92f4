#include "platform/linux/PixelCopy.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace vesmar {

namespace {

unsigned long Scale(unsigned long mask, uint8_t value) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long v =
      bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (v << shift) & mask;
}

// One row of blue, green, red bytes as 0x00RRGGBB words. On a little-endian
// machine four pixels are read as three words and rearranged with shifts,
// which is about twice as fast as assembling every pixel from its bytes.
void RowToXrgb32(const uint8_t* from, uint32_t* to, int count) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 4 <= count; x += 4, from += 12) {
      uint32_t a = 0;
      uint32_t b = 0;
      uint32_t c = 0;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + 4, 4);
      std::memcpy(&c, from + 8, 4);
      to[x] = a & 0xFFFFFF;
      to[x + 1] = (a >> 24) | ((b & 0xFFFF) << 8);
      to[x + 2] = (b >> 16) | ((c & 0xFF) << 16);
      to[x + 3] = c >> 8;
    }
  }
  for (; x < count; ++x, from += 3) {
    to[x] = static_cast<uint32_t>(from[0]) | static_cast<uint32_t>(from[1]) << 8 |
            static_cast<uint32_t>(from[2]) << 16;
  }
}

// Whether the image holds native-endian 0x00RRGGBB words.
bool IsXrgb32(const XImage& image) {
  const int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return image.bits_per_pixel == 32 && image.byte_order == native && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

}  // namespace

unsigned long PackPixel(const PixelMasks& masks, uint8_t red, uint8_t green, uint8_t blue) {
  return Scale(masks.Red, red) | Scale(masks.Green, green) | Scale(masks.Blue, blue);
}

void CopyToXrgb32(const Bitmap& source, const Rect& area, uint8_t* target, int stride) {
  const Rect r = Intersect(area, source.Bounds());
  for (int y = r.Top; y < r.Bottom; ++y) {
    RowToXrgb32(source.ScanLine(y) + 3 * r.Left,
                reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride) + r.Left,
                r.Width());
  }
}

void CopyToImage(const Bitmap& source, const Rect& area, XImage& image, Point at) {
  if (IsXrgb32(image)) {
    for (int y = 0; y < area.Height(); ++y) {
      uint8_t* row = reinterpret_cast<uint8_t*>(image.data) +
                     static_cast<size_t>(at.Y + y) * image.bytes_per_line;
      RowToXrgb32(source.ScanLine(area.Top + y) + 3 * area.Left,
                  reinterpret_cast<uint32_t*>(row) + at.X, area.Width());
    }
    return;
  }
  // Any other layout (16-bit colour, another byte order): slower, and rare.
  const PixelMasks masks{image.red_mask, image.green_mask, image.blue_mask};
  for (int y = 0; y < area.Height(); ++y) {
    const uint8_t* p = source.ScanLine(area.Top + y) + 3 * area.Left;
    for (int x = 0; x < area.Width(); ++x, p += 3) {
      XPutPixel(&image, at.X + x, at.Y + y, PackPixel(masks, p[2], p[1], p[0]));
    }
  }
}

}  // namespace vesmar
