// The saver window on Windows: a topmost borderless popup that covers one
// monitor, standing for the form Tmainscreen. The first window covers the
// primary monitor and holds the focus; the saver's monitors (SaverMonitors)
// ask for a window of its own on every other monitor (SaverWindows).
//
// Flow: the first window's Show shows the saver on every monitor, which
// starts each window's run and shows it. The window
// procedure turns WM_PAINT, WM_TIMER and the input messages (through
// MessageInput, the one mapping) into the run's entry points; what the run
// presents goes to the screen at once, rectangle by rectangle, and a paint
// that the form leaves alone (once it has stopped) is served from the run's
// surface.
#pragma once

#include <optional>
#include <string>

#include <memory>

#include "core/app/SaverMonitors.h"
#include "core/app/SaverRun.h"
#include "host/RunHost.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/ErrorBox.h"
#include "platform/win32/MessageInput.h"
#include "platform/win32/ScreenSaverPasswords.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

enum class SaverWindowRole { First, Other };

class SaverWindow : public MonitorWindow, public Window {
 public:
  // `passwords`, when given, is told the first window, which owns its
  // dialog, and while it checks a password every window's input is the
  // dialog's; so is it the box's while `errors` shows one. `area`: the
  // monitor an Other window covers.
  SaverWindow(Host& host, ScreenSaverPasswords* passwords, const ErrorBox* errors,
              SaverWindowRole role, Rect area = {});
  ~SaverWindow() override;

  // The saver this window is one monitor of; its input goes there.
  void Attach(SaverMonitors& monitors) { monitors_ = &monitors; }
  // The first window: shows the saver on every monitor.
  void Show();
  void Show(SaverRun& run, const Rect& area) override;
  void Cover(const Rect& area) override;

  void SetBounds(int left, int top, int width, int height) override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  // Windows keeps a display count of its own, which these steps move as the
  // core's moves.
  void SetCursorShown(bool shown) override { ::ShowCursor(shown ? TRUE : FALSE); }
  Point CursorPos() override;
  std::optional<std::string> RunSaveDialog() override;
  void Hide() override;
  // The first window: the saver has ended.
  void EndApplication() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Running() const { return run_ != nullptr && !run_->Ended(); }
  void Paint();
  // Frees, soon, the windows the saver no longer shows.
  void DropRetiredSoon();

  ScreenSaverPasswords* passwords_;
  const ErrorBox* errors_;
  SaverWindowRole role_;
  Rect area_;
  SaverMonitors* monitors_ = nullptr;
  SaverRun* run_ = nullptr;
  MessageInput input_;
  DibBlitter blitter_;
  int timerInterval_ = 1000;
  bool timerEnabled_ = false;
  int presents_ = 0;
};

// The windows of the monitors other than the primary.
class SaverWindows : public MonitorWindows {
 public:
  SaverWindows(Host& host, ScreenSaverPasswords* passwords, const ErrorBox* errors)
      : host_(host), passwords_(passwords), errors_(errors) {}
  void Attach(SaverMonitors& monitors) { monitors_ = &monitors; }
  std::unique_ptr<MonitorWindow> Open(const Rect& area) override;

 private:
  Host& host_;
  ScreenSaverPasswords* passwords_;
  const ErrorBox* errors_;
  SaverMonitors* monitors_ = nullptr;
};

}  // namespace vesmar::win32
