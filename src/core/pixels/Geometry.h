// Points and rectangles in pixel coordinates. A rectangle's right and bottom
// edges are exclusive, as on GDI.
#pragma once

#include <algorithm>

namespace vesmar {

// Plain integer points, sizes and rectangles, with helpers that return new values and leave their
// arguments alone; a rectangle without area counts as empty wherever its edges lie.
struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Reversed edges count as empty too, so Width or Height may be negative here.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline bool Contains(const Rect& r, Point p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

inline Rect Offset(const Rect& r, Point by) {
  return Rect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

// Rectangles that merely touch share nothing: [0, 5) and [5, 9) give Left 5 and Right 5, returned
// as the all-zero Rect.
inline Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return Rect{};
  return r;
}

inline Rect Union(const Rect& a, const Rect& b) {
  // An empty rectangle is skipped so that its position cannot stretch the result.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

}  // namespace vesmar
