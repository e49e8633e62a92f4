// The preview on Windows. The display settings give the program a window
// (the preview box) and end a preview by destroying the windows the saver
// made inside it: so the preview makes a child window that fills the box's
// client area, draws in it, and ends when that child is destroyed or the box
// is no longer visible.
//
// Flow: WaitUntilVisible waits for the box, then makes the child; between
// passes Sleep handles the thread's messages (the destruction of the child
// among them) and takes the visibility anew, so that the test before every
// cell reads a flag. Present draws the changed cells at once, through the
// box's device context over the child's area; since every pass draws all
// revealed cells again, WM_PAINT draws nothing itself.
#pragma once

#include "core/app/Preview.h"
#include "host/Host.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

class PreviewWindow : public PreviewView, public Window {
 public:
  // A box that exists but is not visible yet gets this long to appear.
  static constexpr int kAppearTimeoutMs = 5000;

  PreviewWindow(Host& host, HWND parent);

  bool WaitUntilVisible() override;
  bool IsWindowVisible() override { return visible_; }
  Rect WindowRect() override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void Sleep(int milliseconds) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void TakeVisibility();

  HWND parent_;
  bool visible_ = false;
  DibBlitter blitter_;
};

}  // namespace vesmar::win32
