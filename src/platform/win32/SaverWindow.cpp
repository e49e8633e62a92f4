#include "platform/win32/SaverWindow.h"

#include "platform/win32/FileDialogs.h"

namespace vesmar::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

SaverWindow::SaverWindow(Host& host, ScreenSaverPasswords* passwords, const ErrorBox* errors)
    : Window(host), passwords_(passwords), errors_(errors) {
  Create(Style{"Tmainscreen", "mainscreen", WS_POPUP, WS_EX_TOPMOST, nullptr, Rect{0, 0, 0, 0},
               static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))});
  if (passwords_ != nullptr) passwords_->SetOwner(Handle());
}

SaverWindow::~SaverWindow() {
  if (passwords_ != nullptr) passwords_->SetOwner(nullptr);
  if (Exists()) ::KillTimer(Handle(), kTimerId);
}

void SaverWindow::Show() {
  if (run_ == nullptr) return;
  input_.Restart();
  run_->Start();
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  ::UpdateWindow(Handle());
}

void SaverWindow::SetBounds(int left, int top, int width, int height) {
  ::SetWindowPos(Handle(), HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE);
}

void SaverWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  ++presents_;
  if (!Exists() || !::IsWindowVisible(Handle())) return;
  const WindowDc dc(Handle());
  for (const Rect& r : changed) blitter_.Draw(dc.Get(), pixels, r);
}

void SaverWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(Handle(), &ps);
  const int before = presents_;
  if (Running()) run_->Paint();
  // The form draws nothing once it has stopped: the window shows its last
  // pixels.
  if (presents_ == before && run_ != nullptr) {
    const RECT& p = ps.rcPaint;
    blitter_.Draw(dc, run_->Screen(), Rect{p.left, p.top, p.right, p.bottom});
  }
  ::EndPaint(Handle(), &ps);
}

void SaverWindow::SetTimerInterval(int milliseconds) {
  timerInterval_ = milliseconds;
  if (timerEnabled_) ::SetTimer(Handle(), kTimerId, static_cast<UINT>(timerInterval_), nullptr);
}

void SaverWindow::SetTimerEnabled(bool enabled) {
  timerEnabled_ = enabled;
  if (enabled) {
    ::SetTimer(Handle(), kTimerId, static_cast<UINT>(timerInterval_), nullptr);
  } else {
    ::KillTimer(Handle(), kTimerId);
  }
}

Point SaverWindow::CursorPos() {
  POINT p = {};
  ::GetCursorPos(&p);
  return Point{p.x, p.y};
}

std::optional<std::string> SaverWindow::RunSaveDialog() { return RunBitmapSaveDialog(Handle()); }

void SaverWindow::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

void SaverWindow::EndApplication() {
  SetTimerEnabled(false);
  ::PostQuitMessage(0);
}

LRESULT SaverWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<InputEvent> event = input_.Map(message, wParam, lParam)) {
    // While a password is asked for, the input is the password dialog's;
    // while an error's box is up, the box's.
    const bool verifying = passwords_ != nullptr && passwords_->Verifying();
    const bool boxUp = errors_ != nullptr && errors_->Showing();
    if (Running() && !verifying && !boxUp) run_->Input(*event);
  }
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is painted from the surface
    case WM_TIMER:
      if (wParam == kTimerId && Running()) run_->Tick();
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt+F4 and F10 would close the window or open a menu, past the
      // password check: the key press alone decides.
      return 0;
    case WM_SYSCOMMAND:
      // No second screen saver over this one, and no close from the system
      // menu past the password check.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_CLOSE) return 0;
      break;
    case WM_CLOSE:
      // Asked to close by the system or another program: the run ends.
      if (Running()) run_->Stop();
      return 0;
    default: break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace vesmar::win32
