// Checks the renderer tests share: the grout's invariants, whether a window
// shows the middle of the work canvas, and where a tile is carried.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/render/Program.h"
#include "support/PixelCompare.h"

namespace vesmar::rendertest {

// Fresh grout on a work canvas with margin M: outside the band of columns
// M..W-1-M and rows M..H-M every pixel is the plain grout colour; inside it
// every pixel is grey-brown with red - green = green - blue = 16 and red in
// 144..239. A bright speckle (red above 191, which no half-bright pixel
// reaches) never stands in the band's last column or last row, which only the
// right and lower neighbours of speckles reach.
inline ::testing::AssertionResult IsFreshGrout(const Bitmap& canvas, int M) {
  const int W = canvas.Width();
  const int H = canvas.Height();
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Colour c = canvas.GetPixel(x, y);
      const bool inBand = x >= M && x <= W - 1 - M && y >= M && y <= H - M;
      const auto fail = [&](const char* why) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << "," << y << ") is " << ColourText(c) << ": " << why;
      };
      if (!inBand) {
        if (c != GroutColour) return fail("outside the speckled band, not the grout colour");
        continue;
      }
      const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
      if (r - g != 16 || g - b != 16 || r < 144 || r > 239) return fail("not a grout shade");
      if (r > 191 && (x == W - 1 - M || y == H - M)) {
        return fail("a bright speckle in the band's last column or row");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The window shows the work canvas shifted up and left by the margin.
inline ::testing::AssertionResult ShowsWorkCanvas(const Bitmap& window, const WorkArea& w) {
  for (int y = 0; y < window.Height(); ++y) {
    for (int x = 0; x < window.Width(); ++x) {
      if (window.GetPixel(x, y) != w.WorkCanvas.GetPixel(x + w.Margin, y + w.Margin)) {
        return ::testing::AssertionFailure()
               << "window pixel (" << x << "," << y << ") is " << ColourText(window.GetPixel(x, y))
               << ", the work canvas holds "
               << ColourText(w.WorkCanvas.GetPixel(x + w.Margin, y + w.Margin));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The square DrawTile carries for a tile centred at (cx, cy), in window
// coordinates.
inline Rect CarriedSquare(const WorkArea& w, int cx, int cy) {
  const int h = w.TileBox / 2;
  return Rect{cx - h - w.Margin, cy - h - w.Margin, cx - h - w.Margin + w.TileBox,
              cy - h - w.Margin + w.TileBox};
}
inline Rect CarriedSquare(const WorkArea& w, const TileQuad& q) {
  return CarriedSquare(w, (q.x1 + q.x2 + q.x3 + q.x4) / 4, (q.y1 + q.y2 + q.y3 + q.y4) / 4);
}

// Whether all four corners lie on the work canvas (the bounds test of DrawTile).
inline bool OnWorkCanvas(const WorkArea& w, const TileQuad& q) {
  const int W = w.WorkCanvas.Width(), H = w.WorkCanvas.Height();
  for (int x : {q.x1, q.x2, q.x3, q.x4}) {
    if (x < 0 || x > W) return false;
  }
  for (int y : {q.y1, q.y2, q.y3, q.y4}) {
    if (y < 0 || y > H) return false;
  }
  return true;
}

inline std::string QuadText(const TileQuad& q) {
  return "(" + std::to_string(q.x1) + "," + std::to_string(q.y1) + ") (" + std::to_string(q.x2) +
         "," + std::to_string(q.y2) + ") (" + std::to_string(q.x3) + "," + std::to_string(q.y3) +
         ") (" + std::to_string(q.x4) + "," + std::to_string(q.y4) + ")";
}

}  // namespace vesmar::rendertest

namespace vesmar {
// Readable output for gtest.
inline void PrintTo(const TileQuad& q, std::ostream* os) { *os << rendertest::QuadText(q); }
}  // namespace vesmar
