// A 24-bit bitmap: rows from the top, each pixel three bytes in the order
// blue, green, red, rows packed without padding (ScanLine gives direct access
// for the fast paths). Each bitmap owns a Canvas that draws on it.
//
// Resizing keeps the top-left part that both sizes share and fills newly
// exposed area with the canvas brush colour. A bitmap can record the
// rectangles its canvas changed, so that a window back end copies only those
// to the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/gfx/Colour.h"
#include "core/gfx/Geometry.h"

namespace vesmar {

class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Negative sizes count as 0. Throws Error when the size cannot be held.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);

  size_t RowBytes() const { return static_cast<size_t>(width_) * 3; }
  uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* ScanLine(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * RowBytes();
  }

  // Unchecked single-pixel access; callers stay inside 0..Width-1, 0..Height-1.
  Colour GetPixel(int x, int y) const {
    const uint8_t* p = ScanLine(y) + 3 * x;
    return Rgb(p[2], p[1], p[0]);
  }
  void SetPixel(int x, int y, Colour c) {
    uint8_t* p = ScanLine(y) + 3 * x;
    p[0] = static_cast<uint8_t>(BlueOf(c));
    p[1] = static_cast<uint8_t>(GreenOf(c));
    p[2] = static_cast<uint8_t>(RedOf(c));
  }
  Rect Bounds() const { return Rect{0, 0, width_, height_}; }

  Canvas& GetCanvas() { return canvas_; }
  const Canvas& GetCanvas() const { return canvas_; }

  // Change recording. While enabled, every canvas operation (and every
  // MarkChanged of a direct writer) adds the rectangle it touched.
  void SetTrackChanges(bool on);
  bool TracksChanges() const { return trackChanges_; }
  void MarkChanged(const Rect& r);
  // The changed rectangles since the last call, clipped to the bitmap.
  std::vector<Rect> TakeChanges();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  Canvas canvas_;
  bool trackChanges_ = false;
  std::vector<Rect> changes_;
};

}  // namespace vesmar
