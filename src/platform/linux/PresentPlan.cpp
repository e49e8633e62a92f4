/*
 * Plans by arithmetic alone how changed rectangles pass through the staging image. PlanPresent
 * clips them, has MergeAreas join them, cuts the results to the staging size and feeds the pieces
 * to one Packer. The packer's position carries over between areas, so small ones share a batch.
 */
#include "platform/linux/PresentPlan.h"

#include <algorithm>
#include <cstdint>

namespace vesmar {

namespace {

int64_t Area(const Rect& r) { return int64_t{r.Width()} * r.Height(); }

// Fills one staging image after another with areas, row by row.
class Packer {
 public:
  explicit Packer(Size staging) : staging_(staging) {}

  // Expects an area no larger than the staging image. With 100 by 50 staging, 60x20 lands at
  // (0,0), 50x10 starts a row at (0,20), and 30x40 would end at 60, so it opens a new batch.
  void Add(const Rect& r) {
    if (x_ + r.Width() > staging_.Width) {
      top_ += rowHeight_;
      x_ = 0;
      rowHeight_ = 0;
    }
    if (batches_.empty() || top_ + r.Height() > staging_.Height) {
      batches_.emplace_back();
      x_ = 0;
      top_ = 0;
      rowHeight_ = 0;
    }
    batches_.back().push_back(StagedArea{r, Point{x_, top_}});
    x_ += r.Width();
    rowHeight_ = std::max(rowHeight_, r.Height());
  }

  std::vector<StagedBatch> Take() { return std::move(batches_); }

 private:
  Size staging_;
  std::vector<StagedBatch> batches_;
  int x_ = 0;
  int top_ = 0;
  int rowHeight_ = 0;
};

}  // namespace

Size StagingSize(Size window, int bytesPerPixel) {
  const int width = std::max(window.Width, 1);
  const int64_t rowBytes = int64_t{width} * std::max(bytesPerPixel, 1);
  // A 1920 by 1080 window at 4 bytes has 7680-byte rows, which gives 273 rows.
  const int64_t rows = std::clamp<int64_t>(kStagingBytes / rowBytes, 1, std::max(window.Height, 1));
  return Size{width, static_cast<int>(rows)};
}

std::vector<Rect> MergeAreas(std::span<const Rect> areas) {
  std::vector<Rect> merged;
  for (const Rect& r : areas) {
    if (!r.IsEmpty()) merged.push_back(r);
  }
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < merged.size(); ++i) {
      for (size_t j = i + 1; j < merged.size(); ++j) {
        const Rect both = Union(merged[i], merged[j]);
        // Two 10x10 squares side by side join (200 against 200); set corner to corner they stay
        // apart (400 against 200).
        if (Area(both) > Area(merged[i]) + Area(merged[j])) continue;
        merged[i] = both;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        // Rectangles before i are compared with the grown one only in the next outer pass.
        j = i;  // the grown rectangle may now join one passed over before
      }
    }
  }
  return merged;
}

std::vector<StagedBatch> PlanPresent(std::span<const Rect> areas, const Rect& bounds,
                                     Size staging) {
  std::vector<Rect> clipped;
  for (const Rect& r : areas) clipped.push_back(Intersect(r, bounds));
  Packer packer(staging);
  // Steps of zero would never end the loops below.
  if (staging.Width <= 0 || staging.Height <= 0) return packer.Take();
  for (const Rect& r : MergeAreas(clipped)) {
    for (int top = r.Top; top < r.Bottom; top += staging.Height) {
      for (int left = r.Left; left < r.Right; left += staging.Width) {
        packer.Add(Rect{left, top, std::min(left + staging.Width, r.Right),
                        std::min(top + staging.Height, r.Bottom)});
      }
    }
  }
  return packer.Take();
}

}  // namespace vesmar
