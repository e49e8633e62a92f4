#include "platform/win32/PreviewWindow.h"

#include "platform/win32/DpiAwareness.h"

namespace vesmar::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

PreviewWindow::Ticker::Ticker(Host& host, PreviewWindow& preview)
    : Window(host), preview_(preview) {
  Create(Style{"VesmarPreviewTicker", "", 0, 0, HWND_MESSAGE, Rect{0, 0, 0, 0}, nullptr});
}

PreviewWindow::Ticker::~Ticker() {
  if (Exists()) ::KillTimer(Handle(), kTimerId);
}

void PreviewWindow::Ticker::Set(int milliseconds, bool enabled) {
  if (enabled) {
    ::SetTimer(Handle(), kTimerId, static_cast<UINT>(milliseconds), nullptr);
  } else {
    ::KillTimer(Handle(), kTimerId);
  }
}

LRESULT PreviewWindow::Ticker::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    preview_.Tick();
    return 0;
  }
  return Default(message, wParam, lParam);
}

PreviewWindow::PreviewWindow(Host& host, HWND parent)
    : Window(host), parent_(parent), ticker_(host, *this) {}

PreviewWindowState PreviewWindow::WindowState() {
  if (!Handle()) {
    // Not opened yet: the box itself.
    if (!::IsWindow(parent_)) return PreviewWindowState::Gone;
    return ::IsWindowVisible(parent_) ? PreviewWindowState::Visible : PreviewWindowState::Hidden;
  }
  if (!Exists()) return PreviewWindowState::Gone;
  return visible_ ? PreviewWindowState::Visible : PreviewWindowState::Hidden;
}

Rect PreviewWindow::Open() {
  RECT client = {};
  ::GetClientRect(parent_, &client);
  {
    // A child window takes the awareness of the window it lives in.
    const ThreadDpiAwareness sameAsParent(parent_);
    Create(Style{"VesmarPreview", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, parent_,
                 Rect{0, 0, client.right, client.bottom}, nullptr});
  }
  TakeVisibility();
  RECT r = {};
  ::GetWindowRect(Handle(), &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

void PreviewWindow::TakeVisibility() { visible_ = Exists() && ::IsWindowVisible(Handle()); }

void PreviewWindow::Tick() {
  if (Handle()) TakeVisibility();
  if (preview_ != nullptr) preview_->Tick();
}

void PreviewWindow::SetTimerInterval(int milliseconds) {
  interval_ = milliseconds;
  if (timerEnabled_) ticker_.Set(interval_, true);
}

void PreviewWindow::SetTimerEnabled(bool enabled) {
  timerEnabled_ = enabled;
  ticker_.Set(interval_, enabled);
}

void PreviewWindow::EndPreview() { ::PostQuitMessage(0); }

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
    case WM_DESTROY:
      visible_ = false;
      if (preview_ != nullptr) preview_->WindowChanged();
      return 0;
    default: return Default(message, wParam, lParam);
  }
}

}  // namespace vesmar::win32
