#include "core/forms/Tmainscreen.h"

#include <cstdlib>
#include <exception>

#include "core/codecs/Bmp.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PatternEngine.h"
#include "core/render/WorkCanvas.h"

namespace vesmar {

int TimerInterval(int32_t speed) { return speed >= 4 ? 40 : 120 - 20 * EffectiveSpeed(speed); }

Tmainscreen::Tmainscreen(Program& program, SaverWindowView& view, bool isMainForm)
    : program_(program), view_(view), isMainForm_(isMainForm) {
  view_.SetTimerEnabled(false);
}

void Tmainscreen::SetTimer(bool enabled) {
  if (enabled == timerEnabled_) return;
  timerEnabled_ = enabled;
  view_.SetTimerEnabled(enabled);
}

void Tmainscreen::Show() {
  if (visible_) return;
  visible_ = true;
  FormShow();
}

void Tmainscreen::Close() {
  FormClose();
  if (isMainForm_) {
    view_.EndApplication();
  } else {
    visible_ = false;
    view_.Hide();
    FormHide();
  }
}

void Tmainscreen::FormShow() {
  // A picture that cannot be loaded is reported by the caller, but the window
  // must still cover the screen and react to input, so finish first.
  std::exception_ptr error;
  try {
    ResetWorkCanvas(program_);
  } catch (...) {
    error = std::current_exception();
  }
  const WorkArea& w = program_.Work;
  view_.SetBounds(0, 0, w.ScreenWidth, w.ScreenHeight);
  program_.Flags.Saving = false;
  timerInterval_ = TimerInterval(program_.Settings.speed);
  view_.SetTimerInterval(timerInterval_);
  program_.Flags.StartCursorPos = view_.CursorPos();
  filterInstalled_ = true;
  view_.SetMessageFilter(true);
  view_.ShowCursor(false);
  if (error) std::rethrow_exception(error);
}

void Tmainscreen::FormPaint() {
  if (program_.Flags.Stopped) return;
  Canvas(view_.WindowBitmap()).Draw(-program_.Work.Margin, -program_.Work.Margin,
                                    program_.Work.WorkCanvas);
  if (!program_.Flags.Saving) SetTimer(true);
}

void Tmainscreen::FormHide() {
  filterInstalled_ = false;
  view_.SetMessageFilter(false);
  SetTimer(false);
  view_.ShowCursor(true);
}

void Tmainscreen::FormClose() {
  program_.Flags.Stopped = true;
  SetTimer(false);
  program_.LoadSettings();
}

void Tmainscreen::FormClick() { RequestClose(); }

void Tmainscreen::FormKeyDown(int key) {
  if (key == VK_S) {
    Screenshot();
  } else {
    RequestClose();
  }
}

void Tmainscreen::Timer1Timer() { EngineTick(program_, view_.WindowBitmap()); }

void Tmainscreen::AppMessage(uint32_t message, uintptr_t /*wParam*/, intptr_t lParam) {
  view_.ResetScreenCursor();
  bool ends = false;
  if (message == WM_MOUSEMOVE_) {
    const auto bits = static_cast<uint32_t>(lParam);
    const int x = static_cast<int>(bits & 0xFFFF);
    const int y = static_cast<int>(bits >> 16);
    const Point start = program_.Flags.StartCursorPos;
    ends = std::abs(x - start.X) > 5 || std::abs(y - start.Y) > 5;
  } else if (message == WM_ACTIVATE_ || message == WM_ACTIVATEAPP_ ||
             message == WM_NCACTIVATE_) {
    ends = true;
  }
  if (ends && !program_.Flags.Saving) RequestClose();
}

void Tmainscreen::Screenshot() {
  SetTimer(false);
  program_.Flags.Saving = true;
  view_.ShowCursor(true);
  {
    Bitmap shot = NewBitmap24(program_.Work.ScreenWidth, program_.Work.ScreenHeight);
    CopyCanvasToBitmap(shot, 0, 0, view_.WindowBitmap());
    // A failed write is reported, and the saver still returns to running.
    try {
      if (auto path = view_.RunSaveDialog()) SaveBmpFile(shot, *path);
    } catch (const std::exception& e) {
      program_.host.ReportError(e.what());
    }
  }
  program_.Flags.Saving = false;
  program_.Flags.StartCursorPos = view_.CursorPos();
  view_.ShowCursor(false);
  SetTimer(true);
}

void Tmainscreen::RequestClose() {
  SaverFlags& f = program_.Flags;
  if (f.Saving) return;
  if (program_.Mode != rmSaver || f.TestRun) {
    f.TestRun = false;
    Close();
    return;
  }
  bool mayClose = false;
  PasswordService* passwords = program_.host.Passwords();
  if (passwords == nullptr || !passwords->OpenSetting()) {
    mayClose = true;
  } else {
    view_.ShowCursor(true);
    if (!passwords->PasswordRequired()) {
      mayClose = true;
    } else {
      const std::optional<bool> verdict = passwords->Verify();
      mayClose = !verdict.has_value() || *verdict;
    }
    view_.ShowCursor(false);
    passwords->CloseSetting();
  }
  if (mayClose) Close();
}

}  // namespace vesmar
