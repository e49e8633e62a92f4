/*
 * Drives the animation one timer tick at a time. While PauseCount is positive a tick advances the
 * picture change; otherwise it runs the chosen pattern's steps until the tick's quota of visible
 * tiles is laid. FinishPicture switches from laying to pausing and resets PatternStage, so the
 * next pattern starts afresh.
 */
#include "core/render/PatternEngine.h"

#include <algorithm>
#include <exception>

#include "core/gfx/Canvas.h"
#include "core/render/PictureChange.h"
#include "core/render/Tiles.h"
#include "core/render/WorkCanvas.h"

namespace vesmar {

int32_t TilesPerTick(int32_t speed) {
  speed = EffectiveSpeed(speed);
  // Speeds 0 to 4 all give one tile; speed 12 gives 9.
  return speed >= 4 ? speed - 3 : 1;
}

void LayTile(Program& program, const TileQuad& q, Bitmap& window) {
  const Colour colour = SampleTileColour(program, q);
  DrawTile(program, q, colour, window);
}

void FinishPicture(Program& program) {
  // Set before anything that can throw, so an error from the callback or the change still leaves
  // the pause running.
  program.Pattern.PauseCount = PictureEndPause;
  program.Pattern.PatternStage = 0;
  if (program.OnPictureFinished) program.OnPictureFinished();
  BeginPictureChange(program);
}

void LayCentreTile(Program& program, Bitmap& window) {
  const WorkArea& w = program.Work;
  const int h = w.TileSize / 2;
  TileQuad& q = program.Pattern.Quad;
  q = TileQuad{w.CentreX - h, w.CentreY - h, w.CentreX + h, w.CentreY - h,
               w.CentreX - h, w.CentreY + h, w.CentreX + h, w.CentreY + h};
  LayTile(program, q, window);
}

namespace {

void Step(Program& program, Bitmap& window) {
  switch (EffectivePattern(program.Settings.patmode)) {
    case pmRectangle: RectangleStep(program, window); break;
    case pmWaves: WaveStep(program, window); break;
    default: CircleStep(program, window); break;
  }
}

}  // namespace

double PictureProgress(const Program& program) {
  if (program.Pattern.PatternStage == 0 || program.Work.TileSize <= 0) return 0.0;
  double share = 0.0;
  switch (EffectivePattern(program.Settings.patmode)) {
    case pmRectangle: share = RectangleProgress(program); break;
    case pmWaves: share = WaveProgress(program); break;
    default: share = CircleProgress(program); break;
  }
  return std::clamp(share, 0.0, 1.0);
}

void EngineTick(Program& program, Bitmap& window) {
  Settings& s = program.Settings;
  PatternState& p = program.Pattern;
  if (s.patmode == pmRandom) s.patmode = static_cast<uint8_t>(program.Random.Random(3) + 1);
  const int32_t tiles = TilesPerTick(s.speed);

  if (p.PauseCount > 0) {
    p.PauseCount -= tiles;
    if (p.PauseCount > 0) {
      StepPictureChange(program, (p.PauseCount + tiles - 1) / tiles);
      return;
    }
    const std::exception_ptr error = FinishPictureChange(program);
    Canvas(window).Draw(-program.Work.Margin, -program.Work.Margin, program.Work.WorkCanvas);
    // The last subtraction can overshoot: at 9 tiles a tick, 320 ends at -4, and the loop below
    // steps only while this is exactly 0.
    p.PauseCount = 0;
    if (error) std::rethrow_exception(error);
    return;
  }

  for (int32_t i = 0; i < tiles; ++i) {
    // A pattern that finishes part way through the tick starts the pause, and the tick's remaining
    // tiles are dropped.
    if (p.PauseCount > 0) continue;
    p.TileDrawn = false;
    while (!p.TileDrawn && p.PauseCount == 0) Step(program, window);
  }
}

}  // namespace vesmar
