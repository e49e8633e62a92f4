// Small helpers for tests that check exact pixels: bitmaps as pictures of
// characters, crops, and pixel-by-pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"

namespace vesmar::gfxtest {

inline constexpr Colour kWhite = Rgb(255, 255, 255);
inline constexpr Colour kRed = Rgb(200, 0, 0);
inline constexpr Colour kBlue = Rgb(0, 0, 200);
inline constexpr Colour kGreen = Rgb(0, 160, 0);

// The bitmap as one string per row: '.' white, '#' black, 'r' red, 'b' blue,
// 'g' green, '?' anything else.
inline std::vector<std::string> Picture(const Bitmap& b) {
  const std::map<Colour, char> legend{
      {kWhite, '.'}, {ClBlack, '#'}, {kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}};
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      auto it = legend.find(b.GetPixel(x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// A bitmap whose every pixel has its own colour, to follow pixels through copies.
inline Bitmap Numbered(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x, y, 77));
  }
  return b;
}

inline Bitmap Crop(const Bitmap& b, int left, int top, int w, int h) {
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.SetPixel(x, y, b.GetPixel(left + x, top + y));
  }
  return out;
}

inline ::testing::AssertionResult SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        return ::testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): " << std::hex << a.GetPixel(x, y)
               << " vs " << b.GetPixel(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vesmar::gfxtest
