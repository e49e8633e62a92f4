// The saver window on Windows: a topmost borderless popup that covers the
// screen, standing for the form Tmainscreen.
//
// Flow: Show starts the saver run and shows the window. The window
// procedure turns WM_PAINT, WM_TIMER and the input messages (through
// MessageInput, the one mapping) into the run's entry points; what the run
// presents goes to the screen at once, rectangle by rectangle, and a paint
// that the form leaves alone (once it has stopped) is served from the run's
// surface.
#pragma once

#include <optional>
#include <string>

#include "core/app/SaverRun.h"
#include "host/Host.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/ErrorBox.h"
#include "platform/win32/MessageInput.h"
#include "platform/win32/ScreenSaverPasswords.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

class SaverWindow : public SaverWindowView, public Window {
 public:
  // `passwords`, when given, is told the window that owns its dialog, and
  // while it checks a password the window's input is the dialog's; so is
  // it the box's while `errors` shows one.
  SaverWindow(Host& host, ScreenSaverPasswords* passwords, const ErrorBox* errors = nullptr);
  ~SaverWindow() override;

  // The run the window's events go to.
  void Attach(SaverRun& run) { run_ = &run; }
  // Starts the run and shows the window.
  void Show();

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
  void EndApplication() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Running() const { return run_ != nullptr && !run_->Ended(); }
  void Paint();

  ScreenSaverPasswords* passwords_;
  const ErrorBox* errors_;
  SaverRun* run_ = nullptr;
  MessageInput input_;
  DibBlitter blitter_;
  int timerInterval_ = 1000;
  bool timerEnabled_ = false;
  int presents_ = 0;
};

}  // namespace vesmar::win32
