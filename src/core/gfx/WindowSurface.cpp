/*
 * Keeps a window's pixels in one bitmap that records its changes, and passes the recorded
 * rectangles to a presenter, which is not called when there are none.
 */
#include "core/gfx/WindowSurface.h"

#include <vector>

#include "core/gfx/DrawingHelpers.h"

namespace vesmar {

WindowSurface::WindowSurface() { pixels_.SetTrackChanges(true); }

void WindowSurface::Resize(int width, int height, Colour fill) {
  if (!pixels_.IsView() && pixels_.Width() == width && pixels_.Height() == height) return;
  if (pixels_.IsView()) {
    // SetSize throws on a view, so an empty bitmap takes its place; the assignment also brings
    // that bitmap's tracking flag, which is off.
    pixels_ = Bitmap();
    pixels_.SetTrackChanges(true);
  }
  // All of it: a new size shows nothing of what was there before.
  pixels_.SetSize(width, height, fill);
  FillBitmap(pixels_, fill);
}

void WindowSurface::Show(Bitmap& bitmap, const Rect& area) {
  pixels_ = Bitmap::View(bitmap, area);
  pixels_.SetTrackChanges(true);
  pixels_.MarkChanged(pixels_.Bounds());
}

void WindowSurface::PresentTo(SurfacePresenter& presenter) {
  const std::vector<Rect> changed = pixels_.TakeChanges();
  if (changed.empty()) return;
  presenter.Present(pixels_, changed);
}

}  // namespace vesmar
