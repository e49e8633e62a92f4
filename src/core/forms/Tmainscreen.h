// The saver window's logic: the full-screen window that drives the pattern
// engine with its timer, repaints from the work canvas, ends on input (after
// the password check in saver mode) and saves the screen on the S key.
//
// Flow: the back end shows the window (Show), forwards paints, timer ticks,
// clicks, key presses and every queued message (AppMessage while the filter
// is installed) to the handlers below, through Dispatch. The form draws on
// the view's window bitmap and tells the view when to switch the timer,
// the filter and the cursor.
#pragma once

#include <cstdint>

#include "core/render/Program.h"
#include "host/Host.h"

namespace vesmar {

// Message numbers AppMessage looks at.
inline constexpr uint32_t WM_ACTIVATE_ = 6;
inline constexpr uint32_t WM_ACTIVATEAPP_ = 28;
inline constexpr uint32_t WM_NCACTIVATE_ = 134;
inline constexpr uint32_t WM_MOUSEMOVE_ = 512;
inline constexpr int VK_S = 83;

// Mouse-move parameter: x in the low 16 bits, y in the high 16 bits.
constexpr intptr_t MousePosParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

// The timer interval for a speed: 120, 100, 80, 60 ms for speeds 0..3,
// 40 ms from 4 on.
int TimerInterval(int32_t speed);

class Tmainscreen {
 public:
  // `isMainForm`: closing ends the application (saver mode) instead of
  // hiding the window (a test run).
  Tmainscreen(Program& program, SaverWindowView& view, bool isMainForm);

  // The window becomes visible: shows it and runs FormShow.
  void Show();
  // VCL Close: FormClose, then the end of the application or a hide.
  void Close();

  void FormShow();
  void FormPaint();
  void FormHide();
  void FormClose();
  void FormClick();
  void FormKeyDown(int key);
  void Timer1Timer();
  void AppMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void RequestClose();

  bool Visible() const { return visible_; }
  bool TimerEnabled() const { return timerEnabled_; }
  int TimerIntervalMs() const { return timerInterval_; }
  bool FilterInstalled() const { return filterInstalled_; }

 private:
  void SetTimer(bool enabled);
  void Screenshot();

  Program& program_;
  SaverWindowView& view_;
  bool isMainForm_;
  bool visible_ = false;
  bool timerEnabled_ = false;
  int timerInterval_ = 1000;
  bool filterInstalled_ = false;
};

}  // namespace vesmar
