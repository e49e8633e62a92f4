// The raster's coverage rules on tiny bitmaps, pixel for pixel: rectangle
// edges, line points and ends, pen squares, polygon interiors and outlines,
// clipping on every side, copies (also within one bitmap), scaling, text
// cells, and the rectangles reported to the change recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FakeFontEngine.h"
#include "GfxTestSupport.h"
#include "core/base/Errors.h"
#include "core/base/Rounding.h"
#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {
namespace {

using gfxtest::Crop;
using gfxtest::kBlue;
using gfxtest::kGreen;
using gfxtest::kRed;
using gfxtest::kWhite;
using gfxtest::Numbered;
using gfxtest::Picture;
using gfxtest::SamePixels;
using Pic = std::vector<std::string>;

// The bounding box of the pixels that differ from `before`.
Rect ChangedBox(const Bitmap& before, const Bitmap& after) {
  // The box starts as the default empty Rect and grows by one-pixel rectangles. If nothing differs
  // it is returned empty, which is what UnionOf gives for no reports, so tests can compare the two
  // even when a drawing misses the bitmap. The loops run over the size of `after`, so both bitmaps
  // must have the same size.
  Rect box;
  for (int y = 0; y < after.Height(); ++y) {
    for (int x = 0; x < after.Width(); ++x) {
      if (before.GetPixel(x, y) != after.GetPixel(x, y)) box = Union(box, Rect{x, y, x + 1, y + 1});
    }
  }
  return box;
}

// Joins the reported rectangles for tests where one drawing may report several. It checks their
// total extent, not how many there are or how they are split.
Rect UnionOf(const std::vector<Rect>& rects) {
  Rect all;
  for (const Rect& r : rects) all = Union(all, r);
  return all;
}

// Scans row by row from the left, so the points come out ordered by Y and then X. Sorted must use
// the same order, or equal sets of pixels would compare as different.
std::vector<Point> NonWhite(const Bitmap& b) {
  std::vector<Point> out;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.GetPixel(x, y) != kWhite) out.push_back(Point{x, y});
    }
  }
  return out;
}

// Takes its argument by value so that the case tables, which are const, can be passed in and
// sorted as a copy.
std::vector<Point> Sorted(std::vector<Point> v) {
  std::sort(v.begin(), v.end(),
            [](Point a, Point b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  return v;
}

// ---------------------------------------------------------------- FillRect

TEST(CanvasFillRect, RightAndBottomEdgesAreExclusive) {
  Bitmap b(6, 4);
  Canvas canvas(b);
  canvas.brush.Color = ClBlack;
  // Columns 1 to 3 and rows 1 and 2 are covered; column 4 and row 3, named by the right and bottom
  // edges, stay white.
  canvas.FillRect(Rect{1, 1, 4, 3});
  EXPECT_EQ(Picture(b), (Pic{"......", ".###..", ".###..", "......"}));
}

TEST(CanvasFillRect, ClipsOnEverySideAndReportsTheClippedRectangle) {
  struct Case {
    Rect fill;
    Rect expected;
  };
  // Each expected rectangle is the part of the fill inside the 6 by 5 bitmap, and {} means nothing
  // is drawn. A reversed rectangle such as {4, 4, 1, 1} counts as empty and is not turned round.
  // In the last case Right - Left does not fit in an int, so clipping must not rely on the
  // unclipped width or height.
  const Case cases[] = {
      {{-3, -2, 2, 2}, {0, 0, 2, 2}},
      {{4, 3, 10, 9}, {4, 3, 6, 5}},
      {{-5, -5, 50, 50}, {0, 0, 6, 5}},
      {{7, 0, 9, 5}, {}},
      {{2, -9, 4, -1}, {}},
      {{4, 4, 1, 1}, {}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fill " << c.fill.Left << "," << c.fill.Top << ","
                                      << c.fill.Right << "," << c.fill.Bottom);
    Bitmap b(6, 5);
    b.SetTrackChanges(true);
    Canvas canvas(b);
    canvas.brush.Color = kRed;
    canvas.FillRect(c.fill);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= c.expected.Left && x < c.expected.Right && y >= c.expected.Top &&
                            y < c.expected.Bottom;
        // ASSERT stops at the first wrong pixel, so a badly placed fill gives one message rather
        // than one for each pixel.
        ASSERT_EQ(b.GetPixel(x, y), inside ? kRed : kWhite) << x << "," << y;
      }
    }
    const std::vector<Rect> changes = b.TakeChanges();
    // A fill that misses the bitmap must leave the record without entries; an empty rectangle in
    // the list would fail here.
    if (c.expected.IsEmpty()) {
      EXPECT_TRUE(changes.empty());
    } else {
      EXPECT_EQ(changes, std::vector<Rect>{c.expected});
    }
  }
}

TEST(CanvasFillRect, ClearBrushFillsNothing) {
  Bitmap b(4, 3);
  b.SetTrackChanges(true);
  Canvas canvas(b);
  // The colour is black so that a fill which ignored the Clear style would show up in the picture.
  canvas.brush = Brush{ClBlack, BrushStyle::Clear};
  canvas.FillRect(Rect{0, 0, 4, 3});
  EXPECT_EQ(Picture(b), (Pic{"....", "....", "...."}));
  EXPECT_TRUE(b.TakeChanges().empty());
}

// ---------------------------------------------------------------- Lines

