// The mouse cursor's display count over the saver window: each show raises
// it, each hide lowers it, and the cursor shows while it is 0 or more (so a
// show ahead of time keeps one hide from hiding it). The window is told only
// when the cursor comes or goes.
#pragma once

#include "host/SaverWindowView.h"

namespace vesmar {

class CursorCount {
 public:
  explicit CursorCount(SaverWindowView& view) : view_(view) {}

  void Show() { Change(+1); }
  void Hide() { Change(-1); }
  int Count() const { return count_; }
  bool Shown() const { return count_ >= 0; }

 private:
  void Change(int step) {
    const bool shown = Shown();
    count_ += step;
    if (Shown() != shown) view_.SetCursorShown(Shown());
  }

  SaverWindowView& view_;
  int count_ = 0;
};

}  // namespace vesmar
