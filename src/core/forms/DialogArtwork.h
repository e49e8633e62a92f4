// The configuration dialog's background, painted once when the dialog is
// created: bevelled tiles in fifteen rings around a square centre tile, laid
// with the saver's own DrawTile on the program's work canvas over its grout,
// and three embossed credit lines near the top.
//
// Angles count in half-degrees (720 to a full turn); angle 0 points down the
// picture and x grows with the sine.
#pragma once

#include <array>
#include <string_view>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/render/Program.h"
#include "host/FontEngine.h"

namespace vesmar {

inline constexpr int ArtworkSide = 320;
inline constexpr int ArtworkTileSize = 16;
inline constexpr int ArtworkRingCount = 15;
inline constexpr Colour CentreTileColour = Rgb(255, 224, 0);
inline constexpr Colour CreditLightColour = Rgb(255, 240, 224);
// The tops of the three credit lines.
inline constexpr std::array<int, 3> CreditLineTops{40, 56, 72};
// Each credit line runs from x 40 to x 40 + CreditLineWidth.
inline constexpr int CreditLineWidth = 240;

// Ring 1 light yellow to ring 15 blue.
Colour RingColour(int ring);
// The number of tiles in ring `ring` (1..15): its circumference in units of
// its radius step, 6 for ring 1 up to 94 for ring 15.
int RingTileCount(int ring);
// Tile `j` of ring `ring`, whose first tile starts at angle `start`, around
// the work-canvas point (centre, centre). Its inner edge is a chord of the
// inner circle; its outer corners lie between that chord moved out to the
// outer circle and the outer circle itself.
TileQuad RingTile(int ring, int j, int start, int centre);

// Gives the work canvas the artwork's geometry (tile size 16, a margin and
// tile box of 27, 374 x 374), grows the grout on it and paints `artwork`
// (320 x 320): the grout, the centre tile, the rings, the credit lines.
// Sets Settings.size to 16. Returns the rings' start angles, ring 1 first.
std::array<int, ArtworkRingCount> PaintDialogArtwork(Program& program, Bitmap& artwork);

// One embossed line on the artwork, the top of its text at y: four black
// copies around a light one, spread from x 40 over CreditLineWidth.
void DrawCreditLine(Bitmap& artwork, FontEngine& fonts, std::string_view text, int y);

}  // namespace vesmar
