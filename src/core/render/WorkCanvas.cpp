#include "core/render/WorkCanvas.h"

#include <exception>

#include "core/base/Rounding.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PictureSource.h"

namespace vesmar {

void ResetWorkCanvas(Program& program) {
  WorkArea& w = program.Work;
  const Settings& s = program.Settings;

  const Size screen = program.ScreenSize();
  w.ScreenWidth = screen.Width;
  w.ScreenHeight = screen.Height;
  w.TileSize = EffectiveTileSize(s.size);
  w.Margin = Round(Hypot(w.TileSize, w.TileSize));
  w.WorkCanvas.SetSize(w.ScreenWidth + 2 * w.Margin, w.ScreenHeight + 2 * w.Margin);
  GrowGrout(program);

  if (s.impat == 0) {
    w.PictureIndex = program.Random.Random(5) + 1;
  } else if (s.fixedOrder) {
    w.PictureIndex = s.imageCount - 1;
  } else {
    w.PictureIndex = program.Random.Random(s.imageCount);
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

  if (pictureError) std::rethrow_exception(pictureError);
}

namespace {

// The grout colour lightened by `lift` in every channel, written as the
// bytes of one pixel. No channel leaves 0..255 for the lifts GrowGrout uses.
void PutLiftedGrout(uint8_t* p, int lift) {
  p[0] = static_cast<uint8_t>(BlueOf(GroutColour) + lift);
  p[1] = static_cast<uint8_t>(GreenOf(GroutColour) + lift);
  p[2] = static_cast<uint8_t>(RedOf(GroutColour) + lift);
}

}  // namespace

void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random) {
  FillBitmap(workCanvas, GroutColour);
  const int W = workCanvas.Width();
  const int H = workCanvas.Height();
  const int M = margin;
  if (M < 1) return;  // no room for the row below a speckle
  for (int y = M; y <= H - M - 1; ++y) {
    uint8_t* row = workCanvas.ScanLine(y);
    uint8_t* below = workCanvas.ScanLine(y + 1);
    int x = M;
    while (x < W - 1 - M) {
      const int f = random.Random(64) + 32;
      PutLiftedGrout(row + 3 * x, f);
      PutLiftedGrout(row + 3 * (x + 1), f / 2);
      PutLiftedGrout(below + 3 * x, f / 2);
      x += random.Random(3) + 2;
    }
  }
  workCanvas.MarkChanged(workCanvas.Bounds());
}

}  // namespace vesmar
