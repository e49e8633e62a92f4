// How the changed rectangles of a window reach the X server through a
// staging image smaller than the window: the rectangles are merged where
// that costs no extra pixels, cut to fit the image, and packed into it in
// rows; each batch of them fills the image once and is sent before the
// image is filled again. No X here, so that the packing can be tested alone.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/pixels/Geometry.h"

namespace vesmar {

// The staging image holds about this many bytes. The saver keeps it as long
// as its window lives, so it is kept small; but each batch of a whole frame
// waits for the server once, and with a smaller image a whole frame takes
// measurably longer and more processor time (at this size a 1920 x 1080
// frame goes in 8 batches, a 3840 x 2160 one in 32).
inline constexpr int kStagingBytes = 1 << 20;

// The size of the staging image for a window of `window` pixels of
// `bytesPerPixel` bytes: as wide as the window, and as many rows of it as
// fit kStagingBytes (at least one, at most the window's height).
Size StagingSize(Size window, int bytesPerPixel);

// `Source` (window coordinates) goes to `At` in the staging image.
struct StagedArea {
  Rect Source;
  Point At;
  friend bool operator==(const StagedArea&, const StagedArea&) = default;
};

// Areas that share the staging image; the next batch may only be written
// once this one has been sent.
using StagedBatch = std::vector<StagedArea>;

// Joins two rectangles into the one around them wherever it holds no more
// pixels than the two hold apart (overlapping or touching squares), until no
// such pair is left. Empty rectangles are dropped.
std::vector<Rect> MergeAreas(std::span<const Rect> areas);

// `areas` clipped to `bounds` and merged as MergeAreas does, each cut into
// pieces of at most `most` pixels in each direction.
std::vector<Rect> CutToFit(std::span<const Rect> areas, const Rect& bounds, Size most);

// Places areas one after another in a region of `region` pixels: left to
// right in rows as tall as their tallest area, a new row where one is full.
class ShelfPacker {
 public:
  explicit ShelfPacker(Size region) : region_(region) {}
  // Where an area of `size` goes, or nothing once the region is full for it.
  std::optional<Point> Place(Size size);
  bool Empty() const { return x_ == 0 && top_ == 0 && rowHeight_ == 0; }
  void Clear() { x_ = top_ = rowHeight_ = 0; }

 private:
  Size region_;
  int x_ = 0;
  int top_ = 0;
  int rowHeight_ = 0;
};

// Packs `areas` (clipped to `bounds`, merged as MergeAreas does) into
// batches for a staging image of `staging` size: left to right in rows as
// tall as their tallest area, a new batch when the image is full; an area
// larger than the image is cut into pieces that fit it.
std::vector<StagedBatch> PlanPresent(std::span<const Rect> areas, const Rect& bounds, Size staging);

}  // namespace vesmar
