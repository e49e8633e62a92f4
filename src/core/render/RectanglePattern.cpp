// Upright tiles along a square spiral from the screen centre, turning
// clockwise after runs of 1, 1, 2, 2, 3, 3, ... tiles, corners shaken by up to
// one pixel so the grout lines are not ruler-straight.
#include "core/render/PatternEngine.h"

#include <algorithm>

namespace vesmar {

void RectangleStep(Program& program, Bitmap& window) {
  PatternState& p = program.Pattern;
  const int32_t size = program.Work.TileSize;
  TileQuad& q = p.Quad;
  if (p.PatternStage == 0) {
    LayCentreTile(program, window);
    p.PatternStage = 1;
    p.PatternPhase = program.Random.Random(4);
    p.PatternCount = 0;
    p.PatternIndex = 0;
    return;
  }

  const int32_t s = size * 9 / 8;
  switch (p.PatternPhase) {
    case 0: q.x1 += s; break;
    case 1: q.y1 += s; break;
    case 2: q.x1 -= s; break;
    default: q.y1 -= s; break;
  }
  q.x2 = q.x1 + size;
  q.y2 = q.y1;
  q.x3 = q.x1;
  q.y3 = q.y1 + size;
  q.x4 = q.x1 + size;
  q.y4 = q.y1 + size;
  for (int32_t* v : {&q.x2, &q.y2, &q.x3, &q.y3, &q.x4, &q.y4}) {
    if (program.Random.Random(size) > 4) *v += program.Random.Random(3) - 1;
  }
  LayTile(program, q, window);

  p.PatternCount += 1;
  if (p.PatternCount == p.PatternStage) {
    p.PatternCount = 0;
    p.PatternPhase = (p.PatternPhase + 1) % 4;
    p.PatternIndex += 1;
    if (p.PatternIndex == 2) {
      p.PatternIndex = 0;
      p.PatternStage += 1;
    }
  }
  if (q.x1 < -2 * size && q.y1 < -2 * size) FinishPicture(program);
}

double RectangleProgress(const Program& program) {
  // The spiral ends once its arms pass the far corner; its area grows with
  // the square of the run length.
  const WorkArea& w = program.Work;
  const int step = w.TileSize * 9 / 8;  // whole pixels
  const double reach = 2.0 * (std::max(w.CentreX, w.CentreY) + 2.0 * w.TileSize) / step;
  const double share = program.Pattern.PatternStage / reach;
  return share * share;
}

}  // namespace vesmar
