/*
 * Filling and copying go through a short-lived Canvas over the target bitmap, so its change
 * recording sees them, while spaced text is drawn on the caller's own canvas with the font and
 * brush set there.
 */
#include "core/gfx/DrawingHelpers.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/base/Rounding.h"

namespace vesmar {

void TextOutSpaced(int x, int y, std::string_view text, int width, Canvas& canvas) {
  if (text.empty()) return;
  double spacing = 0.0;
  if (text.size() >= 2) {
    // Shares the leftover width among the gaps: width 100, text 70 and 4 letters give 30 / 3 = 10
    // each; text wider than `width` gets a negative gap.
    spacing =
        static_cast<double>(width - canvas.TextWidth(text)) / static_cast<double>(text.size() - 1);
  }
  double pos = x;
  for (size_t k = 0; k < text.size(); ++k) {
    const std::string_view letter = text.substr(k, 1);
    // Only the drawn place is rounded; `pos` keeps its fraction, so rounding errors don't add up.
    canvas.TextOut(Round(pos), y, letter);
    // The grouping matters for the last bit of the double: width, then spacing.
    pos = (canvas.TextWidth(letter) + pos) + spacing;
  }
}

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

int Clamp(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

void FillBitmap(Bitmap& bitmap, Colour colour) {
  Canvas canvas(bitmap);
  canvas.brush.Color = colour;
  canvas.FillRect(bitmap.Bounds());
}

Bitmap NewBitmap24(int width, int height) {
  Bitmap bitmap;
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  return bitmap;
}

void CopyCanvasToBitmap(Bitmap& bitmap, int x, int y, const Bitmap& source) {
  // A region that starts beyond int's range is wholly outside any canvas.
  if (static_cast<int64_t>(x) + bitmap.Width() > std::numeric_limits<int>::max() ||
      static_cast<int64_t>(y) + bitmap.Height() > std::numeric_limits<int>::max()) {
    return;
  }
  const Rect whole{0, 0, bitmap.Width(), bitmap.Height()};
  // After the check above these int sums cannot overflow.
  const Rect from{x, y, x + bitmap.Width(), y + bitmap.Height()};
  Canvas(bitmap).CopyRect(whole, source, from);
}

}  // namespace vesmar
