// Rows of tiles that follow one sine wave across the screen, each row the
// same wave shifted down by the row spacing and started at a random offset.
#include "core/base/Rounding.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PatternEngine.h"

namespace vesmar {

namespace {

int32_t WaveY(Program& program, int32_t size, int32_t x) {
  const PatternState& p = program.Pattern;
  return Round(program.Tables.WaveSin(x, p.PatternIndex) * p.PatternPhase) +
         (size * 9 / 8) * p.PatternCount;
}

}  // namespace

void WaveStep(Program& program, Bitmap& window) {
  PatternState& p = program.Pattern;
  const WorkArea& w = program.Work;
  const int32_t size = w.TileSize;
  TileQuad& q = p.Quad;
  if (p.PatternStage == 0) {
    q.x2 = -(size * 9 / 8);
    q.x1 = q.x2;
    p.PatternCount = -16;
    p.PatternStage = 1;
    p.PatternIndex = program.Random.Random(64) + 64;
    p.PatternPhase = program.Random.Random(p.PatternIndex / 2) + p.PatternIndex / 4;
    return;
  }

  q.x1 = q.x2 + size / 16 + 1;
  q.y1 = WaveY(program, size, q.x1);
  q.x2 = q.x1;
  do {
    q.x2 += 1;
    q.y2 = WaveY(program, size, q.x2);
  } while (!(Hypot(q.x2 - q.x1, q.y2 - q.y1) > size));
  const int32_t d = q.y1 - q.y2;
  q.x3 = q.x1 + d;
  q.y3 = WaveY(program, size, q.x3) + size;
  q.x4 = q.x2 + d;
  q.y4 = WaveY(program, size, q.x4) + size;
  LayTile(program, q, window);

  if (q.x1 > w.ScreenWidth + 4 * w.Margin) {
    p.PatternCount += 1;
    q.x2 = q.x1 - w.ScreenWidth - 4 * w.Margin - (size * 5 / 8) - program.Random.Random(size);
    if ((p.PatternCount - 16) * size * 9 / 8 > w.ScreenHeight) FinishPicture(program);
  }
}

double WaveProgress(const Program& program) {
  // Rows count up from -16 until they pass the bottom edge 16 rows further.
  const WorkArea& w = program.Work;
  const double lastRow = 16.0 + 8.0 * w.ScreenHeight / (9.0 * w.TileSize);
  return (program.Pattern.PatternCount + 16.0) / (lastRow + 16.0);
}

}  // namespace vesmar
