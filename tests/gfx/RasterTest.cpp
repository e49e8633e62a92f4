// The polygon fill against a direct statement of its rule, on polygons of all
// shapes: pixel (x, y) is inside when an odd number of the edges that cover
// row y cross it at or left of x.
#include "core/gfx/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vesmar {
namespace {

bool InsideByRule(const std::vector<Point>& pts, int x, int y) {
  int crossings = 0;
  for (size_t k = 0; k < pts.size(); ++k) {
    Point a = pts[k];
    Point b = pts[(k + 1) % pts.size()];
    if (a.Y == b.Y) continue;
    if (a.Y > b.Y) std::swap(a, b);
    if (y < a.Y || y >= b.Y) continue;
    // Crossing at a.X + (y - a.Y) * dx / dy; at or left of x when
    // x * dy >= a.X * dy + (y - a.Y) * dx, dy being positive.
    const int64_t dx = b.X - a.X, dy = b.Y - a.Y;
    if (int64_t{x} * dy >= int64_t{a.X} * dy + int64_t{y - a.Y} * dx) ++crossings;
  }
  return crossings % 2 == 1;
}

TEST(RasterFillPolygon, MatchesTheEvenOddRuleOnRandomPolygons) {
  constexpr int kW = 40, kH = 30;
  constexpr Colour kFill = Rgb(10, 200, 30);
  uint32_t seed = 2024;
  auto next = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Point> pts(static_cast<size_t>(next(3, 9)));
    for (Point& p : pts) p = Point{next(-15, kW + 15), next(-15, kH + 15)};
    Bitmap b(kW, kH);
    const Rect touched = raster::FillPolygon(b, pts, kFill);
    Rect expectedBox;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool inside = InsideByRule(pts, x, y);
        if (inside) expectedBox = Union(expectedBox, Rect{x, y, x + 1, y + 1});
        ASSERT_EQ(b.GetPixel(x, y) == kFill, inside)
            << "round " << round << " pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(touched, expectedBox) << "round " << round;
  }
}

}  // namespace
}  // namespace vesmar