TEST(CanvasLineTo, Width1PointsExcludeTheEndPoint) {
  struct Case {
    Point from, to;
    std::vector<Point> pixels;
  };
  // One pixel is drawn per step along the longer axis, with the other coordinate rounded to
  // nearest. From (0, 0) to (5, 2), Y is 0, 0.4, 0.8, 1.2, 1.6, which gives rows 0, 0, 1, 1, 2.
  // The reverse line leaves out (0, 0) instead of (5, 2), and a line to its own start has no
  // pixels.
  const Case cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{5, 1}, {1, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {{2, 0}, {2, 4}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{5, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      // Halves of the minor step go away from the start, in both directions.
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{4, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.from.X << "," << c.from.Y << ") to (" << c.to.X
                                      << "," << c.to.Y << ")");
    Bitmap b(8, 6);
    Canvas canvas(b);
    canvas.pen = Pen{ClBlack, 1};
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(NonWhite(b), Sorted(c.pixels));
    // The pen arrives at the end point although that pixel is not drawn. The next LineTo starts
    // there and draws it, so joined lines have neither a gap nor a pixel drawn twice at the joint.
    EXPECT_EQ(canvas.PenPos(), c.to);
  }
}

TEST(CanvasLineTo, WiderPensStampASquareAtEachPoint) {
  struct Case {
    int width;
    Point from, to;
    Pic expected;
  };
  // The end point gets no square of its own. With width 2 from (2, 2) to (5, 2), the points are X
  // 2, 3 and 4 and each square covers X - 1 to X, so columns 1 to 4 and rows 1 and 2 turn black.
  const Case cases[] = {
      // Width 2: the square reaches one pixel up and left of each point.
      {2, {2, 2}, {5, 2}, {"........", ".####...", ".####...", "........", "........"}},
      {2, {2, 1}, {2, 4}, {".##.....", ".##.....", ".##.....", ".##.....", "........"}},
      // Width 3: centred on each point.
      {3, {3, 2}, {5, 2}, {"........", "..####..", "..####..", "..####..", "........"}},
      // A width below 1 draws as 1.
      {0, {1, 3}, {4, 3}, {"........", "........", "........", ".###....", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Bitmap b(8, 5);
    Canvas canvas(b);
    canvas.pen = Pen{ClBlack, c.width};
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(b), c.expected);
  }
}

TEST(CanvasLineTo, LinesOutsideTheBitmapDrawAndReportNothing) {
  Bitmap b(8, 5);
  b.SetTrackChanges(true);
  Canvas canvas(b);
  canvas.pen = Pen{ClBlack, 2};
  // The width-2 squares reach up and left, so a line at X 9 touches columns 8 and 9, just past the
  // last column, 7. On the diagonal X + Y is 15 and its squares go down to 13, while the
  // bottom-right pixel (7, 4) has 11. The box around that diagonal does contain the bitmap, so a
  // test of bounding boxes alone would not rule it out.
  const Point lines[][2] = {{{-10, -3}, {20, -3}},    // above
                            {{9, -4}, {9, 20}},       // right
                            {{-2, 3}, {-2, 3}},       // a point
                            {{-30, 45}, {45, -30}}};  // diagonal past the bottom-right corner
  for (const auto& line : lines) {
    canvas.MoveTo(line[0].X, line[0].Y);
    canvas.LineTo(line[1].X, line[1].Y);
  }
  EXPECT_TRUE(NonWhite(b).empty());
  EXPECT_TRUE(b.TakeChanges().empty());
  // Just below the bitmap, the width-2 square still reaches its last row.
  canvas.MoveTo(-10, 5);
  canvas.LineTo(20, 5);
  EXPECT_EQ(Picture(b), (Pic{"........", "........", "........", "........", "########"}));
  EXPECT_EQ(b.TakeChanges(), std::vector<Rect>{(Rect{0, 4, 8, 5})});
}

TEST(CanvasLineTo, CoordinatesBeyondTheLimitDrawNothingButMoveThePen) {
  Bitmap b(6, 4);
  Canvas canvas(b);
  canvas.pen.Color = ClBlack;
  canvas.MoveTo(0, 1);
  // Row 1 lies inside the bitmap, so clipping alone would have left a black row here. The empty
  // result comes from the coordinate limit, which drops the line as a whole.
  canvas.LineTo(1 << 28, 1);
  EXPECT_TRUE(NonWhite(b).empty());
  EXPECT_EQ(canvas.PenPos(), (Point{1 << 28, 1}));
}

// The same drawing, once on a small bitmap where it is clipped and once on a
// large one where it is not, must agree on every pixel of the small one; and
// the reported change must be exactly the box of the changed pixels.
TEST(CanvasClipping, ClippedDrawingMatchesUnclippedDrawing) {
  using Draw = std::function<void(Canvas&, int offset)>;
  auto line = [](Point a, Point b, int width) -> Draw {
    // Captures by value, because the returned function runs after the parameters a, b and width
    // are gone.
    return [=](Canvas& c, int o) {
      c.pen = Pen{ClBlack, width};
      c.MoveTo(a.X + o, a.Y + o);
      c.LineTo(b.X + o, b.Y + o);
    };
  };
  auto polygon = [](const std::vector<Point>& pts, int width) -> Draw {
    // pts is a reference to a temporary list, but capturing by value copies the vector itself, so
    // the points are still there when the case is drawn.
    return [=](Canvas& c, int o) {
      c.pen = Pen{ClBlack, width};
      c.brush = Brush{kRed, BrushStyle::Solid};
      // Each case is drawn twice with different offsets, so the shift is applied to a fresh copy
      // and the captured points stay as they were.
      std::vector<Point> moved = pts;
      for (Point& p : moved) p = Point{p.X + o, p.Y + o};
      c.Polygon(moved);
    };
  };
  const std::vector<std::pair<std::string, Draw>> cases = {
      {"shallow line from the top-left", line({-37, -5}, {20, 11}, 1)},
      {"shallow line width 2", line({-37, -5}, {20, 11}, 2)},
      {"steep line from the top-right", line({15, -3}, {-4, 12}, 1)},
      {"steep line width 3", line({15, -3}, {-4, 12}, 3)},
      {"across the whole width", line({-100, 4}, {100, 4}, 2)},
      {"across the whole height", line({5, -50}, {7, 60}, 1)},
      {"out through the bottom-right", line({11, 8}, {30, 30}, 4)},
      {"back in from the bottom-right", line({30, 30}, {-3, -3}, 2)},
      {"triangle over three sides", polygon({{-20, -10}, {25, 3}, {4, 30}}, 1)},
      {"diamond over all sides", polygon({{-5, 4}, {6, -7}, {17, 4}, {6, 15}}, 2)},
      {"quad reaching left and down", polygon({{-8, 2}, {5, 3}, {6, 14}, {-3, 12}}, 2)},
  };
  // The offset must keep every case wholly inside the large bitmap, or that drawing would be
  // clipped too and prove nothing. The extremes are X -100 and 100, which become 50 and 250 of 312
  // columns, and Y -50 and 60, which become 100 and 210 of 309 rows.
  constexpr int kW = 12, kH = 9, kOffset = 150;
  for (const auto& [name, draw] : cases) {
    SCOPED_TRACE(name);
    Bitmap small(kW, kH);
    // Copied while still blank, as the reference from which ChangedBox finds the pixels that the
    // drawing touched.
    const Bitmap before = small;
    small.SetTrackChanges(true);
    Canvas onSmall(small);
    draw(onSmall, 0);
    Bitmap large(kW + 2 * kOffset, kH + 2 * kOffset);
    Canvas onLarge(large);
    draw(onLarge, kOffset);
    EXPECT_TRUE(SamePixels(small, Crop(large, kOffset, kOffset, kW, kH)));
    // The box must match exactly: a report that is merely large enough, such as the clipped bounds
    // of the pen squares of a line that only passes a corner, would fail.
    EXPECT_EQ(UnionOf(small.TakeChanges()), ChangedBox(before, small));
  }
}

// ---------------------------------------------------------------- Polygon

TEST(CanvasPolygon, FillsTheInteriorThenStrokesTheOutline) {
  Bitmap b(8, 6);
  Canvas canvas(b);
  canvas.pen = Pen{ClBlack, 1};
  canvas.brush = Brush{kRed, BrushStyle::Solid};
  // Parks the pen away from the square so that the last check can tell that Polygon leaves the pen
  // position alone, unlike LineTo.
  canvas.MoveTo(7, 0);
  const Point square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  canvas.Polygon(square);
  // Interior [1, 5) x [1, 4); the outline covers every vertex, since each
  // vertex starts a segment.
  EXPECT_EQ(Picture(b),
            (Pic{"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}));
  EXPECT_EQ(canvas.PenPos(), (Point{7, 0}));
}

TEST(CanvasPolygon, ClearBrushDrawsOnlyTheOutline) {
  Bitmap b(8, 6);
  Canvas canvas(b);
  canvas.pen = Pen{ClBlack, 1};
  // The red colour would show in the picture if the fill looked only at the colour and not at the
  // style.
  canvas.brush = Brush{kRed, BrushStyle::Clear};
  const Point square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  canvas.Polygon(square);
  EXPECT_EQ(Picture(b),
            (Pic{"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));
}

TEST(CanvasPolygon, SlantedEdgesLeaveNoGapBetweenFaceAndOutline) {
  Bitmap b(11, 11);
  Canvas canvas(b);
  canvas.pen = Pen{ClBlack, 1};
  canvas.brush = Brush{kRed, BrushStyle::Solid};
  const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  canvas.Polygon(triangle);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      const Colour c = b.GetPixel(x, y);
      // The slanted edge runs through the pixels with X + Y = 8. So (4, 4) must be coloured and
      // (5, 4) must stay white. Red and black both count as covered, because only gaps and spills
      // matter here.
      if (x + y <= 8 && x <= 8 && y <= 8) {
        EXPECT_NE(c, kWhite) << "gap at " << x << "," << y;
      } else {
        EXPECT_EQ(c, kWhite) << "spill at " << x << "," << y;
      }
    }
  }
}

// Pixels left white but not reachable from the bitmap's border through white
// pixels are holes between a tile's face and its outline.
int EnclosedWhitePixels(const Bitmap& b) {
  const int w = b.Width(), h = b.Height();
  // One flag per pixel, row by row, set for white pixels that the search from the border has
  // reached. Coloured pixels are never flagged.
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  std::vector<Point> stack;
  auto push = [&](int x, int y) {
    // The range test has to come first, since the index below is only valid for a pixel inside the
    // bitmap.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    char& s = seen[static_cast<size_t>(y) * w + x];
    if (s || b.GetPixel(x, y) != kWhite) return;
    // Flagged when pushed and not when popped, so a pixel with several reached neighbours enters
    // the stack once and the loop ends.
    s = 1;
    stack.push_back(Point{x, y});
  };
  // All white border pixels are starting points. Corners are offered twice, and the flag makes the
  // second push do nothing.
  for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
  for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
  // The search spreads sideways, up and down but not diagonally. A white pixel that touches the
  // outside only at a corner is therefore counted as a hole, which makes the test stricter.
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    push(p.X + 1, p.Y), push(p.X - 1, p.Y), push(p.X, p.Y + 1), push(p.X, p.Y - 1);
  }
  int enclosed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (b.GetPixel(x, y) == kWhite && !seen[static_cast<size_t>(y) * w + x]) ++enclosed;
    }
  }
  return enclosed;
}

TEST(CanvasPolygon, TurnedTilesHaveNoHolesAtAnyAngle) {
  // A square looks the same after a quarter turn, so 0 to 84 degrees in steps of 7 covers 13
  // different positions for each pen width.
  for (int width : {1, 2}) {
    for (int degrees = 0; degrees < 90; degrees += 7) {
      SCOPED_TRACE(::testing::Message() << "width " << width << ", " << degrees << " degrees");
      const double a = degrees * 3.14159265358979 / 180.0;
      // Turns (u, v) about the point (20, 20) and rounds to whole pixels; at 0 degrees corner(-6,
      // -6) is (14, 14). A corner is at most about 8.5 pixels from the centre, so the tile stays
      // clear of the border from which the hole search starts.
      auto corner = [&](double u, double v) {
        return Point{Round(20 + u * std::cos(a) - v * std::sin(a)),
                     Round(20 + u * std::sin(a) + v * std::cos(a))};
      };
      // Corners 1, 2, 4, 3 of a tile, as the tiles are outlined.
      const Point quad[] = {corner(-6, -6), corner(6, -6), corner(6, 6), corner(-6, 6)};
      Bitmap b(40, 40);
      Canvas canvas(b);
      canvas.pen = Pen{ClBlack, width};
      canvas.brush = Brush{kRed, BrushStyle::Solid};
      canvas.Polygon(quad);
      EXPECT_EQ(EnclosedWhitePixels(b), 0);
      // Without this check, a Polygon that drew nothing would pass, since a blank bitmap has no
      // enclosed pixels either.
      EXPECT_EQ(b.GetPixel(20, 20), kRed);
    }
  }
}

TEST(CanvasPolygon, EvenOddRuleLeavesTheMiddleOfAPentagramEmpty) {
  Bitmap b(41, 41);
  Canvas canvas(b);
  canvas.pen = Pen{ClBlack, 1};
  canvas.brush = Brush{kRed, BrushStyle::Solid};
  std::vector<Point> star;
  for (int k = 0; k < 5; ++k) {
    // 2 * k % 5 visits the five corners in the order 0, 2, 4, 1, 3, so the edges cross and form a
    // star instead of a pentagon. Taking off a quarter turn puts the first corner at the top, at
    // (20, 2), because Y grows downwards.
    const double a = (2 * k % 5) * 72.0 * 3.14159265358979 / 180.0 - 3.14159265358979 / 2;
    star.push_back(Point{Round(20 + 18 * std::cos(a)), Round(20 + 18 * std::sin(a))});
  }
  canvas.Polygon(star);
  EXPECT_EQ(b.GetPixel(20, 20), kWhite);  // inside the middle pentagon: crossed twice
  EXPECT_EQ(b.GetPixel(20, 8), kRed);     // inside the top point
}

TEST(CanvasPolygon, AVertexBeyondTheLimitDrawsNothing) {
  Bitmap b(6, 4);
  Canvas canvas(b);
  canvas.brush.Color = kRed;
  // The edge from (0, 0) to (5, 0) lies wholly inside the bitmap, yet it must not appear: one
  // vertex beyond the limit drops the whole polygon, face and outline.
  const Point pts[] = {{0, 0}, {5, 0}, {5, 1 << 28}};
  canvas.Polygon(pts);
  EXPECT_TRUE(NonWhite(b).empty());
}

// A tile of size 16 as the tile renderer draws it: inset corners (102, 102),
// (114, 102), (102, 114), (114, 114), outlined in the order 1, 2, 4, 3 with
// pen width 2, then its four shaded edges drawn over the outline.
class WorkedTile : public ::testing::Test {
 protected:
  // The tile renderer's grout and outline colours; only their difference
  // from the face and the shades matters here.
  static constexpr Colour GroutColour = Rgb(144, 128, 112);
  static constexpr Colour TileOutlineColour = Rgb(128, 120, 112);
  static constexpr Colour kFace = Rgb(250, 5, 128);
  // Each channel is limited to 0 to 255: red would be 250 + 12 = 262 and becomes 255.
  static constexpr Colour kLighter = Rgb(255, 17, 140);  // face - (-12)
  // Green would be 5 - 12 = -7 and becomes 0.
  static constexpr Colour kDarker = Rgb(238, 0, 116);    // face - 12

  WorkedTile() {
    Canvas& c = canvas_;
    c.brush.Color = GroutColour;
    c.FillRect(bitmap_.Bounds());
    // Switched on only after the grout is filled, so that the record holds the tile alone and not
    // the whole bitmap. The pen set next also stays in force for DrawEdges, which changes only its
    // colour.
    bitmap_.SetTrackChanges(true);
    c.pen = Pen{TileOutlineColour, 2};
    c.brush.Color = kFace;
    const Point quad[] = {{102, 102}, {114, 102}, {114, 114}, {102, 114}};
    c.Polygon(quad);
  }

  // The same half-open range is used for both axes, so it only describes squares on the diagonal,
  // which is enough for this tile.
  static bool InBox(int x, int y, int lo, int hi) { return x >= lo && x < hi && y >= lo && y < hi; }

  // With the pen of the outline, width 2.
  void DrawEdges() {
    Canvas& c = canvas_;
    // Each LineTo starts where the previous one ended, so the order of the four calls matters.
    // Later edges also paint over earlier ones where the pen squares overlap: the pixel (113, 101)
    // is first lighter, from the last point of the top edge, and then darker, from the first point
    // of the right edge.
    c.MoveTo(102, 102);
    c.pen.Color = kLighter;
    c.LineTo(114, 102);
    c.pen.Color = kDarker;
    c.LineTo(114, 114);
    c.pen.Color = kDarker;
    c.LineTo(102, 114);
    c.pen.Color = kLighter;
    c.LineTo(102, 102);
  }

  // Members are built in the order they are declared, so the bitmap must stay above the canvas
  // that is built on it.
  Bitmap bitmap_{200, 200};
  Canvas canvas_{bitmap_};
};

TEST_F(WorkedTile, FaceInsideATwoPixelOutlineAndNothingOutside) {
  // The outline runs from 102 to 114 and a width-2 square covers a point and the pixel before it,
  // so 101 to 114 is painted. Face and outline together must be reported as one rectangle.
  EXPECT_EQ(bitmap_.TakeChanges(), std::vector<Rect>{(Rect{101, 101, 115, 115})});
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      // The inner box is tested first because it lies within the outer one. The outline takes up
      // 101 and 102 on one side and 113 and 114 on the other, which leaves the face 103 to 112.
      const Colour expected = InBox(x, y, 103, 113)   ? kFace
                              : InBox(x, y, 101, 115) ? TileOutlineColour
                                                      : GroutColour;
      ASSERT_EQ(bitmap_.GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(WorkedTile, ShadedEdgesCoverTheWholeOutline) {
  // Drops the report of the polygon from the constructor. Otherwise the last check would already
  // be met without the edges.
  bitmap_.TakeChanges();
  DrawEdges();
  EXPECT_EQ(bitmap_.GetPixel(108, 101), kLighter);  // top
  EXPECT_EQ(bitmap_.GetPixel(108, 102), kLighter);
  EXPECT_EQ(bitmap_.GetPixel(101, 108), kLighter);  // left
  EXPECT_EQ(bitmap_.GetPixel(102, 108), kLighter);
  EXPECT_EQ(bitmap_.GetPixel(113, 108), kDarker);  // right
  EXPECT_EQ(bitmap_.GetPixel(114, 108), kDarker);
  EXPECT_EQ(bitmap_.GetPixel(108, 113), kDarker);  // bottom
  EXPECT_EQ(bitmap_.GetPixel(108, 114), kDarker);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Colour c = bitmap_.GetPixel(x, y);
      ASSERT_NE(c, TileOutlineColour) << "outline left at " << x << "," << y;
      if (InBox(x, y, 103, 113)) {
        ASSERT_EQ(c, kFace) << x << "," << y;
      } else if (!InBox(x, y, 101, 115)) {
        ASSERT_EQ(c, GroutColour) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(UnionOf(bitmap_.TakeChanges()), (Rect{101, 101, 115, 115}));
}

// ---------------------------------------------------------------- Copies

// What a one-to-one copy of src (of a Numbered source) to dest must leave on a
// white target: each dest pixel whose source pixel exists takes it.
Bitmap ExpectedCopy(int w, int h, const Bitmap& source, const Rect& dest, const Rect& src) {
  Bitmap out(w, h);
  for (int y = std::max(dest.Top, 0); y < std::min(dest.Bottom, h); ++y) {
    for (int x = std::max(dest.Left, 0); x < std::min(dest.Right, w); ++x) {
      // Maps each target pixel back to its source pixel. With dest at (0, 0) and src at (-2, -1),
      // the target pixel (0, 0) maps to (-2, -1) and stays white, while (2, 1) takes source pixel
      // (0, 0). The size of src is not read, so this holds only when both rectangles are equally
      // large.
      const int sx = src.Left + x - dest.Left, sy = src.Top + y - dest.Top;
      if (sx >= 0 && sy >= 0 && sx < source.Width() && sy < source.Height()) {
        out.SetPixel(x, y, source.GetPixel(sx, sy));
      }
    }
  }
  return out;
}

struct CopyCase {
  const char* name;
  Rect dest, src;
};

// Keep dest and src the same size in each case: CopyRect scales when they differ, and ExpectedCopy
// does not model that.
const CopyCase kCopyCases[] = {
    {"inside", {1, 1, 4, 3}, {2, 1, 5, 3}},
    {"dest above-left", {-2, -1, 3, 2}, {0, 0, 5, 3}},
    {"dest beyond right and bottom", {4, 3, 9, 8}, {0, 0, 5, 5}},
    {"source above-left", {0, 0, 4, 4}, {-2, -1, 2, 3}},
    {"source beyond right and bottom", {2, 2, 6, 6}, {4, 3, 8, 7}},
    {"wholly outside", {10, 10, 13, 12}, {0, 0, 3, 2}},
};

TEST(CanvasCopyRect, OneToOneClipsToBothCanvases) {
  const Bitmap source = Numbered(6, 5);
  for (const CopyCase& c : kCopyCases) {
    SCOPED_TRACE(c.name);
    Bitmap target(7, 6);
    const Bitmap before = target;
    target.SetTrackChanges(true);
    Canvas(target).CopyRect(c.dest, source, c.src);
    EXPECT_TRUE(SamePixels(target, ExpectedCopy(7, 6, source, c.dest, c.src)));
    // ChangedBox cannot see white copied onto white, so this comparison relies on the source
    // having no white pixels along the edges of the copied part.
    EXPECT_EQ(UnionOf(target.TakeChanges()), ChangedBox(before, target));
  }
}

TEST(CanvasDraw, DrawsTheWholeBitmapClippedOnEverySide) {
  const Bitmap picture = Numbered(5, 4);
  // The last two offsets miss the target altogether: at X -10 the picture ends at column -5, and Y
  // 6 is the first row below the bitmap. Both boxes are then empty.
  const Point offsets[] = {{1, 1}, {-2, -1}, {4, 3}, {-3, 4}, {-10, 0}, {0, 6}};
  for (const Point& at : offsets) {
    SCOPED_TRACE(::testing::Message() << at.X << "," << at.Y);
    Bitmap target(7, 6);
    const Bitmap before = target;
    target.SetTrackChanges(true);
    Canvas(target).Draw(at.X, at.Y, picture);
    const Rect dest{at.X, at.Y, at.X + 5, at.Y + 4};
    EXPECT_TRUE(SamePixels(target, ExpectedCopy(7, 6, picture, dest, picture.Bounds())));
    EXPECT_EQ(UnionOf(target.TakeChanges()), ChangedBox(before, target));
  }
}

TEST(CanvasCopyRect, WithinOneBitmapOverlappingRectanglesCopyTheOriginalPixels) {
  struct Case {
    const char* name;
    Rect dest, src;
  };
  // The shifts go both ways because each breaks a different simple copying order. Moving down and
  // right from the top, (0, 0) would overwrite (1, 1) before that pixel is read for (2, 2). The
  // scaled case writes over its whole source.
  const Case cases[] = {
      {"down and right", {1, 1, 7, 5}, {0, 0, 6, 4}},
      {"up and left", {0, 0, 6, 4}, {2, 2, 8, 6}},
      {"right within rows", {1, 0, 8, 6}, {0, 0, 7, 6}},
      {"down within columns", {0, 1, 8, 6}, {0, 0, 8, 5}},
      {"scaled up over itself", {0, 0, 6, 6}, {0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b = Numbered(8, 6);
    const Bitmap original = b;
    Bitmap expected = original;
    // The expected result is copied from a separate bitmap, where nothing read can have been
    // overwritten.
    Canvas(expected).CopyRect(c.dest, original, c.src);
    Canvas(b).CopyRect(c.dest, b, c.src);
    EXPECT_TRUE(SamePixels(b, expected));
  }
}

TEST(CanvasDraw, DrawingABitmapOntoItselfShiftsItsOriginalPixels) {
  Bitmap b = Numbered(6, 5);
  const Bitmap original = b;
  Bitmap expected = original;
  Canvas(expected).Draw(2, 1, original);
  Canvas(b).Draw(2, 1, b);
  EXPECT_TRUE(SamePixels(b, expected));
  // Fixed pixels as well, because the comparison above would also pass if both calls were wrong in
  // the same way: (5, 4) less the shift (2, 1) is (3, 3).
  EXPECT_EQ(b.GetPixel(2, 1), original.GetPixel(0, 0));
  EXPECT_EQ(b.GetPixel(5, 4), original.GetPixel(3, 3));
}

TEST(CanvasCopyRect, DifferentSizesScaleByNearestPixelCentre) {
  struct Case {
    const char* name;
    int sourceWidth;
    Rect dest, src;
    std::vector<int> columns;  // source column of each dest column, -1 when left as it was
  };
  // The source column is the one under the centre of the dest pixel. For three to five, (x + 0.5)
  // * 3 / 5 is 0.3, 0.9, 1.5, 2.1, 2.7, which gives 0, 0, 1, 2, 2. With src starting at -1, column
  // 1 falls at -0.25 and must round down to -1, not towards zero. With dest starting at -2, column
  // 0 is already the third dest pixel, so it reads source column 1.
  const Case cases[] = {
      {"doubled", 2, {0, 0, 4, 1}, {0, 0, 2, 1}, {0, 0, 1, 1}},
      {"halved", 4, {0, 0, 2, 1}, {0, 0, 4, 1}, {1, 3}},
      {"three to five", 3, {0, 0, 5, 1}, {0, 0, 3, 1}, {0, 0, 1, 2, 2}},
      {"source partly left of the bitmap", 3, {0, 0, 4, 1}, {-1, 0, 1, 1}, {-1, -1, 0, 0}},
      {"dest partly left of the bitmap", 3, {-2, 0, 4, 1}, {0, 0, 3, 1}, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap source = Numbered(c.sourceWidth, 1);
    Bitmap target(static_cast<int>(c.columns.size()), 1);
    Canvas(target).CopyRect(c.dest, source, c.src);
    for (size_t x = 0; x < c.columns.size(); ++x) {
      const Colour expected = c.columns[x] < 0 ? kWhite : source.GetPixel(c.columns[x], 0);
      EXPECT_EQ(target.GetPixel(static_cast<int>(x), 0), expected) << "column " << x;
    }
  }
}

TEST(CanvasCopyRect, ScaledCopyScalesBothAxes) {
  Bitmap source(2, 2);
  source.SetPixel(0, 0, kRed);
  source.SetPixel(1, 0, kBlue);
  source.SetPixel(0, 1, kGreen);
  source.SetPixel(1, 1, ClBlack);
  Bitmap target(4, 4);
  Canvas(target).CopyRect(Rect{0, 0, 4, 4}, source, Rect{0, 0, 2, 2});
  // Each source pixel becomes a 2 by 2 block; if the axes were swapped, the blue and green blocks
  // would change places.
  EXPECT_EQ(Picture(target), (Pic{"rrbb", "rrbb", "gg##", "gg##"}));
}

// ---------------------------------------------------------------- StretchDraw

Bitmap GreyRow(std::initializer_list<int> values) {
  // All three channels get the same value, so reading back the red one is enough to check the
  // scaled result.
  Bitmap b(static_cast<int>(values.size()), 1);
  int x = 0;
  for (int v : values) b.SetPixel(x++, 0, Rgb(v, v, v));
  return b;
}

std::vector<int> RedChannel(const Bitmap& b) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(RedOf(b.GetPixel(x, 0)));
  return out;
}

TEST(CanvasStretchDraw, EnlargesBilinearlyBetweenPixelCentres) {
  Bitmap target(4, 1);
  // At source position 0.25 the value is 255 * 0.25 = 63.75, which becomes 64, and at 0.75 it is
  // 191.25, which becomes 191.
  Canvas(target).StretchDraw(Rect{0, 0, 4, 1}, GreyRow({0, 255}));
  // Dest centres fall at source -0.25 (held at the edge), 0.25, 0.75, 1.25 (held).
  EXPECT_EQ(RedChannel(target), (std::vector<int>{0, 64, 191, 255}));
}

TEST(CanvasStretchDraw, ShrinksByAveragingTheCoveredArea) {
  Bitmap target(2, 1);
  // Each dest pixel covers two source pixels: (0 + 100) / 2 = 50, and (200 + 255) / 2 = 227.5,
  // which becomes 228.
  Canvas(target).StretchDraw(Rect{0, 0, 2, 1}, GreyRow({0, 100, 200, 255}));
  EXPECT_EQ(RedChannel(target), (std::vector<int>{50, 228}));
}

TEST(CanvasStretchDraw, ShrinkingByAnUnevenRatioWeighsPartlyCoveredPixels) {
  Bitmap target(2, 1);
  // 3 to 2: dest 0 covers source 0 and half of 1, dest 1 the other half and 2.
  Canvas(target).StretchDraw(Rect{0, 0, 2, 1}, GreyRow({0, 90, 240}));
  // Each dest pixel covers 1.5 source pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 240) / 1.5 =
  // 190.
  EXPECT_EQ(RedChannel(target), (std::vector<int>{30, 190}));
}

TEST(CanvasStretchDraw, AUniformPictureStaysExactlyItsColourAtAnyScale) {
  Bitmap source(3, 7);
  Canvas canvas(source);
  canvas.brush.Color = Rgb(201, 13, 99);
  canvas.FillRect(source.Bounds());
  // From a 3 by 7 source these widen while flattening, narrow while growing taller, keep the size,
  // and enlarge both ways past all four sides. If the weights for a pixel did not add up to
  // exactly one, the colour would drift.
  const Rect dests[] = {{0, 0, 11, 2}, {1, 1, 2, 9}, {0, 0, 3, 7}, {-4, -4, 13, 13}};
  for (const Rect& d : dests) {
    Bitmap target(10, 10);
    Canvas(target).StretchDraw(d, source);
    const Rect on = Intersect(d, target.Bounds());
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= on.Left && x < on.Right && y >= on.Top && y < on.Bottom;
        ASSERT_EQ(target.GetPixel(x, y), inside ? Rgb(201, 13, 99) : kWhite) << x << "," << y;
      }
    }
  }
}

TEST(CanvasStretchDraw, ClippedStretchMatchesUnclippedStretch) {
  const Bitmap picture = Numbered(5, 4);
  // The shift of 20 used below keeps all three inside the 40 by 40 bitmap, with coordinates from
  // 13 to 34. The last one enlarges the width and shrinks the height from 4 to 2.
  const Rect dests[] = {{-3, -2, 9, 7}, {2, 1, 14, 12}, {-7, 3, 4, 5}};
  for (const Rect& d : dests) {
    Bitmap small(6, 5);
    small.SetTrackChanges(true);
    Canvas(small).StretchDraw(d, picture);
    Bitmap large(40, 40);
    Canvas(large).StretchDraw(Rect{d.Left + 20, d.Top + 20, d.Right + 20, d.Bottom + 20}, picture);
    // The scale has to come from the whole dest rectangle and not from its visible part; otherwise
    // the clipped picture would be squeezed into the bitmap.
    EXPECT_TRUE(SamePixels(small, Crop(large, 20, 20, 6, 5)));
    EXPECT_EQ(UnionOf(small.TakeChanges()), Intersect(d, small.Bounds()));
  }
}

TEST(CanvasStretchDraw, SameSizeIsAnExactCopy) {
  const Bitmap picture = Numbered(5, 4);
  Bitmap target(7, 6);
  Canvas(target).StretchDraw(Rect{1, 2, 6, 6}, picture);
  EXPECT_TRUE(SamePixels(target, ExpectedCopy(7, 6, picture, Rect{1, 2, 6, 6}, picture.Bounds())));
}

// ---------------------------------------------------------------- Text

class CanvasText : public ::testing::Test {
 protected:
  // The green background differs from both the white cell and the black glyphs, so a test can tell
  // a filled cell from untouched pixels. The brush turns white only after the background is
  // filled.
  CanvasText() {
    canvas_.brush.Color = kGreen;
    canvas_.FillRect(bitmap_.Bounds());
    canvas_.font.Color = ClBlack;
    canvas_.brush = Brush{kWhite, BrushStyle::Solid};
  }
  // The canvas is given the address of the engine, so the engine and the bitmap are declared
  // before it and outlive it.
  gfxtest::FakeFontEngine fonts_;
  Bitmap bitmap_{30, 16};
  Canvas canvas_{bitmap_, &fonts_};
};

TEST_F(CanvasText, SolidBrushFillsTheCellBeforeTheGlyphs) {
  bitmap_.SetTrackChanges(true);
  canvas_.TextOut(3, 2, "AB");
  // Cell (3, 2)-(23, 14); each fake glyph: a full column, then a half one.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 30; ++x) {
      Colour expected = kGreen;
      if (x >= 3 && x < 23 && y >= 2 && y < 14) {
        // Each fake glyph is 10 pixels wide, so the second starts at column 13. The half column
        // mixes the black text with what lies beneath, here the white of the cell.
        expected = (x == 3 || x == 13)   ? ClBlack
                   : (x == 4 || x == 14) ? Rgb(127, 127, 127)
                                         : kWhite;
      }
      ASSERT_EQ(bitmap_.GetPixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(bitmap_.TakeChanges(), std::vector<Rect>{(Rect{3, 2, 23, 14})});
}

TEST_F(CanvasText, ClearBrushDrawsOnlyTheGlyphs) {
  // Only the style changes and the brush colour stays white, so a cell that was still filled would
  // show on the green.
  canvas_.brush.Style = BrushStyle::Clear;
  canvas_.TextOut(3, 2, "AB");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 30; ++x) {
      Colour expected = kGreen;
      if (y >= 2 && y < 14) {
        if (x == 3 || x == 13) expected = ClBlack;
        if (x == 4 || x == 14) expected = Rgb(0, 80, 0);  // half-way to black from green
      }
      ASSERT_EQ(bitmap_.GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(CanvasText, TextCellIsClippedAtTheEdges) {
  bitmap_.SetTrackChanges(true);
  // The glyphs start at columns -10, 0 and 10, so the first is wholly off the bitmap. Of the 12
  // rows only 10 to 15 fit, and the report is cut to the same part.
  canvas_.TextOut(-10, 10, "ABC");              // cell (-10, 10)-(20, 22)
  EXPECT_EQ(bitmap_.GetPixel(0, 10), ClBlack);  // the second glyph's full column
  EXPECT_EQ(bitmap_.GetPixel(19, 15), kWhite);
  EXPECT_EQ(bitmap_.GetPixel(20, 15), kGreen);
  EXPECT_EQ(bitmap_.GetPixel(5, 9), kGreen);
  EXPECT_EQ(bitmap_.TakeChanges(), std::vector<Rect>{(Rect{0, 10, 20, 16})});
}

TEST_F(CanvasText, MeasuresThroughTheEngine) {
  // Changed after the canvas was built, so the height must be asked of the engine at the time of
  // the call and not remembered.
  fonts_.cellHeight = 17;
  EXPECT_EQ(canvas_.TextWidth("ABC"), 30);
  EXPECT_EQ(canvas_.TextHeight("ABC"), 17);
}

TEST(CanvasTextWithoutEngine, EveryTextOperationIsAFontError) {
  Bitmap b(4, 4);
  Canvas c(b);
  EXPECT_THROW(c.TextOut(0, 0, "A"), FontError);
  EXPECT_THROW(c.TextWidth("A"), FontError);
  EXPECT_THROW(c.TextHeight("A"), FontError);
}

// ---------------------------------------------------------------- Pixel, changes

TEST(CanvasPixel, IsBlackOutsideTheBitmap) {
  Bitmap b(3, 2);
  b.SetPixel(2, 1, kRed);
  const Canvas c(b);
  EXPECT_EQ(c.Pixel(2, 1), kRed);
  EXPECT_EQ(c.Pixel(0, 0), kWhite);
  // The first four points are one pixel past each side. The last uses the extreme int values,
  // where an unchecked address calculation would overflow.
  for (Point p : {Point{-1, 0}, Point{3, 0}, Point{0, -1}, Point{0, 2}, Point{INT_MIN, INT_MAX}}) {
    EXPECT_EQ(c.Pixel(p.X, p.Y), ClBlack) << p.X << "," << p.Y;
  }
}

TEST(CanvasChanges, NothingIsRecordedWhileTrackingIsOff) {
  Bitmap b(10, 10);
  Canvas c(b);
  c.brush.Color = kRed;
  c.FillRect(Rect{1, 1, 5, 5});
  c.MoveTo(0, 0);
  c.LineTo(9, 9);
  b.SetTrackChanges(true);
  EXPECT_TRUE(b.TakeChanges().empty());
  // The pen still stands at (9, 9) from the line drawn before tracking began. This line covers
  // columns 9 down to 1 of row 9, and column 0, its end point, is left out of the report.
  c.LineTo(0, 9);
  EXPECT_EQ(b.TakeChanges(), std::vector<Rect>{(Rect{1, 9, 10, 10})});
}

// ---------------------------------------------------------------- One canvas per user

// Nothing one canvas was set to reaches the next canvas on the same bitmap.
TEST(CanvasState, EachCanvasStartsWithTheDefaultPenBrushAndFont) {
  Bitmap b(6, 4);
  {
    Canvas first(b);
    first.pen = Pen{kRed, 3};
    first.brush = Brush{kBlue, BrushStyle::Clear};
    first.font = Font{"Times New Roman", 20, true, kGreen};
    // Moves the pen away from the origin too, so that a position carried over to the next canvas
    // would be noticed.
    first.MoveTo(5, 3);
  }
  Canvas next(b);
  EXPECT_EQ(next.pen.Color, ClBlack);
  EXPECT_EQ(next.pen.Width, 1);
  EXPECT_EQ(next.brush.Color, kWhite);
  EXPECT_EQ(next.brush.Style, BrushStyle::Solid);
  EXPECT_EQ(next.font, (Font{"MS Sans Serif", 11, false, ClBlack}));
  EXPECT_EQ(next.PenPos(), (Point{0, 0}));
  // Drawing without setting pen or position shows that the defaults are really used: a black line
  // of width 1 from (0, 0) covers columns 0 to 2. The fill after it sets only the colour and
  // relies on the solid style.
  next.LineTo(3, 0);
  next.brush.Color = kRed;
  next.FillRect(Rect{4, 2, 6, 4});
  EXPECT_EQ(Picture(b), (Pic{"###...", "......", "....rr", "....rr"}));
}

}  // namespace
}  // namespace vesmar
