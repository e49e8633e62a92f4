#include "core/render/WorkCanvas.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "core/base/Rounding.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/gfx/Raster.h"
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

  if (pictureError) std::rethrow_exception(pictureError);
}

namespace {

// The speckle stores, as whole words. For a bright lift f (32..95) and its
// half: the six bytes of the bright pixel and the half-bright pixel right of
// it; and the bytes of the half-bright pixel below followed by the blue byte
// of plain grout (the pixel right of it is still plain then).
class SpeckleWords {
 public:
  static constexpr int FirstLift = 32;
  static constexpr int Lifts = 64;

  SpeckleWords() {
    for (int i = 0; i < Lifts; ++i) {
      const int f = FirstLift + i;
      uint8_t pair[8] = {};
      PutLifted(pair, f);
      PutLifted(pair + 3, f / 2);
      std::memcpy(&pair_[i], pair, 8);
      uint8_t below[4] = {};
      PutLifted(below, f / 2);
      below[3] = static_cast<uint8_t>(BlueOf(GroutColour));
      std::memcpy(&below_[i], below, 4);
    }
  }
  uint64_t Pair(int f) const { return pair_[f - FirstLift]; }
  uint32_t Below(int f) const { return below_[f - FirstLift]; }

 private:
  // The grout colour lightened by `lift` in every channel, written as the
  // bytes of one pixel. No channel leaves 0..255 for the lifts used.
  static void PutLifted(uint8_t* p, int lift) {
    p[0] = static_cast<uint8_t>(BlueOf(GroutColour) + lift);
    p[1] = static_cast<uint8_t>(GreenOf(GroutColour) + lift);
    p[2] = static_cast<uint8_t>(RedOf(GroutColour) + lift);
  }

  uint64_t pair_[Lifts];
  uint32_t below_[Lifts];
};

// Copies the plain row `plain` over rows top..bottom-1.
void CopyPlainRows(Bitmap& canvas, const uint8_t* plain, int top, int bottom) {
  for (int y = top; y < bottom; ++y) std::memcpy(canvas.ScanLine(y), plain, canvas.RowBytes());
}

}  // namespace

void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random) {
  const int W = workCanvas.Width();
  const int H = workCanvas.Height();
  const int M = margin;
  if (M < 1 || W == 0 || H == 0) {  // no room for the row below a speckle
    FillBitmap(workCanvas, GroutColour);
    return;
  }
  // Row 0 lies in the margin and is never speckled: it is the plain row the
  // others are copied from. Each row is made plain just before the speckles
  // of the row above reach it, so the canvas is written once while it is in
  // the cache, in the same order of writes as plain first, speckles after.
  raster::FillRect(workCanvas, Rect{0, 0, W, 1}, GroutColour);
  const uint8_t* plain = workCanvas.ScanLine(0);
  CopyPlainRows(workCanvas, plain, 1, std::min(M + 1, H));

  // Each speckle takes two draws and moves right by at least 2, so a row
  // takes at most this many.
  const int band = W - 1 - 2 * M;
  std::vector<uint32_t> states(band > 0 ? 2 * static_cast<size_t>((band + 1) / 2) : 0);
  const SpeckleWords words;
  for (int y = M; y <= H - M - 1; ++y) {
    uint8_t* row = workCanvas.ScanLine(y);
    uint8_t* below = workCanvas.ScanLine(y + 1);
    std::memcpy(below, plain, workCanvas.RowBytes());
    if (states.empty()) continue;
    // The draws of the whole row at once; the generator is then set back to
    // the last one used.
    RandomGenerator ahead(random.State());
    ahead.NextStates(states);
    size_t k = 0;
    int x = M;
    while (x < W - 1 - M) {
      const int f = RandomGenerator::Scale(states[k], 64) + 32;
      uint8_t* p = row + 3 * static_cast<size_t>(x);
      const uint64_t pair = words.Pair(f);
      std::memcpy(p, &pair, 6);
      const uint32_t under = words.Below(f);
      std::memcpy(below + 3 * static_cast<size_t>(x), &under, 4);
      x += RandomGenerator::Scale(states[k + 1], 3) + 2;
      k += 2;
    }
    random.Seed(states[k - 1]);
  }
  CopyPlainRows(workCanvas, plain, std::max(H - M + 1, M + 1), H);
  workCanvas.MarkChanged(workCanvas.Bounds());
}

}  // namespace vesmar
