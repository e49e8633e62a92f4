#include "core/render/Tiles.h"

#include <array>
#include <cstdlib>

#include "core/gfx/Canvas.h"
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
int Inset(int v, int c, int step) {
  if (v == c) return v;
  return v + (c - v) * step / std::abs(c - v);
}

Colour Shaded(Colour colour, int shade) {
  return Rgb(Clamp(RedOf(colour) - shade, 0, 255), Clamp(GreenOf(colour) - shade, 0, 255),
             Clamp(BlueOf(colour) - shade, 0, 255));
}

}  // namespace

void DrawTile(Program& program, const TileQuad& tile, Colour colour, Bitmap& target) {
  WorkArea& w = program.Work;
  const int W = w.WorkCanvas.Width();
  const int H = w.WorkCanvas.Height();
  const std::array<int, 4> xs{tile.x1, tile.x2, tile.x3, tile.x4};
  const std::array<int, 4> ys{tile.y1, tile.y2, tile.y3, tile.y4};
  for (int i = 0; i < 4; ++i) {
    if (xs[i] < 0 || xs[i] > W || ys[i] < 0 || ys[i] > H) return;
  }
  program.Pattern.TileDrawn = true;

  const int cx = (tile.x1 + tile.x2 + tile.x3 + tile.x4) / 4;
  const int cy = (tile.y1 + tile.y2 + tile.y3 + tile.y4) / 4;
  const int pw = w.TileSize >= 16 ? 2 : 1;

  const Point p1{Inset(tile.x1, cx, pw), Inset(tile.y1, cy, pw)};
  const Point p2{Inset(tile.x2, cx, pw), Inset(tile.y2, cy, pw)};
  const Point p3{Inset(tile.x3, cx, pw), Inset(tile.y3, cy, pw)};
  const Point p4{Inset(tile.x4, cx, pw), Inset(tile.y4, cy, pw)};

  // The face, filled, then its outline as four edges, each shaded as if lit
  // from the top left: the shade is twice the offset of the edge's midpoint
  // from the centre, so top and left edges come out lighter. The edges are
  // the outline's own segments, in its order and with its pen, so they cover
  // every pixel an outline in TileOutlineColour would, and it is not drawn
  // first. The changes are recorded as the outlined face and the four lines.
  Bitmap& canvas = w.WorkCanvas;
  const std::array<Point, 4> outline{p1, p2, p4, p3};
  Rect face = raster::FillPolygon(canvas, outline, colour);
  std::array<Rect, 4> edges;
  for (size_t k = 0; k < outline.size(); ++k) {
    const Point& from = outline[k];
    const Point& to = outline[(k + 1) % outline.size()];
    const int shade = (from.X + to.X - 2 * cx) + (from.Y + to.Y - 2 * cy);
    edges[k] = raster::StrokeLine(canvas, from, to, pw, Shaded(colour, shade));
    face = Union(face, edges[k]);
  }
  canvas.MarkChanged(face);
  for (const Rect& edge : edges) canvas.MarkChanged(edge);

  const int h = w.TileBox / 2;
  const Rect square{cx - h, cy - h, cx - h + w.TileBox, cy - h + w.TileBox};
  Canvas(w.TileBuffer).CopyRect(Rect{0, 0, w.TileBox, w.TileBox}, w.WorkCanvas, square);
  Canvas(target).Draw(cx - h - w.Margin, cy - h - w.Margin, w.TileBuffer);
}

}  // namespace vesmar
