// DrawTile against the drawing it stands for, built from the general
// pieces: the bevel's polygon filled, its four edges stroked, the changes
// recorded one by one, the square copied to the tile buffer and that drawn
// to the window through canvases. Two rigs take the same tiles, every tile
// the patterns lay on several screens and tile sizes, and must agree on
// every pixel and every recorded change.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/gfx/Raster.h"
#include "core/render/Tiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::BuiltinSettings;
using rendertest::QuadText;
using rendertest::RenderRig;

void ReferenceDrawTile(WorkArea& w, const TileQuad& q, Colour colour, Bitmap& target) {
  if (!rendertest::OnWorkCanvas(w, q)) return;
  const TileBevel bevel = BevelOf(q, w.TileSize, colour);
  Bitmap& canvas = w.WorkCanvas;
  Rect face = raster::FillPolygon(canvas, bevel.outline, bevel.face);
  std::array<Rect, 4> edges;
  for (size_t k = 0; k < edges.size(); ++k) {
    edges[k] = raster::StrokeLine(canvas, bevel.outline[k], bevel.outline[(k + 1) % 4], bevel.pen,
                                  bevel.shades[k]);
    face = Union(face, edges[k]);
  }
  canvas.MarkChanged(face);
  for (const Rect& edge : edges) canvas.MarkChanged(edge);
  const int h = w.TileBox / 2;
  const int cx = bevel.centre.X;
  const int cy = bevel.centre.Y;
  const Rect square{cx - h, cy - h, cx - h + w.TileBox, cy - h + w.TileBox};
  Canvas(w.TileBuffer).CopyRect(Rect{0, 0, w.TileBox, w.TileBox}, canvas, square);
  Canvas(target).Draw(cx - h - w.Margin, cy - h - w.Margin, w.TileBuffer);
}

// Every tile one picture of the pattern lays, as LayTile is given it.
std::vector<TileQuad> PatternTiles(uint8_t pattern, int size, int width, int height) {
  RenderRig rig(width, height, 11);
  rig.Store(BuiltinSettings(pattern, size));
  rig.Reset();
  PatternState& p = rig.Pattern();
  std::vector<TileQuad> tiles;
  while (p.PauseCount == 0 && tiles.size() < 200000) {
    const int32_t stage = p.PatternStage;
    switch (pattern) {
      case pmRectangle: RectangleStep(rig.program, rig.window); break;
      case pmWaves: WaveStep(rig.program, rig.window); break;
      default: CircleStep(rig.program, rig.window); break;
    }
    TileQuad q = p.Quad;
    // The end of a wave's row moves x2 on after the tile is laid.
    if (pattern == pmWaves) q.x2 = q.x4 - (q.y1 - q.y2);
    if (stage != 0 || pattern == pmCircle) tiles.push_back(q);
  }
  return tiles;
}

struct Screen {
  int width, height;
};

struct DrawingCase {
  const char* name;
  uint8_t pattern;
  std::vector<Screen> screens;
};

class TileDrawing : public ::testing::TestWithParam<DrawingCase> {};

// A rig with changes recorded on the work canvas, the tile buffer and the
// window.
struct TrackedRig : RenderRig {
  TrackedRig(int size, const Screen& s) : RenderRig(s.width, s.height, 5) {
    Store(BuiltinSettings(pmCircle, size));
    Reset(Rgb(7, 8, 9));
    for (Bitmap* b : {&Work().WorkCanvas, &Work().TileBuffer, &window}) {
      b->SetTrackChanges(true);
      b->TakeChanges();
    }
  }
};

