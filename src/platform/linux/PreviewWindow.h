// The preview's window on X11: a window of another program given by its X
// window id (a settings program's preview box), followed through its and its
// ancestors' structure events so that the visibility test of every cell is
// free. Visible means viewable: a box inside an unmapped parent is hidden.
#pragma once

#include <gdk/gdk.h>

#include "core/app/Preview.h"
#include "platform/linux/ForeignWindow.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

class PreviewWindow : public PreviewView {
 public:
  PreviewWindow(GdkDisplay* display, unsigned long window, MainLoop& loop);

  // A window that is not viewable yet gets this long to become so.
  static constexpr int kAppearTimeoutMs = 5000;

  bool WaitUntilVisible() override;
  bool IsWindowVisible() override;
  Rect WindowRect() override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void Sleep(int milliseconds) override;

 private:
  GdkXConnection connection_;
  ForeignWindow window_;
  MainLoop& loop_;
};

}  // namespace vesmar
