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
  if (!Exists()) return;
  // Through the box's own device context, not clipped to its children and
  // limited to the child, which lies at the box's client origin: a child
  // in another program's window cannot always be drawn on itself (wine
  // gives such a child no drawable), its parent always can.
  const WindowDc box(parent_, WindowDc::OverChildren);
  if (box.Get() == nullptr) return;
  RECT child = {};
  ::GetClientRect(Handle(), &child);
  ::IntersectClipRect(box.Get(), 0, 0, child.right, child.bottom);
  for (const Rect& r : changed) blitter_.Draw(box.Get(), pixels, r);
}

void PreviewWindow::Sleep(int milliseconds) {
  HandleMessagesFor(milliseconds);
  TakeVisibility();
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // The box keeps what it showed where no cell has been revealed, and
      // every pass draws all revealed cells again.
      PAINTSTRUCT ps;
      ::BeginPaint(Handle(), &ps);
      ::EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: visible_ = false; return 0;
    default: return Default(message, wParam, lParam);
  }
}

}  // namespace vesmar::win32
