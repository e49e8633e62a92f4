// Colours: red, green and blue of 0..255 held in one 32-bit value with red in
// the low byte, then green, then blue.
#pragma once

#include <cstdint>

namespace vesmar {

using Colour = uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

inline constexpr Colour ClBlack = Rgb(0, 0, 0);
inline constexpr Colour ClWhite = Rgb(255, 255, 255);

}  // namespace vesmar
