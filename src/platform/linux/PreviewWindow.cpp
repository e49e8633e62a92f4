#include "platform/linux/PreviewWindow.h"

namespace vesmar {

PreviewWindow::PreviewWindow(XConnection& connection, unsigned long window, MainLoop& loop)
    : window_(connection, static_cast<Window>(window)), loop_(loop), timer_([this] {
        if (preview_ != nullptr) preview_->Tick();
      }) {
  window_.OnGone = [this] {
    if (preview_ != nullptr) preview_->WindowChanged();
  };
}

PreviewWindowState PreviewWindow::WindowState() {
  // Not once it is gone: that is told from within the event handling.
  if (window_.Exists() && !loop_.QuitRequested()) window_.ProcessQueued();
  if (!window_.Exists() || loop_.QuitRequested()) return PreviewWindowState::Gone;
  return window_.Viewable() ? PreviewWindowState::Visible : PreviewWindowState::Hidden;
}

void PreviewWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  // The revealed cells form one disc: one rectangle around them all.
  Rect all;
  for (const Rect& r : changed) all = Union(all, r);
  const Rect areas[] = {all};
  window_.Blit(pixels, areas);
}

}  // namespace vesmar
