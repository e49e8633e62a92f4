// The one hook through which a window shows what the core drew: the core
// keeps the window's pixels (WindowSurface) and hands the presenter the
// rectangles that changed; every view of a window is one.
#pragma once

#include <span>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"

namespace vesmar {

class SurfacePresenter {
 public:
  virtual ~SurfacePresenter() = default;
  // Copies `changed` (inside the bitmap, never empty) of `pixels` to the
  // window. `pixels` has the window's current size.
  virtual void Present(const Bitmap& pixels, std::span<const Rect> changed) = 0;
};

}  // namespace vesmar
