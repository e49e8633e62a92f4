/*
 * Holds pixels either in a vector of the bitmap's own or, for a view, through a pointer into
 * another bitmap, and gathers changed rectangles into a short list. Rows are reached through data_
 * and pitch_ in both cases, so code that replaces the vector's storage must point them at it again
 * before a row is used. Both resizing methods mark the whole area once the new size is set,
 * because MarkChanged clips to the current bounds.
 */
#include "core/pixels/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/base/Errors.h"

namespace vesmar {

namespace {
// Beyond this many recorded rectangles they are merged into their union:
// copying a little more is cheaper than tracking thousands of tiny ones.
constexpr size_t kMaxChanges = 64;
// Largest bitmap we agree to hold (about 1.2 GB of pixels).
constexpr int64_t kMaxPixels = 400'000'000;
}  // namespace

Bitmap::Bitmap(int width, int height, Colour fill) { SetSize(width, height, fill); }

// Copies row by row because the source may be a view, whose rows lie further apart than the packed
// ones here. view_ keeps its default of false, so the copy owns its pixels.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.RowBytes() * static_cast<size_t>(other.height_)),
      trackChanges_(other.trackChanges_),
      changes_(other.changes_) {
  UseOwnPixels();
  for (int y = 0; y < height_; ++y) std::memcpy(ScanLine(y), other.ScanLine(y), RowBytes());
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  // The copy is made in full before it is moved in, so a failed allocation leaves this bitmap as
  // it was.
  if (this != &other) *this = Bitmap(other);
  return *this;
}

// Moving the vector hands over its buffer at the same address, so data_ stays valid without
// UseOwnPixels.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pitch_(std::exchange(other.pitch_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      pixels_(std::move(other.pixels_)),
      view_(std::exchange(other.view_, false)),
      trackChanges_(other.trackChanges_),
      changes_(std::move(other.changes_)) {
  other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pitch_ = std::exchange(other.pitch_, 0);
    data_ = std::exchange(other.data_, nullptr);
    pixels_ = std::move(other.pixels_);
    view_ = std::exchange(other.view_, false);
    trackChanges_ = other.trackChanges_;
    changes_ = std::move(other.changes_);
    other.pixels_.clear();
  }
  return *this;
}

Bitmap Bitmap::View(Bitmap& parent, const Rect& area) {
  const Rect r = Intersect(area, parent.Bounds());
  Bitmap view;
  view.view_ = true;
  if (r.IsEmpty()) return view;
  view.width_ = r.Width();
  view.height_ = r.Height();
  view.pitch_ = parent.pitch_;
  // With a packed parent 100 pixels wide, an area starting at (10, 2) begins at byte 2 * 300 + 30
  // = 630.
  view.data_ = parent.ScanLine(r.Top) + PixelBytes * r.Left;
  return view;
}

void Bitmap::RequireOwnPixels() const {
  if (view_) throw std::logic_error("A view of another bitmap cannot be resized");
}

void Bitmap::UseOwnPixels() {
  pitch_ = RowBytes();
  data_ = pixels_.data();
}

namespace {

void CheckBitmapSize(int width, int height) {
  // Widened before multiplying: 50000 x 50000 is 2,500,000,000, which overflows a 32-bit int.
  if (static_cast<int64_t>(width) * height > kMaxPixels) {
    throw Error("A bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is too large");
  }
}

}  // namespace

void Bitmap::SetSizeUnfilled(int width, int height) {
  RequireOwnPixels();
  width = std::max(width, 0);
  height = std::max(height, 0);
  CheckBitmapSize(width, height);
  pixels_.resize(static_cast<size_t>(width) * height * 3);
  width_ = width;
  height_ = height;
  // The resize may have moved the vector's storage, and the row length follows the new width.
  UseOwnPixels();
  MarkChanged(Bounds());
}

void Bitmap::SetSize(int width, int height, Colour fill) {
  RequireOwnPixels();
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Returns before anything is marked, so the same size with another fill changes nothing.
  if (width == width_ && height == height_) return;
  CheckBitmapSize(width, height);
  const uint8_t b = static_cast<uint8_t>(BlueOf(fill));
  const uint8_t g = static_cast<uint8_t>(GreenOf(fill));
  const uint8_t r = static_cast<uint8_t>(RedOf(fill));

  decltype(pixels_) next(static_cast<size_t>(width) * height * 3);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  const size_t newRow = static_cast<size_t>(width) * 3;
  // One row of the fill colour, made once, that the new area is copied from.
  std::vector<uint8_t> fillRow(newRow);
  for (size_t i = 0; i < newRow; i += 3) {
    fillRow[i] = b;
    fillRow[i + 1] = g;
    fillRow[i + 2] = r;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = next.data() + y * newRow;
    size_t from = 0;
    if (y < keepH && keepW > 0) {
      from = static_cast<size_t>(keepW) * 3;
      std::memcpy(row, ScanLine(y), from);
    }
    // Going from 2 to 4 pixels wide, from is 6 and bytes 6..11 come from the same offsets of
    // fillRow, which keeps the channels in step.
    if (from < newRow) std::memcpy(row + from, fillRow.data() + from, newRow - from);
  }
  // Only now may the old pixels go: the loop above read them through ScanLine with the old pitch.
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
  UseOwnPixels();
  MarkChanged(Bounds());
}

void Bitmap::SetTrackChanges(bool on) {
  trackChanges_ = on;
  if (!on) changes_.clear();
}

void Bitmap::MarkChanged(const Rect& r) {
  if (!trackChanges_) return;
  Rect c = Intersect(r, Bounds());
  if (c.IsEmpty()) return;
  // A rectangle inside one already recorded adds nothing; one that covers
  // recorded ones replaces them (a whole repaint after a resize, say).
  const auto inside = [](const Rect& a, const Rect& b) { return Intersect(a, b) == a; };
  for (const Rect& old : changes_) {
    if (inside(c, old)) return;
  }
  std::erase_if(changes_, [&](const Rect& old) { return inside(old, c); });
  if (changes_.size() >= kMaxChanges) {
    // The 65th separate rectangle folds the list into one, which may also cover pixels nobody
    // drew.
    Rect all = c;
    for (const Rect& old : changes_) all = Union(all, old);
    changes_.assign(1, all);
    return;
  }
  changes_.push_back(c);
}

std::vector<Rect> Bitmap::TakeChanges() {
  std::vector<Rect> out;
  out.swap(changes_);
  return out;
}

}  // namespace vesmar
