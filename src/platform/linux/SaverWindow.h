// The saver window on Linux: a borderless, black X window of the saver's own
// (plain Xlib, no toolkit) that covers one monitor above all others,
// standing for the form Tmainscreen. The saver has one on every monitor,
// each with its own run, as the core's SaverMonitors lays them out
// (SaverScreens connects the two).
//
// Flow: Show starts the saver run and maps the window. Once it is mapped the
// first window (the primary monitor's) takes the focus (asked for with the
// server's time, so that a window manager grants it) and grabs the keyboard
// and the pointer, as full-screen savers do, so that no key reaches another
// program while the saver shows; until it holds both it keeps trying (and
// sets the focus itself where a window manager does not give it), saying so
// on standard error after a while. The others never take the focus. The grab
// is released while a modal dialog of ours runs (RunModal; GTK starts for
// it) and taken back after it. The window's X events become the run's entry
// points (Expose, Tick, Stop); input goes to SaverScreens, which hands it to
// the core's monitors with the pointer's position. What the run presents
// goes straight to the X window (XImagePresenter), and an exposed part is
// redrawn from the run's window bitmap, the one full copy of the picture.
#pragma once

#include <X11/Xlib.h>
#include <glib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/SaverMonitors.h"
#include "core/app/SaverRun.h"
#include "host/RunHost.h"
#include "platform/linux/DialogParent.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/XConnection.h"
#include "platform/linux/XImagePresenter.h"
#include "platform/linux/XToplevel.h"

namespace vesmar {

class SaverScreens;

// The first window takes the focus and the grab for all of the saver's.
enum class SaverWindowRole { First, Other };

class SaverWindow : public MonitorWindow, private XConnection::Listener {
 public:
  // Will cover `area`, a monitor's place on the X screen.
  SaverWindow(MainLoop& loop, XConnection& connection, SaverScreens& screens, SaverWindowRole role,
              const Rect& area);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // Starts `run` over `area` and shows the window; the window's events go to
  // that run from then on.
  void Show(SaverRun& run, const Rect& area) override;
  // The monitor moved or changed its size: the window follows it.
  void Cover(const Rect& area) override;
  unsigned long Xid() const { return toplevel_.Id(); }
  // What a dialog over the window shows over.
  DialogParent AsParent() const { return DialogParent(Xid(), area_); }
  // A modal dialog over another of the saver's windows has closed.
  void ResetStartCursorPos();

  // Runs a modal dialog over the window: the keyboard and the pointer are
  // the dialog's while it runs, and the first window takes them (and the
  // focus) back after it.
  void RunModal(const std::function<void(const DialogParent& parent)>& dialog);
  // The first window: lets the keyboard and the pointer go, and takes them
  // back once the dialog that had them has closed.
  void ReleaseInput();
  void RegainInput();
  // The first window: judges its activation once the pending X events are
  // read.
  void CheckActivationSoon();
  // Whether the window is on the screen (the test run's window is hidden
  // behind the configuration dialog until TEST shows it).
  bool Showing() const { return shown_; }

  void SetBounds(int left, int top, int width, int height) override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void SetTimerInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
  void SetTimerEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
  void SetCursorShown(bool shown) override { toplevel_.SetCursorHidden(!shown); }
  Point CursorPos() override;
  std::optional<std::string> RunSaveDialog() override;
  void Hide() override;
  // The first window: the saver has ended.
  void EndApplication() override;

 private:
  void OnXEvent(const XEvent& event) override;
  bool Running() const { return run_ != nullptr && !run_->Ended(); }
  // Redraws what the server asked for (the exposures gathered so far).
  void RedrawExposed();
  // Asks for the focus and grabs, and keeps trying until it holds both.
  void TakeInput();
  // Asks the window manager for the focus, with the server's time.
  void RequestFocus();
  // One attempt to grab; false when it must be tried again.
  bool TryGrab();
  // Grabs if it has not; whether it holds the grab and the focus.
  bool HoldInput();
  // Whether the X input focus is on the window or inside it.
  bool HoldsFocus();

  static gboolean RetryInput(gpointer self);
  static gboolean CheckActivation(gpointer self);

  MainLoop& loop_;
  XConnection& connection_;
  Display* x_;
  SaverScreens& screens_;
  SaverWindowRole role_;
  Rect area_;
  SaverRun* run_ = nullptr;
  XToplevel toplevel_;
  XImagePresenter presenter_;
  bool shown_ = false;
  bool mapped_ = false;
  // What the server asked to be redrawn, until the last of a series.
  std::vector<Rect> exposed_;
  // Whether a frame has reached the window since it was shown: until then
  // the server keeps it black.
  bool framed_ = false;
  TimerSource timer_;
  // The grab and the focus: held, or being retried (another program may
  // hold a grab a moment longer, the window manager may not have made the
  // window viewable or given it the focus yet), since when, and whether the
  // saver has said that it cannot take them.
  bool grabbed_ = false;
  guint inputRetry_ = 0;
  gint64 inputSince_ = 0;
  gint64 focusRequested_ = 0;
  bool complained_ = false;
  // Whether the window has held the focus since it was shown (or since the
  // last modal dialog closed), and the activation state the form last saw.
  bool activated_ = false;
  bool active_ = true;
  guint focusCheck_ = 0;
};

}  // namespace vesmar
