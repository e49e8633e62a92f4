// The core's 24-bit bitmaps as cairo image surfaces (RGB24), owned: what the
// GTK widgets of the dialog paint from.
#pragma once

#include <cairo.h>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"

namespace vesmar {

class CairoImage {
 public:
  CairoImage() = default;
  // A black image of this size.
  CairoImage(int width, int height);
  // An image holding `bitmap`.
  explicit CairoImage(const Bitmap& bitmap);
  ~CairoImage();
  CairoImage(CairoImage&& other) noexcept;
  CairoImage& operator=(CairoImage&& other) noexcept;
  CairoImage(const CairoImage&) = delete;
  CairoImage& operator=(const CairoImage&) = delete;

  cairo_surface_t* Surface() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  // Copies `area` of `bitmap` (clipped to both) to the same place here.
  void Copy(const Bitmap& bitmap, const Rect& area);

 private:
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace vesmar
