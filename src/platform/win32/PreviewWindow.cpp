#include "platform/win32/PreviewWindow.h"

#include "platform/win32/DpiAwareness.h"
#include "platform/win32/MessageLoop.h"

namespace vesmar::win32 {

namespace {

constexpr int kAppearPollMs = 50;

}  // namespace

PreviewWindow::PreviewWindow(Host& host, HWND parent) : Window(host), parent_(parent) {}

bool PreviewWindow::WaitUntilVisible() {
  const DWORD start = ::GetTickCount();
  while (::IsWindow(parent_) && !::IsWindowVisible(parent_)) {
    if (::GetTickCount() - start >= static_cast<DWORD>(kAppearTimeoutMs)) return false;
    if (!HandleMessagesFor(kAppearPollMs)) return false;
  }
  if (!::IsWindowVisible(parent_)) return false;
  RECT client = {};
  ::GetClientRect(parent_, &client);
  {
    // A child window takes the awareness of the window it lives in.
    const ThreadDpiAwareness sameAsParent(parent_);
    Create(Style{"VesmarPreview", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, parent_,
                 Rect{0, 0, client.right, client.bottom}, nullptr});
  }
  TakeVisibility();
  return visible_;
}

void PreviewWindow::TakeVisibility() { visible_ = Exists() && ::IsWindowVisible(Handle()); }

Rect PreviewWindow::WindowRect() {
  RECT r = {};
  ::GetWindowRect(Handle(), &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

void PreviewWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  shown_ = &pixels;
  if (!Exists()) return;
  const WindowDc dc(Handle());
  for (const Rect& r : changed) blitter_.Draw(dc.Get(), pixels, r);
}

void PreviewWindow::Sleep(int milliseconds) {
  HandleMessagesFor(milliseconds);
  TakeVisibility();
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(Handle(), &ps);
      // Until the first pass the box keeps what it showed.
      if (shown_ != nullptr) {
        const RECT& p = ps.rcPaint;
        blitter_.Draw(dc, *shown_, Rect{p.left, p.top, p.right, p.bottom});
      }
      ::EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      visible_ = false;
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace vesmar::win32
