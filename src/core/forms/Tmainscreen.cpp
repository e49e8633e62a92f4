#include "core/forms/Tmainscreen.h"

#include <cstdlib>
#include <exception>
#include <variant>

#include "core/codecs/Bmp.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PatternEngine.h"
#include "core/render/PictureChange.h"
#include "core/render/WorkCanvas.h"

namespace vesmar {

int TimerInterval(int32_t speed) { return speed >= 4 ? 40 : 120 - 20 * EffectiveSpeed(speed); }

Tmainscreen::Tmainscreen(Program& program, SaverWindowView& view, ApplicationEnd* application)
    : program_(program), view_(view), cursor_(view), application_(application) {
  view_.SetTimerEnabled(false);
}

void Tmainscreen::SetTimer(bool enabled) {
  if (enabled == timerEnabled_) return;
  timerEnabled_ = enabled;
  view_.SetTimerEnabled(enabled);
}

void Tmainscreen::Show() {
  if (visible_) return;
  // Set before FormShow, which can throw a picture error after finishing its work; the window then
  // still counts as shown.
  visible_ = true;
  FormShow();
}

void Tmainscreen::Close() {
  // Nothing is left under way for whatever uses the canvas next; the
  // picture's error is raised once the window has closed.
  const std::exception_ptr error = FinishPictureChange(program_);
  FormClose();
  if (application_ != nullptr) {
    application_->Terminate();
  } else {
    visible_ = false;
    view_.Hide();
    FormHide();
  }
  if (error) std::rethrow_exception(error);
}

std::exception_ptr Tmainscreen::CoverScreen() {
  // A picture that cannot be loaded is reported by the caller, but the window
  // must still cover the screen and react to input, so finish first.
  std::exception_ptr error;
  try {
    ResetWorkCanvas(program_);
  } catch (...) {
    error = std::current_exception();
  }
  WorkArea& w = program_.Work;
  // Outside a pause the window shows just what the work canvas holds, so it
  // is that canvas's middle; in a pause the canvas keeps the finished
  // picture until the pause ends (see PictureChange.h).
  const Rect screen{w.Margin, w.Margin, w.Margin + w.ScreenWidth, w.Margin + w.ScreenHeight};
  if (Intersect(screen, w.WorkCanvas.Bounds()) == screen && !screen.IsEmpty()) {
    surface_.Show(w.WorkCanvas, screen);
  } else {
    surface_.Resize(w.ScreenWidth, w.ScreenHeight);
  }
  view_.SetBounds(0, 0, w.ScreenWidth, w.ScreenHeight);
  return error;
}

void Tmainscreen::FormShow() {
  const std::exception_ptr error = CoverScreen();
  program_.Flags.Saving = false;
  timerInterval_ = TimerInterval(program_.Settings.speed);
  view_.SetTimerInterval(timerInterval_);
  program_.Flags.StartCursorPos = view_.CursorPos();
  filterInstalled_ = true;
  cursor_.Hide();
  if (error) std::rethrow_exception(error);
}

void Tmainscreen::Reshape() {
  const std::exception_ptr error = CoverScreen();
  FormPaint();
  if (error) std::rethrow_exception(error);
}

// One event asks to close at most once: the filter reacts to moves and activation changes, the
// code after it to buttons and keys.
void Tmainscreen::Input(const InputEvent& event) {
  // The filter sees every event before the window's own handlers do.
  if (filterInstalled_) AppMessage(event);
  if (std::holds_alternative<ButtonPressed>(event)) {
    FormClick();
  } else if (const auto* key = std::get_if<KeyPressed>(&event)) {
    FormKeyDown(key->key);
  }
}

void Tmainscreen::FormPaint() {
  if (program_.Flags.Stopped) return;
  // The window shows the work canvas as the finished change leaves it.
  const std::exception_ptr error = FinishPictureChange(program_);
  Canvas(surface_.Pixels())
      .Draw(-program_.Work.Margin, -program_.Work.Margin, program_.Work.WorkCanvas);
  if (!program_.Flags.Saving) SetTimer(true);
  if (error) std::rethrow_exception(error);
}

void Tmainscreen::FormHide() {
  filterInstalled_ = false;
  SetTimer(false);
  cursor_.Show();
}

void Tmainscreen::FormClose() {
  // Set before the timer stops, so no later paint can start it again.
  program_.Flags.Stopped = true;
  SetTimer(false);
  program_.LoadSettings();
}

void Tmainscreen::FormClick() { RequestClose(); }

void Tmainscreen::FormKeyDown(Key key) {
  if (key == Key::S) {
    Screenshot();
  } else {
    RequestClose();
  }
}

void Tmainscreen::Timer1Timer() { EngineTick(program_, surface_.Pixels()); }

void Tmainscreen::AppMessage(const InputEvent& event) {
  view_.ResetScreenCursor();
  bool ends = false;
  if (const auto* move = std::get_if<PointerMoved>(&event)) {
    const Point start = program_.Flags.StartCursorPos;
    // Each axis is judged alone: from X = 100, a move to 105 is ignored and one to 106 ends the
    // saver.
    ends = std::abs(move->position.X - start.X) > 5 || std::abs(move->position.Y - start.Y) > 5;
  } else if (std::holds_alternative<ActivationChanged>(event)) {
    ends = true;
  }
  if (ends && !program_.Flags.Saving) RequestClose();
}

void Tmainscreen::Screenshot() {
  SetTimer(false);
  program_.Flags.Saving = true;
  cursor_.Show();
  {
    Bitmap shot = NewBitmap24(program_.Work.ScreenWidth, program_.Work.ScreenHeight);
    CopyCanvasToBitmap(shot, 0, 0, surface_.Pixels());
    // A failed write is reported, and the saver still returns to running.
    try {
      if (auto path = view_.RunSaveDialog()) SaveBmpFile(shot, *path);
    } catch (const std::exception& e) {
      program_.host.ReportError(e.what());
    }
  }
  program_.Flags.Saving = false;
  ResetStartCursorPos();
  cursor_.Hide();
  SetTimer(true);
}

void Tmainscreen::ResetStartCursorPos() { program_.Flags.StartCursorPos = view_.CursorPos(); }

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
    cursor_.Show();
    if (!passwords->PasswordRequired()) {
      mayClose = true;
    } else {
      const std::optional<bool> verdict = passwords->Verify();
      mayClose = !verdict.has_value() || *verdict;
    }
    cursor_.Hide();
    passwords->CloseSetting();
  }
  if (mayClose) Close();
}

}  // namespace vesmar
