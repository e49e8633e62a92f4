// One tile: its colour sampled from the picture under its centre, and its
// bevelled drawing on the work canvas, carried to a target bitmap.
#pragma once

#include "core/gfx/Bitmap.h"
#include "core/render/Program.h"

namespace vesmar {

// The average colour of the 3 x 3 picture pixels under the tile's centre,
// the picture being stretched over the screen, each channel of each pixel
// jittered by -1, 0 or +1.
Colour SampleTileColour(Program& program, const TileQuad& q);

// Draws the tile on the work canvas (face, outline, shaded edges) and copies
// the TileBox square around it to `target`, shifted by -Margin. A tile with
// a corner off the work canvas is left out and changes nothing.
void DrawTile(Program& program, const TileQuad& q, Colour colour, Bitmap& target);

}  // namespace vesmar
