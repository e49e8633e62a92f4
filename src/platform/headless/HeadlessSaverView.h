// The saver window without a display: a working fake that keeps what a real
// window would have (its bounds, the timer switch and interval, the cursor's
// display count and position, what was last presented) and answers the save
// dialog from a script. The pixels are the run's window surface, so a run
// can be written out or compared.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "host/SaverWindowView.h"

namespace vesmar {

class HeadlessSaverView : public SaverWindowView {
 public:
  void SetBounds(int left, int top, int width, int height) override {
    bounds_ = Rect{left, top, left + width, top + height};
  }
  Rect Bounds() const { return bounds_; }

  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  // How often something was presented, and the rectangles of the last time.
  int Presents() const { return presents_; }
  const std::vector<Rect>& LastPresented() const { return lastPresented_; }

  void SetTimerInterval(int milliseconds) override { timerInterval_ = milliseconds; }
  void SetTimerEnabled(bool enabled) override { timerEnabled_ = enabled; }
  bool TimerEnabled() const { return timerEnabled_; }
  int TimerInterval() const { return timerInterval_; }

  // The display count starts at 0; the cursor shows while it is 0 or more.
  void SetCursorShown(bool shown) override { cursorShown_ = shown; }
  bool CursorShown() const { return cursorShown_; }
  void ResetScreenCursor() override { ++cursorResets_; }
  int CursorResets() const { return cursorResets_; }

  Point CursorPos() override { return cursorPos_; }
  void SetCursorPos(Point position) { cursorPos_ = position; }

  // What the next save dialogs answer: a file name, or nothing for Cancel
  // (the answer until one is set).
  void SetSaveDialogAnswer(std::optional<std::string> answer) { saveAnswer_ = std::move(answer); }
  std::optional<std::string> RunSaveDialog() override;
  int SaveDialogRuns() const { return saveDialogRuns_; }

  void Hide() override { hidden_ = true; }
  void EndApplication() override { applicationEnded_ = true; }
  bool Hidden() const { return hidden_; }
  bool ApplicationEnded() const { return applicationEnded_; }

 private:
  Rect bounds_{};
  int presents_ = 0;
  std::vector<Rect> lastPresented_;
  bool timerEnabled_ = false;
  int timerInterval_ = 1000;  // the platform timer's own default
  bool cursorShown_ = true;
  int cursorResets_ = 0;
  Point cursorPos_{};
  std::optional<std::string> saveAnswer_;
  int saveDialogRuns_ = 0;
  bool hidden_ = false;
  bool applicationEnded_ = false;
};

}  // namespace vesmar
