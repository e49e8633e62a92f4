#include "core/forms/DialogArtwork.h"

#include <cmath>

#include "core/base/Rounding.h"
#include "core/forms/ProductInfo.h"
#include "core/gfx/Canvas.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/Tiles.h"
#include "core/render/WorkCanvas.h"

namespace vesmar {

namespace {

// The point at `radians` (0 down the picture) and `radius` from the centre.
Point At(int centre, Real radians, int radius) {
  return Point{centre + Round(std::sin(radians) * radius),
               centre + Round(std::cos(radians) * radius)};
}

Real HalfDegrees(int angle) { return angle * Pi / 360; }

}  // namespace

Colour RingColour(int ring) { return Rgb(255 - 16 * ring, 224 - 8 * ring, 16 * ring); }

int RingTileCount(int ring) { return Round(ring * Pi * 2.0L); }

TileQuad RingTile(int ring, int j, int start, int centre) {
  const int n = RingTileCount(ring);
  const int inner = 16 * ring - 3;
  const int outer = 16 * ring + 12;
  // Neighbours share their edge angle; the last tile ends a full turn on.
  const int from = start + Round(static_cast<Real>(j * 720) / n);
  const int to = start + Round(static_cast<Real>((j + 1) * 720) / n);

  const Point p1 = At(centre, HalfDegrees(from), inner);
  const Point p2 = At(centre, HalfDegrees(to), inner);
  const Point mid{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
  const Point o = At(centre, (from + to) * Pi / 720, outer);
  // The inner edge moved outward until its middle lies on the outer circle.
  const Point q1{p1.X - mid.X + o.X, p1.Y - mid.Y + o.Y};
  const Point q2{p2.X - mid.X + o.X, p2.Y - mid.Y + o.Y};
  // Half a degree inside the tile's edges, on the outer circle.
  const Point r1 = At(centre, HalfDegrees(from + 1), outer);
  const Point r2 = At(centre, HalfDegrees(to - 1), outer);
  // The innermost ring is the most curved: it leans more to the chord.
  const auto between = [ring](Point q, Point r) {
    return ring == 1 ? Point{(3 * q.X + r.X) / 4, (3 * q.Y + r.Y) / 4}
                     : Point{(q.X + r.X) / 2, (q.Y + r.Y) / 2};
  };
  const Point p3 = between(q1, r1);
  const Point p4 = between(q2, r2);
  return TileQuad{p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y};
}

std::array<int, ArtworkRingCount> PaintDialogArtwork(Program& program, Bitmap& artwork) {
  artwork.SetSize(ArtworkSide, ArtworkSide);
  FillBitmap(artwork, GroutColour);

  // The artwork's own tile geometry; the dialog reloads the settings before
  // anything else reads them, and the saver recomputes the geometry.
  WorkArea& w = program.Work;
  program.Settings.size = ArtworkTileSize;
  w.TileSize = ArtworkTileSize;
  w.TileBox = Round(static_cast<Real>(Hypot(ArtworkTileSize, ArtworkTileSize)) + 4.0L);
  // A margin as wide as the tile box lets the grout's speckled area cover
  // all that the artwork shows.
  w.Margin = w.TileBox;
  w.TileBuffer.SetSize(w.TileBox, w.TileBox);
  w.WorkCanvas.SetSize(ArtworkSide + 2 * w.Margin, ArtworkSide + 2 * w.Margin);
  GrowGrout(program);

  Canvas(artwork).Draw(-w.Margin, -w.Margin, w.WorkCanvas);

  const int centre = w.Margin + ArtworkSide / 2;
  const int h = ArtworkTileSize / 2;
  DrawTile(program,
           TileQuad{centre - h, centre - h, centre + h, centre - h, centre - h, centre + h,
                    centre + h, centre + h},
           CentreTileColour, artwork);

  std::array<int, ArtworkRingCount> starts{};
  for (int ring = 1; ring <= ArtworkRingCount; ++ring) {
    const int start = program.Random.Random(360);
    starts[static_cast<size_t>(ring - 1)] = start;
    for (int j = 0; j < RingTileCount(ring); ++j) {
      DrawTile(program, RingTile(ring, j, start, centre), RingColour(ring), artwork);
    }
  }

  const std::array<std::string, 3> credits = CreditLines();
  for (size_t k = 0; k < credits.size(); ++k) {
    DrawCreditLine(artwork, program.host.Fonts(), credits[k], CreditLineTops[k]);
  }
  return starts;
}

void DrawCreditLine(Bitmap& artwork, FontEngine& fonts, std::string_view text, int y) {
  Canvas canvas(artwork, &fonts);
  canvas.font.Name = "Times New Roman";
  canvas.font.Height = 11;  // 8 points at 96 dots per inch
  canvas.font.Bold = true;
  canvas.font.Color = ClBlack;
  canvas.brush.Style = BrushStyle::Clear;
  for (const Point at : {Point{39, y - 1}, Point{39, y + 1}, Point{41, y - 1}, Point{42, y + 2}}) {
    TextOutSpaced(at.X, at.Y, text, CreditLineWidth, canvas);
  }
  canvas.font.Color = CreditLightColour;
  TextOutSpaced(40, y, text, CreditLineWidth, canvas);
}

}  // namespace vesmar
