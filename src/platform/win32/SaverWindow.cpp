#include "platform/win32/SaverWindow.h"

#include <variant>

#include "platform/win32/FileDialogs.h"
#include "platform/win32/Monitors.h"

namespace vesmar::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;
// Posted to the first window: the windows the saver no longer shows go.
constexpr UINT kDropRetired = WM_APP + 1;

}  // namespace

SaverWindow::SaverWindow(Host& host, ScreenSaverPasswords* passwords, const ErrorBox* errors,
                         SaverWindowRole role, Rect area)
    : Window(host), passwords_(passwords), errors_(errors), role_(role), area_(area) {
  Create(Style{"Tmainscreen", "mainscreen", WS_POPUP, WS_EX_TOPMOST, nullptr, Rect{0, 0, 0, 0},
               static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))});
  if (passwords_ != nullptr && role_ == SaverWindowRole::First) passwords_->SetOwner(Handle());
}

SaverWindow::~SaverWindow() {
  if (passwords_ != nullptr && role_ == SaverWindowRole::First) passwords_->SetOwner(nullptr);
  if (Exists()) ::KillTimer(Handle(), kTimerId);
}

void SaverWindow::Show() {
  if (monitors_ != nullptr) monitors_->Show(MonitorsPrimaryFirst());
}

void SaverWindow::Show(SaverRun& run, const Rect& area) {
  run_ = &run;
  area_ = area;
  input_.Restart();
  // A monitor that is the whole screen is the screen, whose size the host
  // reports; the desktop's size is not always the primary monitor's.
  const bool wholeScreen = area == Rect{0, 0, host_.ScreenWidth(), host_.ScreenHeight()};
  if (wholeScreen) {
    run.Start();
  } else {
    run.Start(Size{area.Width(), area.Height()});
  }
  if (role_ == SaverWindowRole::First) {
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
  } else {
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
  ::UpdateWindow(Handle());
}

void SaverWindow::Cover(const Rect& area) {
  area_ = area;
  if (run_ != nullptr) run_->Reshape(area.Width(), area.Height());
}

void SaverWindow::SetBounds(int left, int top, int width, int height) {
  // The form places the window on its screen; the monitor is where that
  // screen is on the desktop.
  ::SetWindowPos(Handle(), HWND_TOPMOST, area_.Left + left, area_.Top + top, width, height,
                 SWP_NOACTIVATE);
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

void SaverWindow::Hide() {
  ::ShowWindow(Handle(), SW_HIDE);
  if (monitors_ != nullptr && run_ != nullptr) {
    monitors_->RunClosed(*run_);
    DropRetiredSoon();
  }
}

void SaverWindow::EndApplication() {
  SetTimerEnabled(false);
  ::PostQuitMessage(0);
}

void SaverWindow::DropRetiredSoon() {
  // Not at once: one of them may be handling the message that took it
  // away. The first window outlives every other, and hides whenever the
  // saver closes.
  if (role_ == SaverWindowRole::First) ::PostMessageA(Handle(), kDropRetired, 0, 0);
}

LRESULT SaverWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<InputEvent> event = input_.Map(message, wParam, lParam)) {
    // While a password is asked for, the input is the password dialog's;
    // while an error's box is up, the box's.
    const bool verifying = passwords_ != nullptr && passwords_->Verifying();
    const bool boxUp = errors_ != nullptr && errors_->Showing();
    if (Running() && !verifying && !boxUp && monitors_ != nullptr) {
      // Positions are the desktop's: the event is the monitor's under the
      // pointer, wherever Windows delivered it.
      InputEvent desktop = *event;
      if (auto* moved = std::get_if<PointerMoved>(&desktop)) {
        moved->position = Point{moved->position.X + area_.Left, moved->position.Y + area_.Top};
      }
      monitors_->Input(desktop, CursorPos());
    }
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
    case WM_DISPLAYCHANGE:
      // Every top-level window hears of it; the first follows the monitors.
      if (role_ == SaverWindowRole::First && monitors_ != nullptr) {
        monitors_->Follow(MonitorsPrimaryFirst());
        DropRetiredSoon();
      }
      break;
    case kDropRetired:
      if (monitors_ != nullptr) monitors_->DropRetired();
      return 0;
    case WM_CLOSE:
      // Asked to close by the system or another program: the run ends.
      if (Running()) run_->Stop();
      return 0;
    default: break;
  }
  return Default(message, wParam, lParam);
}

std::unique_ptr<MonitorWindow> SaverWindows::Open(const Rect& area) {
  auto window =
      std::make_unique<SaverWindow>(host_, passwords_, errors_, SaverWindowRole::Other, area);
  if (monitors_ != nullptr) window->Attach(*monitors_);
  return window;
}

}  // namespace vesmar::win32
