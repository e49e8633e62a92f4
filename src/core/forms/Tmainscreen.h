// The saver window's logic: the full-screen window that drives the pattern
// engine with its timer, repaints from the work canvas, ends on input (after
// the password check in saver mode) and saves the screen on the S key.
//
// Flow: a SaverRun drives the form: Show when the window appears, FormPaint
// when it must be repainted, Timer1Timer on every tick and Input for every
// event the window receives. Input goes first through AppMessage while the
// filter is installed (as every queued message would), then to the click or
// key handler. The form draws on its window surface; the run hands what
// changed to the view after every handler.
#pragma once

#include <cstdint>
#include <exception>

#include "core/forms/ApplicationEnd.h"
#include "core/forms/CursorCount.h"
#include "core/gfx/WindowSurface.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "host/RunHost.h"

namespace vesmar {

// The timer interval for a speed: 120, 100, 80, 60 ms for speeds 0..3,
// 40 ms from 4 on.
int TimerInterval(int32_t speed);

class Tmainscreen {
 public:
  // `application`: what closing the main form ends (saver mode); null for
  // the form of a test run, whose closing hides the window.
  Tmainscreen(Program& program, SaverWindowView& view, ApplicationEnd* application);

  // The window becomes visible: shows it and runs FormShow.
  void Show();
  // VCL Close: FormClose, then the end of the application or a hide.
  void Close();
  // The window was given a new size (a screen locker's window): the work
  // canvas is built again for it and shown.
  void Reshape();
  // An event the window received.
  void Input(const InputEvent& event);

  void FormShow();
  void FormPaint();
  void FormHide();
  void FormClose();
  void FormClick();
  void FormKeyDown(Key key);
  void Timer1Timer();
  void AppMessage(const InputEvent& event);
  void RequestClose();
  // StartCursorPos = where the pointer is now: after a screenshot, and when
  // a modal dialog over another window of the same saver (one window per
  // monitor) has closed, since the pointer was the dialog's meanwhile.
  void ResetStartCursorPos();

  WindowSurface& Surface() { return surface_; }
  const WindowSurface& Surface() const { return surface_; }
  bool Visible() const { return visible_; }
  // True once the saver this main form belongs to has ended.
  bool ApplicationEnded() const { return application_ != nullptr && application_->Terminated(); }
  bool TimerEnabled() const { return timerEnabled_; }
  int TimerIntervalMs() const { return timerInterval_; }
  bool FilterInstalled() const { return filterInstalled_; }
  const CursorCount& Cursor() const { return cursor_; }

 private:
  void SetTimer(bool enabled);
  void Screenshot();
  // Builds the work canvas for the screen and places the window over it;
  // the error of a first picture that cannot be loaded, if any.
  std::exception_ptr CoverScreen();

  Program& program_;
  SaverWindowView& view_;
  CursorCount cursor_;
  WindowSurface surface_;
  ApplicationEnd* application_;
  bool visible_ = false;
  bool timerEnabled_ = false;
  int timerInterval_ = 1000;
  bool filterInstalled_ = false;
};

}  // namespace vesmar
