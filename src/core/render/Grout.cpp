#include "core/render/Grout.h"

#include <algorithm>
#include <cstring>

#include "core/gfx/DrawingHelpers.h"
#include "core/gfx/Raster.h"
#include "core/render/Program.h"

namespace vesmar {

namespace {

// Whether the canvas has room for speckles and the row below them.
bool Speckled(int width, int height, int margin) { return margin >= 1 && width > 0 && height > 0; }

// The end of the span a row pair's speckles start in: x = margin while
// x < SpanEnd.
int SpanEnd(int width, int margin) { return width - 1 - margin; }

}  // namespace

GroutGrower::GroutGrower(Bitmap& workCanvas, int margin, uint32_t state,
                         const GroutKernels& kernels)
    : canvas_(workCanvas),
      width_(workCanvas.Width()),
      height_(workCanvas.Height()),
      margin_(margin),
      kernels_(kernels),
      state_(state),
      liftStride_(static_cast<size_t>(std::max(width_, 0)) + GroutKernels::Slack),
      lifts_(3 * liftStride_) {}

bool GroutGrower::Unchanged() const {
  return canvas_.Width() == width_ && canvas_.Height() == height_;
}

int GroutGrower::RowsLeft() const { return Unchanged() ? height_ - row_ : 0; }

bool GroutGrower::Reached(int y) const { return y >= margin_ && y <= height_ - margin_; }

bool GroutGrower::Grow(int rows) {
  if (!Unchanged()) return true;
  const int W = width_;
  const int H = height_;
  const int M = margin_;
  if (row_ >= H) return true;
  if (!Speckled(W, H, M)) {
    FillBitmap(canvas_, GroutColour);
    row_ = H;
    return true;
  }
  // Row 0 lies in the margin and is never speckled: it is the plain row the
  // others are copied from. Each pair lays its own lifts, and a row the
  // speckles reach is painted once its last pair is laid, from that pair's
  // lifts over the lower ones of the pair above, as the later writes win; so
  // the canvas is written once.
  if (row_ == 0) raster::FillRect(canvas_, Rect{0, 0, W, 1}, GroutColour);
  const uint8_t* plain = canvas_.ScanLine(0);
  const size_t rowBytes = canvas_.RowBytes();
  const int last = H - M - 1;  // the last row that starts a speckle pair
  const int end = SpanEnd(W, M);
  const uint8_t* const none = Lifts(0);
  const int stop = static_cast<int>(std::min<int64_t>(H, static_cast<int64_t>(row_) + rows));
  for (; row_ < stop; ++row_) {
    const int y = row_;
    if (y == 0) continue;
    // Row y - 1 is done: it is the upper row of pair y - 1, if that exists,
    // and the lower row of pair y - 2.
    if (Reached(y - 1)) {
      const bool pair = y - 1 <= last;
      if (pair) state_ = kernels_.lay(state_, M, end, PairLifts(y - 1));
      kernels_.paint(pair ? PairLifts(y - 1) : none, PairLifts(y - 2), W, canvas_.ScanLine(y - 1));
    }
    if (!Reached(y)) std::memcpy(canvas_.ScanLine(y), plain, rowBytes);
  }
  // The last row made, as far as the pairs laid reach it.
  if (Reached(row_ - 1)) kernels_.paint(none, PairLifts(row_ - 2), W, canvas_.ScanLine(row_ - 1));
  if (row_ < H) return false;
  canvas_.MarkChanged(canvas_.Bounds());
  return true;
}

uint32_t GroutDrawsEnd(int width, int height, int margin, uint32_t state) {
  if (!Speckled(width, height, margin)) return state;
  const GroutKernels::LayFn lay = GroutKernels::Fastest().lay;
  const int end = SpanEnd(width, margin);
  for (int y = margin; y <= height - margin - 1; ++y) {
    state = lay(state, margin, end, nullptr);
  }
  return state;
}

void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random) {
  GroutGrower grower(workCanvas, margin, random.State());
  grower.Grow(workCanvas.Height());
  random.Seed(grower.State());
}

}  // namespace vesmar
