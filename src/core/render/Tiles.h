// One tile: its colour sampled from the picture under its centre, and its
// bevelled drawing on the work canvas, carried to a target bitmap.
#pragma once

#include <array>

#include "core/pixels/Bitmap.h"
#include "core/render/Program.h"

namespace vesmar {

// The average colour of the 3 x 3 picture pixels under the tile's centre,
// the picture being stretched over the screen, each channel of each pixel
// jittered by -1, 0 or +1.
Colour SampleTileColour(Program& program, const TileQuad& q);

// How a tile is drawn: its face, then its outline as four edges, each shaded
// as if lit from the top left: the shade is twice the offset of the edge's
// midpoint from the centre, so top and left edges come out lighter. The
// outline runs through the corners moved `pen` pixels toward the centre (a
// coordinate equal to the centre's stays), in the order 1, 2, 4, 3; its own
// segments with its pen are the edges, so they cover every pixel an outline
// in TileOutlineColour would, and that is not drawn first.
struct TileBevel {
  Point centre;  // the corners' average, truncated
  int pen = 1;   // 2 from tile size 16 up
  std::array<Point, 4> outline;
  Colour face = 0;
  std::array<Colour, 4> shades;  // of the edges outline[k] -> outline[k + 1]
};

TileBevel BevelOf(const TileQuad& q, int tileSize, Colour colour);

// Draws the tile on the work canvas (face, outline, shaded edges) and copies
// the TileBox square around it to `target`, shifted by -Margin. A tile with
// a corner off the work canvas is left out and changes nothing.
void DrawTile(Program& program, const TileQuad& q, Colour colour, Bitmap& target);

}  // namespace vesmar
