/*
 * Turns a window's changed rectangles into batches of places in the staging image. PlanPresent
 * drives it: CutToFit clips, merges and cuts the areas, then ShelfPacker places the pieces in that
 * order. Nothing is sorted, and a batch ends at the first piece that finds no place.
 */
#include "platform/linux/PresentPlan.h"

#include <algorithm>
#include <cstdint>

namespace vesmar {

namespace {

int64_t Area(const Rect& r) { return int64_t{r.Width()} * r.Height(); }

}  // namespace

Size StagingSize(Size window, int bytesPerPixel) {
  const int width = std::max(window.Width, 1);
  const int64_t rowBytes = int64_t{width} * std::max(bytesPerPixel, 1);
  // At 1920 x 1080 and 4 bytes a pixel a row takes 7680 bytes, so 136 rows fit; a row larger than
  // the budget still gets one.
  const int64_t rows = std::clamp<int64_t>(kStagingBytes / rowBytes, 1, std::max(window.Height, 1));
  return Size{width, static_cast<int>(rows)};
}

std::vector<Rect> MergeAreas(std::span<const Rect> areas) {
  std::vector<Rect> merged;
  for (const Rect& r : areas) {
    if (!r.IsEmpty()) merged.push_back(r);
  }
  // A grown rectangle may also join one before it in the list, hence another pass after any join.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < merged.size(); ++i) {
      for (size_t j = i + 1; j < merged.size(); ++j) {
        const Rect both = Union(merged[i], merged[j]);
        // Two 10 x 10 squares side by side join (200 against 200); touching only at a corner they
        // stay apart (400 against 200).
        if (Area(both) > Area(merged[i]) + Area(merged[j])) continue;
        merged[i] = both;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        j = i;  // the grown rectangle may now join one passed over before
      }
    }
  }
  return merged;
}

std::optional<Point> ShelfPacker::Place(Size size) {
  if (size.Width > region_.Width || size.Height > region_.Height) return std::nullopt;
  if (x_ + size.Width > region_.Width) {
    top_ += rowHeight_;
    x_ = 0;
    rowHeight_ = 0;
  }
  if (top_ + size.Height > region_.Height) return std::nullopt;
  const Point at{x_, top_};
  x_ += size.Width;
  rowHeight_ = std::max(rowHeight_, size.Height);
  return at;
}

std::vector<Rect> CutToFit(std::span<const Rect> areas, const Rect& bounds, Size most) {
  std::vector<Rect> clipped;
  for (const Rect& r : areas) clipped.push_back(Intersect(r, bounds));
  std::vector<Rect> pieces;
  // A step of zero would keep the loops below from ever ending.
  if (most.Width <= 0 || most.Height <= 0) return pieces;
  for (const Rect& r : MergeAreas(clipped)) {
    for (int top = r.Top; top < r.Bottom; top += most.Height) {
      for (int left = r.Left; left < r.Right; left += most.Width) {
        pieces.push_back(Rect{left, top, std::min(left + most.Width, r.Right),
                              std::min(top + most.Height, r.Bottom)});
      }
    }
  }
  return pieces;
}

std::vector<StagedBatch> PlanPresent(std::span<const Rect> areas, const Rect& bounds,
                                     Size staging) {
  std::vector<StagedBatch> batches;
  ShelfPacker packer(staging);
  for (const Rect& r : CutToFit(areas, bounds, staging)) {
    const Size size{r.Width(), r.Height()};
    std::optional<Point> at = batches.empty() ? std::nullopt : packer.Place(size);
    if (!at) {
      batches.emplace_back();
      packer.Clear();
      // This finds a place: the piece is no larger than the staging image, which is empty again.
      at = packer.Place(size);
    }
    batches.back().push_back(StagedArea{r, *at});
  }
  return batches;
}

}  // namespace vesmar
