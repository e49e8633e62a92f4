// A 24-bit bitmap: rows from the top, each pixel three bytes in the order
// blue, green, red, rows packed without padding (ScanLine gives direct access
// for the fast paths). It holds pixels, size and change recording only; a
// Canvas made over it draws on it with pen, brush and font of its own.
//
// Resizing keeps the top-left part that both sizes share and fills newly
// exposed area with the colour given, white unless the caller says
// otherwise. A bitmap can record the rectangles drawn on it, so that a window
// back end copies only those to the screen.
//
// A view is a bitmap over a rectangle of another one's pixels: what is drawn
// on either is in both, and the view records its own changes. It owns no
// pixels, cannot be resized, and is valid while the other keeps its size.
// Its rows are the other's, so they lie Pitch() bytes apart; a copy of a view
// is an ordinary bitmap with pixels of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"

namespace vesmar {

// The bytes of one pixel of a row (blue, green, red), as a pointer offset's
// own type, so that x pixels of a row are reckoned without widening an int.
inline constexpr ptrdiff_t PixelBytes = 3;

// Leaves new bytes of a vector uninitialised: every writer of a bitmap sets
// the pixels it makes, so zeroing them first would be a wasted pass.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Colour fill = ClWhite);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  // A moved-from bitmap is empty.
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  // The part of `parent` inside `area`, as a view (see above).
  static Bitmap View(Bitmap& parent, const Rect& area);
  bool IsView() const { return view_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Negative sizes count as 0. Throws Error when the size cannot be held, and
  // std::logic_error on a view.
  void SetWidth(int width, Colour fill = ClWhite) { SetSize(width, height_, fill); }
  void SetHeight(int height, Colour fill = ClWhite) { SetSize(width_, height, fill); }
  void SetSize(int width, int height, Colour fill = ClWhite);
  // The size for a writer that sets every pixel itself: the pixels are left
  // as they happen to be, and the storage is kept when it is large enough,
  // so a decoder can reuse the last picture's memory. Throws as SetSize.
  void SetSizeUnfilled(int width, int height);

  // The bytes of one row's pixels, and the distance from one row to the
  // next: the same but in a view.
  size_t RowBytes() const { return static_cast<size_t>(width_) * 3; }
  size_t Pitch() const { return pitch_; }
  uint8_t* ScanLine(int y) { return data_ + static_cast<size_t>(y) * pitch_; }
  const uint8_t* ScanLine(int y) const { return data_ + static_cast<size_t>(y) * pitch_; }

  // Unchecked single-pixel access; callers stay inside 0..Width-1, 0..Height-1.
  Colour GetPixel(int x, int y) const {
    const uint8_t* p = ScanLine(y) + PixelBytes * x;
    return Rgb(p[2], p[1], p[0]);
  }
  void SetPixel(int x, int y, Colour c) {
    uint8_t* p = ScanLine(y) + PixelBytes * x;
    p[0] = static_cast<uint8_t>(BlueOf(c));
    p[1] = static_cast<uint8_t>(GreenOf(c));
    p[2] = static_cast<uint8_t>(RedOf(c));
  }
  Rect Bounds() const { return Rect{0, 0, width_, height_}; }

  // Change recording. While enabled, every canvas operation on the bitmap
  // (and every MarkChanged of a direct writer) adds the rectangle it touched.
  void SetTrackChanges(bool on);
  bool TracksChanges() const { return trackChanges_; }
  void MarkChanged(const Rect& r);
  // The changed rectangles since the last call, clipped to the bitmap.
  std::vector<Rect> TakeChanges();

 private:
  void RequireOwnPixels() const;
  // Points the rows at the bitmap's own pixels, packed.
  void UseOwnPixels();

  int width_ = 0;
  int height_ = 0;
  size_t pitch_ = 0;
  // The first row: in pixels_, or for a view in another bitmap's pixels.
  uint8_t* data_ = nullptr;
  std::vector<uint8_t, UninitialisedAllocator<uint8_t>> pixels_;
  bool view_ = false;
  bool trackChanges_ = false;
  std::vector<Rect> changes_;
};

}  // namespace vesmar
