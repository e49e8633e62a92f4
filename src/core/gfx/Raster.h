// Pixel-level drawing on a 24-bit Bitmap, the machinery behind Canvas. Every
// function clips to the target bitmap and returns the rectangle it wrote
// (empty when it wrote nothing), so that the canvas can report exactly that to
// the bitmap's change recording. Nothing here keeps state between calls.
//
// Coverage rules, chosen to resemble GDI and kept exact by doing all geometry
// in integers (the same pixels on every platform):
// - Rectangles: [Left, Right) x [Top, Bottom).
// - Lines: one point per step along the major axis (the axis of the larger
//   difference; x when both are equal); at step i of n the minor coordinate is
//   the start's plus i * dMinor / n rounded to nearest, halves away from the
//   start. Steps 0 .. n-1 are drawn, so the end point is not. A pen of width w
//   stamps a w x w square at each point, its top-left at (px - w/2, py - w/2)
//   with w/2 rounded down: width 2 covers (px-1..px, py-1..py), width 3 is
//   centred.
// - Polygon interiors: pixel (x, y) is inside when the point (x, y) is inside
//   by the even-odd rule, as lines put pixel (x, y) on the point (x, y). A
//   point on an edge counts when the edge is on its left (each row's spans
//   are [ceil(left crossing), ceil(right crossing))), an edge covers the rows
//   from its upper end to just above its lower end, and horizontal edges
//   none. So the interior of the square (a, a)-(b, b) is [a, b) x [a, b), and
//   a width-1 outline along any edge touches the interior without a gap
//   (the outline's pixel on each row or column is within half a pixel of the
//   crossing, the interior's first pixel within one).
// - Lines, polygons and scaled copies whose coordinates lie beyond
//   kMaxCoordinate from the origin draw nothing (GDI has a similar limit); this
//   keeps the integer arithmetic exact and overflow-free.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"
#include "host/FontEngine.h"

namespace vesmar::raster {

inline constexpr int kMaxCoordinate = 1 << 27;

inline bool InRange(int v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }
inline bool InRange(const Point& p) { return InRange(p.X) && InRange(p.Y); }
inline bool InRange(const Rect& r) {
  return InRange(r.Left) && InRange(r.Top) && InRange(r.Right) && InRange(r.Bottom);
}

// The part of [left, right) x [top, bottom) that lies on the bitmap; the
// arguments may be far outside int's range of sums, hence 64 bits.
Rect ClipToBitmap(const Bitmap& target, int64_t left, int64_t top, int64_t right, int64_t bottom);

Rect FillRect(Bitmap& target, const Rect& r, Colour colour);

// The line from `from` to `to`, end point excluded, of the given pen width
// (below 1 counts as 1).
Rect StrokeLine(Bitmap& target, Point from, Point to, int width, Colour colour);

// The interior of the closed polygon (even-odd rule); fewer than three points
// have no interior.
Rect FillPolygon(Bitmap& target, std::span<const Point> points, Colour colour);

// A bevelled quad: the interior of the closed polygon `outline` in `face`,
// then each edge outline[k] -> outline[k + 1] (the last back to the first)
// with a pen of `width` in edges[k], in that order. The pixels and the
// rectangle returned are exactly those of FillPolygon followed by the four
// StrokeLine calls (the union of what they return); a quad whose strokes
// stay clear of the bitmap's edges takes a path of its own without clipping.
Rect FillBevelledQuad(Bitmap& target, const std::array<Point, 4>& outline, int width, Colour face,
                      const std::array<Colour, 4>& edges);

// Copies src of source one to one with its top-left at (destLeft, destTop).
// Only pixels inside both bitmaps are copied; source and target may be the
// same bitmap, with overlapping rectangles.
Rect CopyOneToOne(Bitmap& target, int64_t destLeft, int64_t destTop, const Bitmap& source,
                  const Rect& src);

// Copies src of source scaled to dest, nearest neighbour: dest pixel i takes
// source pixel floor((i + 0.5) * srcSize / destSize). Dest pixels whose source
// pixel lies outside the source bitmap are left as they are.
Rect CopyNearest(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src);

// The whole source scaled to fill dest, each axis on its own: a box (area
// average) filter where the axis shrinks, bilinear between pixel centres
// (edges held) where it grows or keeps its size, which makes an unscaled axis
// an exact copy.
Rect Resample(Bitmap& target, const Rect& dest, const Bitmap& source);

// Blends colour into the target through the mask's coverage, the mask's
// top-left at (left, top): result = (colour * a + old * (255 - a)) / 255,
// rounded to nearest.
Rect BlendMask(Bitmap& target, int64_t left, int64_t top, const TextMask& mask, Colour colour);

}  // namespace vesmar::raster
