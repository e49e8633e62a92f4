// A window's pixels, kept by the core: a bitmap the size of the window that
// records the rectangles drawn on it. A back end implements one hook,
// SurfacePresenter::Present, that puts those rectangles on the screen; it
// never resizes, fills or tracks the bitmap itself, so what a screenshot
// reads from the surface is exactly what the window shows.
//
// The bitmap is the window's own, or part of one the core keeps anyway (the
// saver's work canvas, whose middle is what its window shows): then the
// window costs no pixels of its own.
#pragma once

#include <span>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"
#include "host/SurfacePresenter.h"

namespace vesmar {

class WindowSurface {
 public:
  WindowSurface();

  Bitmap& Pixels() { return pixels_; }
  const Bitmap& Pixels() const { return pixels_; }
  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }

  // A new size turns the whole window `fill` (a window's own colour until it
  // is painted) and counts as a change of all of it; the same size changes
  // nothing.
  void Resize(int width, int height, Colour fill = ClBlack);
  // The window shows the rectangle `area` of `bitmap`, which must hold it:
  // what is drawn on either is on the window, and all of it counts as
  // changed. Valid while `bitmap` keeps its size; Resize gives the window
  // pixels of its own again.
  void Show(Bitmap& bitmap, const Rect& area);
  // Hands what was drawn since the last call to the presenter (nothing at
  // all when nothing was drawn).
  void PresentTo(SurfacePresenter& presenter);
  // Drops what was drawn so far without showing it.
  void DiscardChanges() { pixels_.TakeChanges(); }

 private:
  Bitmap pixels_;
};

}  // namespace vesmar
