#include "core/render/WorkCanvas.h"

#include <exception>

#include "core/base/Rounding.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PictureChange.h"
#include "core/render/PictureSource.h"

namespace vesmar {

void ResetWorkCanvas(Program& program, WorkCanvasPixels pixels) {
  // A change still under way is finished first: its draws came before this
  // reset's, and its rows must not land on the new canvas.
  const std::exception_ptr changeError = FinishPictureChange(program);
  WorkArea& w = program.Work;
  const Settings& s = program.Settings;

  const Size screen = program.ScreenSize();
  w.ScreenWidth = screen.Width;
  w.ScreenHeight = screen.Height;
  w.TileSize = EffectiveTileSize(s.size);
  w.Margin = Round(Hypot(w.TileSize, w.TileSize));
  const int canvasWidth = w.ScreenWidth + 2 * w.Margin;
  const int canvasHeight = w.ScreenHeight + 2 * w.Margin;
  if (pixels == WorkCanvasPixels::Grout) {
    w.WorkCanvas.SetSize(canvasWidth, canvasHeight);
    GrowGrout(program);
  } else {
    w.WorkCanvas = Bitmap();
    program.Random.Seed(GroutDrawsEnd(canvasWidth, canvasHeight, w.Margin, program.Random.State()));
  }

  // Folders are listed afresh at each reset.
  program.Pictures.Forget();
  if (s.impat == 0) {
    w.PictureIndex = program.Random.Random(5) + 1;
  } else if (s.fixedOrder) {
    w.PictureIndex = PictureCount(program) - 1;
  } else {
    w.PictureIndex = program.Random.Random(PictureCount(program));
  }

  // A picture that cannot be loaded must not leave the geometry half made:
  // finish the reset, then let the caller report the error.
  std::exception_ptr pictureError;
  try {
    NextPicture(program);
  } catch (...) {
    pictureError = std::current_exception();
  }

  w.TileBox = Round(static_cast<Real>(Hypot(w.TileSize, w.TileSize)) + 4.0L);
  w.TileBuffer.SetSize(w.TileBox, w.TileBox);

  program.Flags.Stopped = false;
  program.Pattern.PauseCount = 0;
  w.CentreX = w.ScreenWidth / 2 + w.Margin;
  w.CentreY = w.ScreenHeight / 2 + w.Margin;
  program.Pattern.PatternStage = 0;

  if (changeError) std::rethrow_exception(changeError);
  if (pictureError) std::rethrow_exception(pictureError);
}

}  // namespace vesmar
