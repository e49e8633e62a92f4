#include "core/render/Tiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/gfx/DrawingHelpers.h"
#include "core/gfx/Raster.h"

namespace vesmar {

Colour SampleTileColour(Program& program, const TileQuad& q) {
  const WorkArea& w = program.Work;
  const FramedPicture& pic = w.SourcePicture;
  const int PW = pic.Width();
  const int PH = pic.Height();
  const int cx = (q.x1 + q.x2 + q.x3 + q.x4) / 4 - w.Margin;
  const int cy = (q.y1 + q.y2 + q.y3 + q.y4) / 4 - w.Margin;
  const int sw = w.ScreenWidth > 0 ? w.ScreenWidth : 1;
  const int sh = w.ScreenHeight > 0 ? w.ScreenHeight : 1;
  const int px = Clamp(static_cast<int>(static_cast<int64_t>(cx) * PW / sw), 1, PW - 1);
  const int py = Clamp(static_cast<int>(static_cast<int64_t>(cy) * PH / sh), 1, PH - 1);

  int red = 0, green = 0, blue = 0, count = 0;
  for (int y = py - 1; y <= py + 1; ++y) {
    for (int x = px - 1; x <= px + 1; ++x) {
      if (x < 0 || y < 0 || x >= PW || y >= PH) continue;
      const Colour c = pic.GetPixel(x, y);
      red += RedOf(c) - 1 + program.Random.Random(3);
      green += GreenOf(c) - 1 + program.Random.Random(3);
      blue += BlueOf(c) - 1 + program.Random.Random(3);
      ++count;
    }
  }
  if (count == 0) count = 1;
  return Rgb(Clamp(red / count, 0, 255), Clamp(green / count, 0, 255), Clamp(blue / count, 0, 255));
}

namespace {

// Moves v by exactly `step` pixels toward c; a v equal to c stays.
int Inset(int v, int c, int step) { return v + ((c > v) - (c < v)) * step; }

Colour Shaded(Colour colour, int shade) {
  return Rgb(Clamp(RedOf(colour) - shade, 0, 255), Clamp(GreenOf(colour) - shade, 0, 255),
             Clamp(BlueOf(colour) - shade, 0, 255));
}

// n bytes, n small, in 16-byte blocks the compiler writes inline (the last
// one overlapping), since a tile's rows are too short for a call to pay.
void CopyRowBytes(uint8_t* to, const uint8_t* from, size_t n) {
  if (n < 16) {
    std::memcpy(to, from, n);
    return;
  }
  for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
  std::memcpy(to + n - 16, from + n - 16, 16);
}

// The square of the canvas into the buffer (its part on the canvas), then
// the whole buffer onto the target with its top-left at (x, y), as far as it
// falls there, each recorded as changed. Done row by row in one pass: a
// buffer row is final once its canvas row is in, and the target is neither.
void CarrySquare(const Bitmap& canvas, const Rect& square, Bitmap& buffer, Bitmap& target, int x,
                 int y) {
  const Rect onCanvas =
      raster::ClipToBitmap(canvas, square.Left, square.Top, square.Right, square.Bottom);
  const Rect in =
      onCanvas.IsEmpty()
          ? Rect{}
          : raster::ClipToBitmap(buffer, onCanvas.Left - square.Left, onCanvas.Top - square.Top,
                                 onCanvas.Right - square.Left, onCanvas.Bottom - square.Top);
  const Rect out = raster::ClipToBitmap(target, x, y, static_cast<int64_t>(x) + buffer.Width(),
                                        static_cast<int64_t>(y) + buffer.Height());
  const size_t inBytes = 3 * static_cast<size_t>(in.Width());
  const size_t outBytes = 3 * static_cast<size_t>(out.Width());
  const int rowsFrom = std::min(in.IsEmpty() ? buffer.Height() : in.Top,
                                out.IsEmpty() ? buffer.Height() : out.Top - y);
  const int rowsTo = std::max(in.IsEmpty() ? 0 : in.Bottom, out.IsEmpty() ? 0 : out.Bottom - y);
  for (int row = rowsFrom; row < rowsTo; ++row) {
    uint8_t* line = buffer.ScanLine(row);
    if (row >= in.Top && row < in.Bottom) {
      CopyRowBytes(
          line + 3 * static_cast<size_t>(in.Left),
          canvas.ScanLine(row + square.Top) + 3 * static_cast<size_t>(in.Left + square.Left),
          inBytes);
    }
    if (row + y >= out.Top && row + y < out.Bottom) {
      CopyRowBytes(target.ScanLine(row + y) + 3 * static_cast<size_t>(out.Left),
                   line + 3 * static_cast<size_t>(out.Left - x), outBytes);
    }
  }
  buffer.MarkChanged(in);
  target.MarkChanged(out);
}

// Asks for the cache lines of the square and of its place on the target, to
// be written: tiles that go round rings land on rows, and pages, that are
// seldom still in cache.
void PrefetchSquare(const Bitmap& canvas, const Rect& square, const Bitmap& target, int x, int y) {
  const auto ask = [](const Bitmap& b, const Rect& r) {
    const Rect c = raster::ClipToBitmap(b, r.Left, r.Top, r.Right, r.Bottom);
    if (c.IsEmpty()) return;
    const size_t from = 3 * static_cast<size_t>(c.Left);
    const size_t to = 3 * static_cast<size_t>(c.Right) - 1;
    for (int row = c.Top; row < c.Bottom; ++row) {
      const uint8_t* line = b.ScanLine(row);
      for (size_t at = from; at < to; at += 64) __builtin_prefetch(line + at, 1);
      __builtin_prefetch(line + to, 1);
    }
  };
  ask(canvas, square);
  ask(target, Rect{x, y, x + square.Width(), y + square.Height()});
}

// Whether all four corners lie on the work canvas, edges included.
bool OnWorkCanvas(const WorkArea& w, const TileQuad& tile) {
  const int W = w.WorkCanvas.Width();
  const int H = w.WorkCanvas.Height();
  const std::array<int, 4> xs{tile.x1, tile.x2, tile.x3, tile.x4};
  const std::array<int, 4> ys{tile.y1, tile.y2, tile.y3, tile.y4};
  for (int i = 0; i < 4; ++i) {
    if (xs[i] < 0 || xs[i] > W || ys[i] < 0 || ys[i] > H) return false;
  }
  return true;
}

// The tile's square on the work canvas, and where its top-left lands on the
// target.
struct CarriedSquare {
  Rect square;
  int x, y;
};

CarriedSquare SquareOf(const WorkArea& w, Point centre) {
  const int h = w.TileBox / 2;
  const int left = centre.X - h;
  const int top = centre.Y - h;
  return CarriedSquare{Rect{left, top, left + w.TileBox, top + w.TileBox}, left - w.Margin,
                       top - w.Margin};
}

}  // namespace

TileBevel BevelOf(const TileQuad& tile, int tileSize, Colour colour) {
  TileBevel bevel;
  bevel.centre = Point{(tile.x1 + tile.x2 + tile.x3 + tile.x4) / 4,
                       (tile.y1 + tile.y2 + tile.y3 + tile.y4) / 4};
  bevel.pen = tileSize >= 16 ? 2 : 1;
  const int cx = bevel.centre.X;
  const int cy = bevel.centre.Y;
  const int pw = bevel.pen;
  const Point p1{Inset(tile.x1, cx, pw), Inset(tile.y1, cy, pw)};
  const Point p2{Inset(tile.x2, cx, pw), Inset(tile.y2, cy, pw)};
  const Point p3{Inset(tile.x3, cx, pw), Inset(tile.y3, cy, pw)};
  const Point p4{Inset(tile.x4, cx, pw), Inset(tile.y4, cy, pw)};
  bevel.outline = {p1, p2, p4, p3};
  bevel.face = colour;
  for (size_t k = 0; k < bevel.outline.size(); ++k) {
    const Point& from = bevel.outline[k];
    const Point& to = bevel.outline[(k + 1) % bevel.outline.size()];
    bevel.shades[k] = Shaded(colour, (from.X + to.X - 2 * cx) + (from.Y + to.Y - 2 * cy));
  }
  return bevel;
}

void DrawTile(Program& program, const TileQuad& tile, Colour colour, Bitmap& target) {
  WorkArea& w = program.Work;
  if (!OnWorkCanvas(w, tile)) return;
  program.Pattern.TileDrawn = true;

  const TileBevel bevel = BevelOf(tile, w.TileSize, colour);
  Bitmap& canvas = w.WorkCanvas;
  const CarriedSquare carried = SquareOf(w, bevel.centre);
  PrefetchSquare(canvas, carried.square, target, carried.x, carried.y);

  // The change is recorded as the outlined face, which holds the four lines.
  canvas.MarkChanged(
      raster::FillBevelledQuad(canvas, bevel.outline, bevel.pen, bevel.face, bevel.shades));
  CarrySquare(canvas, carried.square, w.TileBuffer, target, carried.x, carried.y);
}

}  // namespace vesmar
