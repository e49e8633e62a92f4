// The bevelled quad against what it stands for: FillPolygon of the outline,
// then StrokeLine along each edge in turn, on many quads, inside the bitmap,
// across its edges and far outside it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "GfxTestSupport.h"
#include "core/gfx/Raster.h"
#include "support/PixelCompare.h"

namespace vesmar {
namespace {

using gfxtest::Numbered;

// A small generator of its own, so that the quads do not depend on any
// other code's random numbers.
class Quads {
 public:
  explicit Quads(uint32_t seed) : state_(seed) {}
  int Below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
  }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  uint32_t state_;
};

const std::array<Colour, 4> kEdgeColours{Rgb(250, 10, 10), Rgb(10, 250, 10), Rgb(10, 10, 250),
                                         Rgb(250, 250, 10)};
constexpr Colour kFace = Rgb(90, 90, 90);

std::string OutlineText(const std::array<Point, 4>& q, int width) {
  std::string s = "pen " + std::to_string(width) + ":";
  for (const Point& p : q) s += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
  return s;
}

// Both drawings on copies of one numbered bitmap: the same pixels and the
// same rectangle reported.
::testing::AssertionResult SameAsPolygonAndLines(int width, int height,
                                                 const std::array<Point, 4>& q, int pen) {
  Bitmap expected = Numbered(width, height);
  Bitmap actual = expected;
  Rect want = raster::FillPolygon(expected, q, kFace);
  for (size_t k = 0; k < q.size(); ++k) {
    want = Union(want,
                 raster::StrokeLine(expected, q[k], q[(k + 1) % q.size()], pen, kEdgeColours[k]));
  }
  const Rect got = raster::FillBevelledQuad(actual, q, pen, kFace, kEdgeColours);
  if (got != want) {
    return ::testing::AssertionFailure() << OutlineText(q, pen) << ": reported " << RectText(got)
                                         << ", expected " << RectText(want);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (actual.GetPixel(x, y) != expected.GetPixel(x, y)) {
        return ::testing::AssertionFailure()
               << OutlineText(q, pen) << ": pixel (" << x << "," << y << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct Field {
  const char* name;
  int width, height;
  int reach;  // corners lie up to this far outside the bitmap
};

class BevelledQuad : public ::testing::TestWithParam<Field> {};

// Any four corners, convex or not, crossing themselves or not, with every
// pen from the below-one that counts as one to three.
TEST_P(BevelledQuad, AnyCornersPaintAsPolygonThenLines) {
  const Field f = GetParam();
  Quads random(static_cast<uint32_t>(f.width * 131 + f.reach));
  for (int n = 0; n < 4000; ++n) {
    std::array<Point, 4> q;
    for (Point& p : q) {
      p = Point{random.Between(-f.reach, f.width + f.reach),
                random.Between(-f.reach, f.height + f.reach)};
    }
    ASSERT_TRUE(SameAsPolygonAndLines(f.width, f.height, q, random.Below(4)));
  }
}

// Rotated rectangles and squashed ones around a centre, as tiles are: a
// corner off by one either way from a true rectangle, some reaching past
// the edges of the bitmap.
TEST_P(BevelledQuad, TurnedTilesPaintAsPolygonThenLines) {
  const Field f = GetParam();
  Quads random(static_cast<uint32_t>(f.height * 17 + f.reach));
  for (int n = 0; n < 4000; ++n) {
    const int cx = random.Between(-f.reach, f.width + f.reach);
    const int cy = random.Between(-f.reach, f.height + f.reach);
    const int ax = random.Between(-14, 14), ay = random.Between(-14, 14);
    const int bx = -ay * random.Between(1, 3) / 2, by = ax * random.Between(1, 3) / 2;
    std::array<Point, 4> q{Point{cx - ax - bx, cy - ay - by}, Point{cx + ax - bx, cy + ay - by},
                           Point{cx + ax + bx, cy + ay + by}, Point{cx - ax + bx, cy - ay + by}};
    q[random.Below(4)].X += random.Between(-1, 1);
    q[random.Below(4)].Y += random.Between(-1, 1);
    ASSERT_TRUE(SameAsPolygonAndLines(f.width, f.height, q, 1 + random.Below(2)));
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, BevelledQuad,
                         ::testing::Values(Field{"Inside", 48, 40, -2},
                                           Field{"AcrossTheEdges", 30, 20, 6},
                                           Field{"MostlyOutside", 12, 9, 20},
                                           Field{"OneRow", 25, 1, 3}, Field{"OneColumn", 1, 25, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FixedCase {
  const char* name;
  std::array<Point, 4> quad;
  int pen;
};

class BevelledQuadCase : public ::testing::TestWithParam<FixedCase> {};

TEST_P(BevelledQuadCase, PaintsAsPolygonThenLines) {
  EXPECT_TRUE(SameAsPolygonAndLines(40, 30, GetParam().quad, GetParam().pen));
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, BevelledQuadCase,
    ::testing::Values(
        FixedCase{"OnePoint", {Point{10, 10}, Point{10, 10}, Point{10, 10}, Point{10, 10}}, 1},
        FixedCase{"OnePointWide", {Point{10, 10}, Point{10, 10}, Point{10, 10}, Point{10, 10}}, 2},
        FixedCase{"Vertical", {Point{9, 3}, Point{9, 12}, Point{9, 20}, Point{9, 27}}, 2},
        FixedCase{"Horizontal", {Point{3, 9}, Point{12, 9}, Point{20, 9}, Point{27, 9}}, 1},
        FixedCase{"Diagonal", {Point{3, 3}, Point{9, 9}, Point{20, 20}, Point{14, 14}}, 2},
        FixedCase{"TwoPoints", {Point{5, 7}, Point{5, 7}, Point{25, 17}, Point{25, 17}}, 1},
        FixedCase{"BowTie", {Point{5, 5}, Point{25, 25}, Point{25, 5}, Point{5, 25}}, 1},
        FixedCase{"CornerAtZero", {Point{0, 0}, Point{8, 0}, Point{8, 8}, Point{0, 8}}, 2},
        FixedCase{
            "CornerAtTheFarEdges", {Point{32, 22}, Point{40, 22}, Point{40, 30}, Point{32, 30}}, 2},
        FixedCase{"PenTwoOneInside", {Point{1, 1}, Point{39, 1}, Point{39, 29}, Point{1, 29}}, 2},
        FixedCase{"FarAway",
                  {Point{-(1 << 28), 5}, Point{20, 5}, Point{20, 20}, Point{-(1 << 28), 20}},
                  1},
        FixedCase{"Huge",
                  {Point{-(1 << 26), -(1 << 26)}, Point{1 << 26, -(1 << 26)},
                   Point{1 << 26, 1 << 26}, Point{-(1 << 26), 1 << 26}},
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
