// The saver on every monitor, on X11: the core's SaverMonitors decides which
// monitor gets a window and a run, where input goes and that one run's end
// ends them all; this object feeds it the display's monitors and makes the
// windows, and keeps what is X11's own:
// - only the first window takes the focus and grabs the keyboard and the
//   pointer, and the saver is deactivated only when the focus leaves all of
//   its windows;
// - while a modal dialog of ours runs over any window, input is ignored and
//   the grab is let go; afterwards the other runs measure pointer moves
//   from where the pointer is then;
// - an error that one run reports is not shown again when another reports it;
// - the pointer moves that the server makes while it lays the monitors out
//   anew do not end the saver.
//
// Flow: Show (saver mode's start, or TEST) shows the saver on every monitor;
// the monitors' changes (RandR's news on the saver's connection) are
// followed once the main loop is idle; a test run's close takes the other
// windows away again. GTK starts only when a dialog must show over them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/app/SaverMonitors.h"
#include "core/base/OnceReporter.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "host/RunHost.h"
#include "platform/linux/BoxHost.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/SaverWindow.h"
#include "platform/linux/XMonitors.h"

namespace vesmar {

class SaverScreens : public MonitorWindows, public ModalOwner, private XConnection::Listener {
 public:
  // `isMainForm`: saver mode, where the end of one run ends the program;
  // otherwise the test run of the configuration dialog.
  // `showError` shows an error the runs report while the saver shows (see
  // Errors). `toolkit` starts GTK for a dialog, and is null when none can
  // show.
  SaverScreens(MainLoop& loop, XConnection& connection, Program& first, bool isMainForm,
               OnceReporter::Show showError, std::function<Toolkit*()> toolkit);
  ~SaverScreens() override;
  SaverScreens(const SaverScreens&) = delete;
  SaverScreens& operator=(const SaverScreens&) = delete;

  // Shows the saver on every monitor.
  void Show();
  // The primary monitor's window, which the program's own run drives.
  SaverWindow& First() { return *first_; }
  bool Showing() const override { return first_->Showing(); }
  // Runs a modal dialog (a message box) over the first window.
  void RunModal(const std::function<void(const DialogParent& parent)>& dialog) override {
    RunModal(*first_, dialog);
  }
  DialogParent Parent() const override { return first_->AsParent(); }
  // `hidden` runs each time the first window hides (a test run's end).
  void OnHidden(std::function<void()> hidden) { onHidden_ = std::move(hidden); }
  // From the saver's show to its hide, where the runs' errors go: every
  // monitor meets the same pictures, and one box for each is enough. Null
  // while the saver does not show.
  OnceReporter* Errors() override { return active_ ? &errors_ : nullptr; }

  // A window for a monitor other than the primary.
  std::unique_ptr<MonitorWindow> Open(const Rect& area) override;

  // What the windows tell: made, and going away.
  void Opened(SaverWindow& window) { windows_.push_back(&window); }
  void Closed(SaverWindow& window);
  void Input(const InputEvent& event);
  void FocusChanged() { first_->CheckActivationSoon(); }
  // Whether `xid` is one of the saver's windows.
  bool IsSaverWindow(unsigned long xid) const;
  bool ModalRunning() const { return modalDepth_ > 0; }
  // The toolkit for a dialog over the windows, started; null when none can
  // show.
  Toolkit* DialogToolkit() { return toolkit_(); }
  // Runs `dialog` over `over`, once GTK is up; not when it cannot start.
  void RunModal(SaverWindow& over, const std::function<void(const DialogParent& parent)>& dialog);
  // A dialog that the main loop runs (no loop of its own) opens over `over`,
  // and later closes: between the two, as while RunModal runs, input is
  // ignored and the grab is let go; the timers go on.
  void ModalOpened() override;
  void ModalClosed(SaverWindow& over);
  void ModalClosed() override { ModalClosed(*first_); }
  // `run`'s form has hidden its window.
  void Hidden(const SaverWindow& window, const SaverRun& run);

 private:
  void OnXEvent(const XEvent& event) override;
  // A monitor came, went or changed its place or size.
  void MonitorsChanging();
  void FollowMonitors();
  void FollowMonitorsSoon();
  void DropRetiredSoon();

  static gboolean FollowIdle(gpointer self);
  static gboolean DropRetiredIdle(gpointer self);
  static gboolean SettledIdle(gpointer self);

  MainLoop& loop_;
  XConnection& connection_;
  MonitorChanges monitorChanges_;
  std::function<Toolkit*()> toolkit_;
  std::function<void()> onHidden_;
  // Every window of the saver that exists, the first's included.
  std::vector<SaverWindow*> windows_;
  std::unique_ptr<SaverWindow> first_;
  SaverMonitors monitors_;
  guint follow_ = 0;
  guint dropRetired_ = 0;
  guint settle_ = 0;
  bool followAfterModal_ = false;
  int modalDepth_ = 0;
  // From the show to the hide: what is reported counts.
  bool active_ = false;
  OnceReporter errors_;
};

}  // namespace vesmar
