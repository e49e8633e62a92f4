// The preview on Windows. The display settings give the program a window
// (the preview box) and end a preview by destroying the windows the saver
// made inside it: so the preview makes a child window that fills the box's
// client area, draws in it, and ends when that child is destroyed or the box
// is no longer visible.
//
// Flow: the preview's timer belongs to a message-only window of its own, so
// that it ticks while the preview waits for the box, before the child
// exists; Open makes the child. Each tick first takes the child's
// visibility anew, so that the test before every cell reads a flag; the
// child's destruction is told to the preview at once. Present draws the
// changed cells at once, through the box's device context over the child's
// area; since every pass draws all revealed cells again, WM_PAINT draws
// nothing itself. Ending the preview posts WM_QUIT.
#pragma once

#include "core/app/Preview.h"
#include "host/RunHost.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

class PreviewWindow : public PreviewView, public Window {
 public:
  PreviewWindow(Host& host, HWND parent);

  void Attach(PreviewEvents& preview) override { preview_ = &preview; }
  PreviewWindowState WindowState() override;
  Rect Open() override;
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  void EndPreview() override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The message-only window whose timer ticks the preview.
  class Ticker : public Window {
   public:
    Ticker(Host& host, PreviewWindow& preview);
    ~Ticker() override;
    void Set(int milliseconds, bool enabled);

   protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

   private:
    PreviewWindow& preview_;
  };

  void Tick();
  void TakeVisibility();

  HWND parent_;
  bool visible_ = false;
  PreviewEvents* preview_ = nullptr;
  int interval_ = 1000;
  bool timerEnabled_ = false;
  DibBlitter blitter_;
  Ticker ticker_;
};

}  // namespace vesmar::win32
