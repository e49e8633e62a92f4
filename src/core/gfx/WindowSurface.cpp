#include "core/gfx/WindowSurface.h"

#include <vector>

#include "core/gfx/DrawingHelpers.h"

namespace vesmar {

WindowSurface::WindowSurface() { pixels_.SetTrackChanges(true); }

void WindowSurface::Resize(int width, int height, Colour fill) {
  if (pixels_.Width() == width && pixels_.Height() == height) return;
  // All of it: a new size shows nothing of what was there before.
  pixels_.SetSize(width, height, fill);
  FillBitmap(pixels_, fill);
}

void WindowSurface::PresentTo(SurfacePresenter& presenter) {
  const std::vector<Rect> changed = pixels_.TakeChanges();
  if (changed.empty()) return;
  presenter.Present(pixels_, changed);
}

}  // namespace vesmar
