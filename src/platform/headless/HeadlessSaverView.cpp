#include "platform/headless/HeadlessSaverView.h"

namespace vesmar {

void HeadlessSaverView::Present(const Bitmap&, std::span<const Rect> changed) {
  ++presents_;
  lastPresented_.assign(changed.begin(), changed.end());
}

std::optional<std::string> HeadlessSaverView::RunSaveDialog() {
  ++saveDialogRuns_;
  return saveAnswer_;
}

}  // namespace vesmar
