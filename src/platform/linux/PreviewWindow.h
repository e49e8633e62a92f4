// The preview's window on X11: a window of another program given by its X
// window id (a settings program's preview box), followed through its and its
// ancestors' structure events so that the visibility test of every cell is
// free. Visible means viewable: a box inside an unmapped parent is hidden.
// The platform gives it the saver's own connection, so that a preview starts
// no toolkit (XConnection.h).
//
// Flow: the preview's timer is a GLib timeout; each tick first reads the
// events already queued, so that the state it asks for is the latest. The
// window's destruction is told to the preview at once; ending the preview
// quits the main loop.
#pragma once

#include "core/app/Preview.h"
#include "platform/linux/ForeignWindow.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

class PreviewWindow : public PreviewView {
 public:
  PreviewWindow(XConnection& connection, unsigned long window, MainLoop& loop);

  void Attach(PreviewEvents& preview) override { preview_ = &preview; }
  PreviewWindowState WindowState() override;
  Rect Open() override { return window_.ScreenRect(); }
  void SetTimerInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
  void SetTimerEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
  void EndPreview() override { loop_.Quit(); }
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;

 private:
  ForeignWindow window_;
  MainLoop& loop_;
  PreviewEvents* preview_ = nullptr;
  TimerSource timer_;
};

}  // namespace vesmar
