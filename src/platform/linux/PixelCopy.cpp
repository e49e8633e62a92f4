#include "platform/linux/PixelCopy.h"

#include <bit>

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

}  // namespace

unsigned long PackPixel(const PixelMasks& masks, uint8_t red, uint8_t green, uint8_t blue) {
  return Scale(masks.Red, red) | Scale(masks.Green, green) | Scale(masks.Blue, blue);
}

void CopyToXrgb32(const Bitmap& source, const Rect& area, uint8_t* target, int stride) {
  const Rect r = Intersect(area, source.Bounds());
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* from = source.ScanLine(y) + 3 * r.Left;
    auto* to = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride) + r.Left;
    for (int x = 0; x < r.Width(); ++x, from += 3) {
      to[x] = static_cast<uint32_t>(from[0]) | static_cast<uint32_t>(from[1]) << 8 |
              static_cast<uint32_t>(from[2]) << 16;
    }
  }
}

}  // namespace vesmar
