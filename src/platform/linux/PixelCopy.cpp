#include "platform/linux/PixelCopy.h"

#include <X11/Xutil.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// One row of blue, green, red bytes as 0x00RRGGBB words, pixel by pixel.
void RowToXrgb32Bytes(const uint8_t* from, uint32_t* to, int count) {
  for (int x = 0; x < count; ++x, from += 3) {
    to[x] = static_cast<uint32_t>(from[0]) | static_cast<uint32_t>(from[1]) << 8 |
            static_cast<uint32_t>(from[2]) << 16;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VESMAR_ROW_SSSE3 1
// Four pixels a step with one byte shuffle; every x86-64 processor of the
// last fifteen years has it, but the baseline does not, hence the check.
__attribute__((target("ssse3"))) void RowToXrgb32Ssse3(const uint8_t* from, uint32_t* to,
                                                       int count) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  // Each step reads 16 bytes for the 12 it uses: stop while 16 are there.
  for (; x + 6 <= count; x += 4, from += 12) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_shuffle_epi8(pixels, order));
  }
  RowToXrgb32Bytes(from, to + x, count - x);
}
#endif

// One row of blue, green, red bytes as 0x00RRGGBB words.
void RowToXrgb32(const uint8_t* from, uint32_t* to, int count) {
#ifdef VESMAR_ROW_SSSE3
  if (__builtin_cpu_supports("ssse3")) {
    RowToXrgb32Ssse3(from, to, count);
    return;
  }
#endif
  RowToXrgb32Bytes(from, to, count);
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
    RowToXrgb32(source.ScanLine(y) + 3 * static_cast<ptrdiff_t>(r.Left),
                reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride) + r.Left,
                r.Width());
  }
}

void CopyToImage(const Bitmap& source, const Rect& area, XImage& image, Point at) {
  if (IsXrgb32(image)) {
    for (int y = 0; y < area.Height(); ++y) {
      uint8_t* row = reinterpret_cast<uint8_t*>(image.data) +
                     static_cast<size_t>(at.Y + y) * image.bytes_per_line;
      RowToXrgb32(source.ScanLine(area.Top + y) + 3 * static_cast<ptrdiff_t>(area.Left),
                  reinterpret_cast<uint32_t*>(row) + at.X, area.Width());
    }
    return;
  }
  // Any other layout (16-bit colour, another byte order): slower, and rare.
  const PixelMasks masks{image.red_mask, image.green_mask, image.blue_mask};
  for (int y = 0; y < area.Height(); ++y) {
    const uint8_t* p = source.ScanLine(area.Top + y) + 3 * static_cast<ptrdiff_t>(area.Left);
    for (int x = 0; x < area.Width(); ++x, p += 3) {
      XPutPixel(&image, at.X + x, at.Y + y, PackPixel(masks, p[2], p[1], p[0]));
    }
  }
}

}  // namespace vesmar
