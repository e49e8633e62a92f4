#include "platform/headless/HeadlessSaverView.h"

namespace vesmar {

HeadlessSaverView::HeadlessSaverView() { window_.SetTrackChanges(true); }

void HeadlessSaverView::SetBounds(int left, int top, int width, int height) {
  bounds_ = Rect{left, top, left + width, top + height};
  // Resizing fills with the brush colour; the window's own colour is black.
  Canvas& canvas = window_.GetCanvas();
  const Brush brush = canvas.brush;
  canvas.brush = Brush{ClBlack, BrushStyle::Solid};
  window_.SetSize(width, height);
  canvas.brush = brush;
}

std::optional<std::string> HeadlessSaverView::RunSaveDialog() {
  ++saveDialogRuns_;
  return saveAnswer_;
}

}  // namespace vesmar
