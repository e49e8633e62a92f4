/*
 * Reveals a picture in a window as a growing disc of bevelled cells, then another over it, for as
 * long as the window stays visible. Start polls by timer until the window appears; Prepare then
 * sizes and loads the first picture, and later ticks run one Pass each. The work canvas's
 * SourcePicture carries the picture from BevelPicture to Pass. An exception in these steps is kept
 * for RethrowError and ends the run.
 */
#include "core/app/Preview.h"

#include <utility>

#include "core/codecs/Jpeg.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/WorkCanvas.h"

namespace vesmar {

namespace {

// Must match the 4s in BevelLevel, so that copied cells line up with the bevels.
constexpr int kCell = 4;

// The top-left pixel of a cell gives 2 + 1 = 3, the bottom-right one -3 and the inner 2 by 2 gives
// 0.
int BevelLevel(int x, int y) {
  static constexpr int kRow[4] = {2, 0, 0, -2};
  static constexpr int kColumn[4] = {1, 0, 0, -1};
  return kRow[y % 4] + kColumn[x % 4];
}

}  // namespace

void BevelCells(Bitmap& picture) {
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const int e = BevelLevel(x, y);
      if (e == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int v = row[3 * x + c];
        // Both forms stay within 0 to 255: 100 becomes 216 at level 3 and 62 at level -3.
        row[3 * x + c] = static_cast<uint8_t>(e > 0 ? v + (255 - v) * e / 4 : v * (8 + e) / 8);
      }
    }
  }
}

void Preview::BevelPicture(int n) {
  FramedPicture& source = program_.Work.SourcePicture;
  // The new picture takes the size of the one it replaces, so Prepare must crop that one first.
  Bitmap bevelled = source.TopLeft(source.Width(), source.Height());
  {
    const Bitmap decoded =
        DecodeJpeg(program_.host.ReadResource(n), "built-in picture " + std::to_string(n));
    Canvas(bevelled).StretchDraw(Rect{0, 0, bevelled.Width(), bevelled.Height()}, decoded);
  }
  BevelCells(bevelled);
  source = FramedPicture(std::move(bevelled));
}

template <class Step>
void Preview::Guarded(Step&& step) {
  // A tick runs in the back end's callback, which no exception may cross.
  try {
    step();
  } catch (...) {
    // Stored before End, so it is already there when the view is told.
    error_ = std::current_exception();
    End();
  }
}

void Preview::Start() {
  if (state_ != State::Idle) return;
  state_ = State::Waiting;
  waited_ = 0;
  // Set before the first Look, which may change the interval or switch the timer off.
  view_.SetTimerInterval(kAppearPollMs);
  view_.SetTimerEnabled(true);
  Guarded([this] { Look(); });
}

void Preview::Look() {
  switch (view_.WindowState()) {
    case PreviewWindowState::Gone: End(); break;
    case PreviewWindowState::Visible: Prepare(); break;
    case PreviewWindowState::Hidden:
      // Only Tick adds to waited_, so looks from WindowChanged don't shorten the wait.
      if (waited_ >= kAppearTimeoutMs) End();
      break;
  }
}

void Preview::Tick() {
  switch (state_) {
    case State::Waiting:
      waited_ += kAppearPollMs;
      Guarded([this] { Look(); });
      break;
    case State::Revealing:
      Guarded([this] {
        if (!Pass()) End();
      });
      break;
    default: break;
  }
}

void Preview::WindowChanged() {
  if (state_ == State::Waiting) {
    Guarded([this] { Look(); });
  } else if (state_ == State::Revealing && view_.WindowState() != PreviewWindowState::Visible) {
    End();
  }
}

void Preview::End() {
  // Several paths lead here, but EndPreview is called once.
  if (state_ == State::Ended) return;
  state_ = State::Ended;
  view_.SetTimerEnabled(false);
  view_.EndPreview();
}

void Preview::RethrowError() const {
  if (error_) std::rethrow_exception(error_);
}

void Preview::Prepare() {
  const Rect r = view_.Open();
  width_ = r.Right - r.Left + 1;
  height_ = r.Bottom - r.Top + 1;
  // The window keeps what it showed until a cell is drawn over it.
  surface_.Resize(r.Width(), r.Height(), ClWhite);
  surface_.DiscardChanges();
  // The work canvas is never shown here: only the reset's picture (and its
  // error) and its random draws count.
  ResetWorkCanvas(program_, WorkCanvasPixels::None);
  PreviewPicture = program_.Random.Random(5) + 1;
  program_.Work.SourcePicture = FramedPicture(program_.Work.SourcePicture.TopLeft(width_, height_));
  BevelPicture(PreviewPicture);
  RevealRadius = 1;
  state_ = State::Revealing;
  view_.SetTimerInterval(kPassPauseMs);
}

bool Preview::Pass() {
  const int W = width_;
  const int H = height_;
  const int MidX = W / 2;  // whole pixels, as the cells are
  const int MidY = H / 2;
  Canvas window(surface_.Pixels());
  // BevelPicture left the picture as its own frame, without bands.
  const Bitmap& source = program_.Work.SourcePicture.Picture();
  for (int y = 0; y < H; y += kCell) {
    for (int x = 0; x < W; x += kCell) {
      // Asked before every cell; a window lost midway leaves this pass unpresented.
      if (view_.WindowState() != PreviewWindowState::Visible) return false;
      // Measured from the cell's top-left corner. Cells within an earlier radius are copied again.
      const double d = Hypot(x - MidX, y - MidY);
      if (d < RevealRadius) {
        const Rect cell{x, y, x + kCell, y + kCell};
        window.CopyRect(cell, source, cell);
      }
    }
  }
  surface_.PresentTo(view_);
  // The pause after the pass is the timer's interval.
  RevealRadius += kCell;
  // At 640 by 480 the bound is 320 + 240 = 560; the radius runs 1, 5, 9 up to 561, so a picture
  // takes 140 passes.
  if (RevealRadius >= W / 2 + H / 2) {
    // A step of 1 to 4, wrapped at 5, can't repeat the current picture: 4 + 3 = 7 becomes 2.
    PreviewPicture += program_.Random.Random(4) + 1;
    if (PreviewPicture > 5) PreviewPicture -= 5;
    BevelPicture(PreviewPicture);
    RevealRadius = 1;
  }
  return true;
}

}  // namespace vesmar
