// Raster speed where the saver spends it: tiles of size 16 (a quad with a
// two-pixel outline and four shaded edges) laid over a work canvas of a
// 1024 x 768 screen plus its margin, and the small square carried to the
// window for each tile.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {
namespace {

constexpr int kCanvasWidth = 1070;
constexpr int kCanvasHeight = 814;
constexpr int kTile = 16;

// One inset tile quad with its outline, corners 1, 2, 4, 3.
void DrawQuad(Canvas& c, int x, int y, Colour face) {
  const Point quad[] = {{x + 2, y + 2},
                        {x + kTile - 2, y + 2},
                        {x + kTile - 2, y + kTile - 2},
                        {x + 2, y + kTile - 2}};
  c.pen = Pen{Rgb(128, 120, 112), 2};
  c.brush.Color = face;
  c.Polygon(quad);
}

void SetTileRate(benchmark::State& state, int64_t tiles) {
  state.counters["tiles/s"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
}

void BM_PolygonTiles(benchmark::State& state) {
  Bitmap canvas(kCanvasWidth, kCanvasHeight);
  Canvas c(canvas);
  int64_t tiles = 0;
  uint32_t colour = 0;
  for (auto _ : state) {
    for (int y = 0; y + kTile <= kCanvasHeight; y += kTile) {
      for (int x = 0; x + kTile <= kCanvasWidth; x += kTile) {
        DrawQuad(c, x, y, Rgb(colour & 255, (colour >> 3) & 255, 90));
        ++colour;
        ++tiles;
      }
    }
    benchmark::DoNotOptimize(canvas.ScanLine(0));
  }
  SetTileRate(state, tiles);
}
BENCHMARK(BM_PolygonTiles);

// The whole tile as drawn on the work canvas, with change tracking on, and
// the 27 x 27 square around it carried to a screen-sized target.
void BM_ShadedTilesWithCarry(benchmark::State& state) {
  Bitmap work(kCanvasWidth, kCanvasHeight);
  Bitmap screen(1024, 768);
  Bitmap buffer(27, 27);
  screen.SetTrackChanges(true);
  Canvas c(work);
  int64_t tiles = 0;
  for (auto _ : state) {
    for (int y = 0; y + kTile <= kCanvasHeight; y += kTile) {
      for (int x = 0; x + kTile <= kCanvasWidth; x += kTile) {
        DrawQuad(c, x, y, Rgb(200, 150, 100));
        const int lo = 2, hi = kTile - 2;
        c.MoveTo(x + lo, y + lo);
        c.pen.Color = Rgb(212, 162, 112);
        c.LineTo(x + hi, y + lo);
        c.pen.Color = Rgb(188, 138, 88);
        c.LineTo(x + hi, y + hi);
        c.LineTo(x + lo, y + hi);
        c.pen.Color = Rgb(212, 162, 112);
        c.LineTo(x + lo, y + lo);
        const int cx = x + kTile / 2 - 13, cy = y + kTile / 2 - 13;
        Canvas(buffer).CopyRect(Rect{0, 0, 27, 27}, work, Rect{cx, cy, cx + 27, cy + 27});
        Canvas(screen).Draw(cx - 23, cy - 23, buffer);
        ++tiles;
      }
    }
    benchmark::DoNotOptimize(screen.TakeChanges());
  }
  SetTileRate(state, tiles);
}
BENCHMARK(BM_ShadedTilesWithCarry);

void BM_StretchDrawPictureToScreen(benchmark::State& state) {
  Bitmap picture(1600, 1200);
  Bitmap screen(1024, 768);
  for (auto _ : state) {
    Canvas(screen).StretchDraw(screen.Bounds(), picture);
    benchmark::DoNotOptimize(screen.ScanLine(0));
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchDrawPictureToScreen);

}  // namespace
}  // namespace vesmar
