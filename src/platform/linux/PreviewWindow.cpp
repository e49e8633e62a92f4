#include "platform/linux/PreviewWindow.h"

#include <algorithm>

namespace vesmar {

PreviewWindow::PreviewWindow(GdkDisplay* display, unsigned long window, MainLoop& loop)
    : connection_(display), window_(connection_, static_cast<Window>(window)), loop_(loop) {}

bool PreviewWindow::WaitUntilVisible() {
  const gint64 deadline = g_get_monotonic_time() + gint64{kAppearTimeoutMs} * 1000;
  while (window_.Exists() && !window_.Viewable() && !loop_.QuitRequested()) {
    const gint64 left = (deadline - g_get_monotonic_time()) / 1000;
    if (left <= 0) return false;
    loop_.Iterate(static_cast<int>(std::min<gint64>(left, 100)));
  }
  return IsWindowVisible();
}

bool PreviewWindow::IsWindowVisible() {
  window_.ProcessQueued();
  return window_.Viewable() && !loop_.QuitRequested();
}

Rect PreviewWindow::WindowRect() { return window_.ScreenRect(); }

void PreviewWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  // The revealed cells form one disc: one rectangle around them all.
  Rect all;
  for (const Rect& r : changed) all = Union(all, r);
  const Rect areas[] = {all};
  window_.Blit(pixels, areas);
}

void PreviewWindow::Sleep(int milliseconds) { loop_.Iterate(milliseconds); }

}  // namespace vesmar
