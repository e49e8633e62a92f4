#include "core/gfx/WindowSurface.h"

#include <vector>

#include "core/gfx/DrawingHelpers.h"

namespace vesmar {

WindowSurface::WindowSurface() { pixels_.SetTrackChanges(true); }

void WindowSurface::Resize(int width, int height, Colour fill) {
  if (pixels_.Width() == width && pixels_.Height() == height) return;
  pixels_.SetSize(width, height);
  FillBitmap(pixels_, fill);
  pixels_.MarkChanged(pixels_.Bounds());
}

void WindowSurface::PresentTo(SurfacePresenter& presenter) {
  const std::vector<Rect> changed = pixels_.TakeChanges();
  if (changed.empty()) return;
  presenter.Present(pixels_, changed);
}

}  // namespace vesmar