::testing::AssertionResult SameBitmaps(Bitmap& actual, Bitmap& expected, const char* what) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure() << what << ": sizes differ";
  }
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      if (actual.GetPixel(x, y) != expected.GetPixel(x, y)) {
        return ::testing::AssertionFailure() << what << ": pixel (" << x << "," << y << ") differs";
      }
    }
  }
  if (actual.TakeChanges() != expected.TakeChanges()) {
    return ::testing::AssertionFailure() << what << ": the recorded changes differ";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameRigs(TrackedRig& actual, TrackedRig& expected) {
  for (const auto& check :
       {SameBitmaps(actual.Work().WorkCanvas, expected.Work().WorkCanvas, "canvas"),
        SameBitmaps(actual.Work().TileBuffer, expected.Work().TileBuffer, "buffer"),
        SameBitmaps(actual.window, expected.window, "window")}) {
    if (!check) return check;
  }
  return ::testing::AssertionSuccess();
}

// Tile sizes 8 to 24 (pens 1 and 2); the colours run through the whole
// range, so shades clamp at both ends. Every so many tiles the two rigs are
// compared whole, their change lists taken, so that both grow past the
// point where the recorded rectangles are merged.
TEST_P(TileDrawing, DrawsAsPolygonLinesAndCanvasCopies) {
  const DrawingCase& c = GetParam();
  for (const Screen& screen : c.screens) {
    for (int size = 8; size <= 24; ++size) {
      const std::vector<TileQuad> tiles =
          PatternTiles(c.pattern, size, screen.width, screen.height);
      ASSERT_GT(tiles.size(), 20u);
      TrackedRig actual(size, screen);
      TrackedRig expected(size, screen);
      uint32_t colour = 0x123456;
      for (size_t n = 0; n < tiles.size(); ++n) {
        colour = colour * 1103515245u + 12345u;
        const Colour tileColour = colour & 0xFFFFFF;
        DrawTile(actual.program, tiles[n], tileColour, actual.window);
        ReferenceDrawTile(expected.Work(), tiles[n], tileColour, expected.window);
        if (n % 97 == 0 || n + 1 == tiles.size()) {
          ASSERT_TRUE(SameRigs(actual, expected))
              << screen.width << "x" << screen.height << " size " << size << " tile " << n << " "
              << QuadText(tiles[n]);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TileDrawing,
    ::testing::Values(DrawingCase{"Circle", pmCircle, {{320, 240}, {203, 157}, {640, 480}}},
                      DrawingCase{"Rectangle", pmRectangle, {{320, 240}, {211, 149}, {640, 480}}},
                      DrawingCase{"Waves", pmWaves, {{320, 240}, {197, 163}, {640, 480}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tiles at and just inside the work canvas's edges, turned and square, so
// that pens reach past the canvas and carried squares past the window and
// the canvas.
TEST(TileDrawing, TilesAtTheCanvasEdgesDrawAsTheReference) {
  for (const int size : {8, 12, 16, 24}) {
    TrackedRig actual(size, Screen{160, 120});
    TrackedRig expected(size, Screen{160, 120});
    const int W = actual.Work().WorkCanvas.Width();
    const int H = actual.Work().WorkCanvas.Height();
    std::vector<TileQuad> tiles;
    for (const int at : {0, 1, 2, 3}) {
      for (const int s : {size, size - 3}) {
        tiles.push_back({at, at, at + s, at, at, at + s, at + s, at + s});
        tiles.push_back(
            {W - at - s, H - at - s, W - at, H - at - s, W - at - s, H - at, W - at, H - at});
        tiles.push_back({at + s / 2, at, at + s, at + s / 2, at, at + s / 2, at + s / 2, at + s});
        tiles.push_back({W - at - s / 2, at, W - at, at + s / 2, W - at - s, at + s / 2,
                         W - at - s / 2, at + s});
        tiles.push_back({at, H - at - s, at + s, H - at - s + 2, at + 1, H - at, at + s, H - at});
      }
    }
    for (size_t n = 0; n < tiles.size(); ++n) {
      const Colour colour = Rgb(static_cast<int>(n * 37 % 256), 250, 6);
      DrawTile(actual.program, tiles[n], colour, actual.window);
      ReferenceDrawTile(expected.Work(), tiles[n], colour, expected.window);
      ASSERT_TRUE(SameRigs(actual, expected)) << "size " << size << " " << QuadText(tiles[n]);
    }
  }
}

}  // namespace
}  // namespace vesmar
