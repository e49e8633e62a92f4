// The preview: the five built-in pictures one after another, each stretched
// over the preview window and cut into bevelled 4 x 4 cells, revealed as a
// disc growing from the centre; the next picture grows over the last.
//
// Flow: the back end makes the window's view (PreviewView) and the core a
// Preview over it, which it attaches to the view and starts; from then on
// the view's timer and events drive it, as they drive a saver run. Start
// waits for the window: every tick asks whether it is visible yet, for a
// few seconds at most. Once it is, the preview prepares the first picture
// and each tick is one pass over the cells; the pause between passes is the
// timer's interval. The preview ends (and tells the view to end the loop)
// when the window is hidden or gone, or never showed.
#pragma once

#include <cstdint>
#include <exception>

#include "core/gfx/WindowSurface.h"
#include "core/pixels/Bitmap.h"
#include "core/render/Program.h"
#include "host/PreviewView.h"

namespace vesmar {

// Lightens the top and left edge of every 4 x 4 cell and darkens the bottom
// and right edge, directly on the rows.
void BevelCells(Bitmap& picture);

class Preview : public PreviewEvents {
 public:
  // How often a window that is not visible yet is looked at, and how long
  // it gets to become so.
  static constexpr int kAppearPollMs = 50;
  static constexpr int kAppearTimeoutMs = 5000;
  // The pause after every pass.
  static constexpr int kPassPauseMs = 70;

  Preview(Program& program, PreviewView& view) : program_(program), view_(view) {}

  // Starts waiting for the window (and prepares at once when it already
  // shows).
  void Start();
  void Tick() override;
  void WindowChanged() override;
  // The back end ends the preview.
  void Stop() { End(); }
  bool Ended() const { return state_ == State::Ended; }
  // An error met while preparing or drawing (a picture that cannot be
  // decoded) ends the preview; the mode rethrows it once the loop is over,
  // as an error of the whole run.
  void RethrowError() const;

  // The steps of a tick, for tests: the preparation once the window shows,
  // and one pass over the cells, false once the window is gone.
  void Prepare();
  bool Pass();
  void BevelPicture(int n);

  int32_t PreviewPicture = 1;
  int32_t RevealRadius = 1;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // What the window shows, at the window's own size.
  const WindowSurface& Surface() const { return surface_; }

 private:
  enum class State { Idle, Waiting, Revealing, Ended };
  // Waiting: prepares once the window shows, ends when it never will.
  void Look();
  void End();
  template <class Step>
  void Guarded(Step&& step);

  Program& program_;
  PreviewView& view_;
  WindowSurface surface_;
  State state_ = State::Idle;
  int waited_ = 0;
  std::exception_ptr error_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vesmar
