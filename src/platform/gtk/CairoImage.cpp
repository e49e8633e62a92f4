/*
 * Holds one cairo image surface per object and copies rectangles of a core bitmap into it. Moves
 * hand the surface over and leave the source empty; Copy on an empty image does nothing.
 */
#include "platform/gtk/CairoImage.h"

#include <algorithm>
#include <utility>

#include "core/base/Errors.h"
#include "platform/linux/PixelCopy.h"

namespace vesmar {

CairoImage::CairoImage(int width, int height)
    : surface_(
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1))) {
  // On failure cairo returns an error surface, not null. It is destroyed here because the
  // destructor does not run for a constructor that throws.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    throw Error("Not enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }
}

CairoImage::CairoImage(const Bitmap& bitmap) : CairoImage(bitmap.Width(), bitmap.Height()) {
  Copy(bitmap, bitmap.Bounds());
}

CairoImage::~CairoImage() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

CairoImage::CairoImage(CairoImage&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)) {}

CairoImage& CairoImage::operator=(CairoImage&& other) noexcept {
  if (this != &other) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

void CairoImage::Copy(const Bitmap& bitmap, const Rect& area) {
  if (surface_ == nullptr) return;
  const Rect r = Intersect(area, Rect{0, 0, cairo_image_surface_get_width(surface_),
                                      cairo_image_surface_get_height(surface_)});
  if (r.IsEmpty()) return;
  // Writing straight into cairo's memory needs the flush before it and the dirty mark after it, or
  // cairo may work from stale pixels.
  cairo_surface_flush(surface_);
  CopyToXrgb32(bitmap, r, cairo_image_surface_get_data(surface_),
               cairo_image_surface_get_stride(surface_));
  cairo_surface_mark_dirty_rectangle(surface_, r.Left, r.Top, r.Width(), r.Height());
}

}  // namespace vesmar
