#include "platform/headless/HeadlessSaverView.h"

namespace vesmar {

HeadlessSaverView::HeadlessSaverView() { window_.SetTrackChanges(true); }

void HeadlessSaverView::SetBounds(int left, int top, int width, int height) {
  bounds_ = Rect{left, top, left + width, top + height};
  // New area takes the window's own colour.
  window_.SetSize(width, height, ClBlack);
}

std::optional<std::string> HeadlessSaverView::RunSaveDialog() {
  ++saveDialogRuns_;
  return saveAnswer_;
}

}  // namespace vesmar
