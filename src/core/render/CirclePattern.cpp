// Rings of tiles around the screen centre, ring by ring outward. Angles are
// in half-degrees (720 to the turn); angle 0 points straight down.
#include "core/base/Rounding.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PatternEngine.h"

namespace vesmar {

namespace {

Point OnCircle(Program& program, int32_t angle, int32_t radius) {
  const WorkArea& w = program.Work;
  PatternTables& t = program.Tables;
  return Point{w.CentreX + Round(t.SinHalfDegrees(angle) * radius),
               w.CentreY + Round(t.CosHalfDegrees(angle) * radius)};
}

// PatternStage must already hold the new ring's number, as the tile count is worked out from it:
// the circumference in tile sizes, so 6 tiles for ring 1 and 13 for ring 2.
void StartRing(Program& program) {
  PatternState& p = program.Pattern;
  p.PatternPhase = program.Random.Random(360);
  p.PatternCount = Round(static_cast<Real>(p.PatternStage) * Pi * 2.0L);
  p.PatternIndex = 0;
}

}  // namespace

// Lays one tile a call and keeps its place in program.Pattern between calls; stage 0 lays the
// centre tile alone.
void CircleStep(Program& program, Bitmap& window) {
  PatternState& p = program.Pattern;
  const WorkArea& w = program.Work;
  if (p.PatternStage == 0) {
    LayCentreTile(program, window);
    p.PatternStage = 1;
    StartRing(program);
    return;
  }

  const int32_t size = w.TileSize;
  const int32_t i = p.PatternIndex;
  const int32_t r = p.PatternStage;
  const int32_t n = p.PatternCount;
  const int32_t o = p.PatternPhase;
  // Both edges come from the same rounded formula, so a tile ends where the next begins: of 13
  // tiles, the first spans 0 to 55 and the second starts at 55, before the offset o.
  const int32_t a = Round(static_cast<Real>(i * 720) / n) + o;
  const int32_t b = Round(static_cast<Real>((i + 1) * 720) / n) + o;
  // With a tile size of 40, ring 1 runs from 37 to 76 and ring 2 starts at 77.
  const int32_t rin = r * size - 3;
  const int32_t rout = r * size + size - 4;

  TileQuad& q = p.Quad;
  const Point c1 = OnCircle(program, a, rin);
  const Point c2 = OnCircle(program, b, rin);
  q.x1 = c1.X;
  q.y1 = c1.Y;
  q.x2 = c2.X;
  q.y2 = c2.Y;
  const int32_t mx = (q.x1 + q.x2) / 2;
  const int32_t my = (q.y1 + q.y2) / 2;
  const int32_t ox = w.CentreX + Round(program.Tables.SinBetween(a + b) * rout);
  const int32_t oy = w.CentreY + Round(program.Tables.CosBetween(a + b) * rout);
  // The outer edge is the inner one shifted outward, parallel and equally long.
  q.x3 = ox + (q.x1 - mx);
  q.y3 = oy + (q.y1 - my);
  q.x4 = ox + (q.x2 - mx);
  q.y4 = oy + (q.y2 - my);

  // Inner rings: pull the outer corners toward the outer circle.
  if (r <= 7) {
    const Point p3 = OnCircle(program, a + 1, rout);
    const Point p4 = OnCircle(program, b - 1, rout);
    // Ring 1 moves a quarter of the way, rings 2 to 7 half.
    if (r == 1) {
      q.x3 = (p3.X + 3 * q.x3) / 4;
      q.y3 = (p3.Y + 3 * q.y3) / 4;
      q.x4 = (p4.X + 3 * q.x4) / 4;
      q.y4 = (p4.Y + 3 * q.y4) / 4;
    } else {
      q.x3 = (p3.X + q.x3) / 2;
      q.y3 = (p3.Y + q.y3) / 2;
      q.x4 = (p4.X + q.x4) / 2;
      q.y4 = (p4.Y + q.y4) / 2;
    }
  }
  LayTile(program, q, window);

  p.PatternIndex += 1;
  if (p.PatternIndex == p.PatternCount) {
    p.PatternStage += 1;
    StartRing(program);
    // Done once the next ring's radius passes the corner distance: with the centre at (960, 540)
    // that is about 1101, so tiles of 100 stop at stage 12.
    if (static_cast<double>(p.PatternStage * size) > Hypot(w.CentreX, w.CentreY)) {
      FinishPicture(program);
    }
  }
}

double CircleProgress(const Program& program) {
  // Rings out to the corner: the covered area grows with the square of the
  // ring number.
  const WorkArea& w = program.Work;
  const double share = program.Pattern.PatternStage * w.TileSize / Hypot(w.CentreX, w.CentreY);
  return share * share;
}

}  // namespace vesmar
