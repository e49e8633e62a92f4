// Pixel comparisons the tests share: colours and rectangles printed readably,
// whole bitmaps compared, the box around the pixels two bitmaps disagree on,
// colours close to each other, and what counts as the saver's grout.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"

namespace vesmar {

inline std::string ColourText(Colour c) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", RedOf(c), GreenOf(c), BlueOf(c));
  return text;
}

inline std::string RectText(const Rect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// Readable output for gtest.
inline void PrintTo(const Rect& r, std::ostream* os) { *os << RectText(r); }

// Compares colours and prints both as RGB triples on failure.
inline ::testing::AssertionResult SameColour(Colour actual, Colour expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ColourText(actual) << " where " << ColourText(expected) << " was expected";
}

inline bool Near(Colour a, Colour b, int tolerance) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
         std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.RowBytes(), b.ScanLine(y))) return false;
  }
  return true;
}

// The smallest rectangle holding every pixel in which the two bitmaps of equal
// size differ; empty when they are equal.
inline Rect DiffBox(const Bitmap& a, const Bitmap& b) {
  Rect box{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x + 1);
      box.Bottom = std::max(box.Bottom, y + 1);
    }
  }
  return box.IsEmpty() ? Rect{} : box;
}

inline bool Inside(const Rect& inner, const Rect& outer) {
  return inner.IsEmpty() || (inner.Left >= outer.Left && inner.Top >= outer.Top &&
                             inner.Right <= outer.Right && inner.Bottom <= outer.Bottom);
}

// Grout and its speckles: red 16 above green, green 16 above blue, red from
// the base shade 144 up to the brightest speckle 239.
inline bool IsGrout(Colour c) {
  return RedOf(c) - GreenOf(c) == 16 && GreenOf(c) - BlueOf(c) == 16 && RedOf(c) >= 144 &&
         RedOf(c) <= 239;
}

}  // namespace vesmar
