// The saver on every monitor: one saver window and one run per monitor, each
// mosaic centred on its own monitor. The first window covers the primary
// monitor and runs the program that start-up prepared; every other window
// runs a program of its own, seeded apart, so that the mosaics differ.
//
// They act as one saver:
// - input from any window goes to the run of the monitor under the pointer
//   (so S saves that monitor), and when one run ends (or, for the test run
//   of the configuration dialog, closes) the others follow;
// - only the first window takes the focus and grabs the keyboard and the
//   pointer, and the saver is deactivated only when the focus leaves all of
//   its windows;
// - while a modal dialog of ours runs over any window, input is ignored and
//   the grab is let go; afterwards the other runs measure pointer moves
//   from where the pointer is then;
// - an error that one run reports is not shown again when another reports it;
// - monitors added or removed while the saver shows gain or lose their
//   window (a window follows its own monitor's changes of place and size);
//   the pointer moves that the server makes meanwhile do not end the saver.
//
// Flow: the first window's Show (saver mode's start, or TEST) covers the
// other monitors; a test run's close takes their windows away again.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app/SaverRun.h"
#include "core/base/OnceReporter.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "host/RunHost.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/SaverWindow.h"

namespace vesmar {

class SaverScreens {
 public:
  // `isMainForm`: saver mode, where the end of one run ends the program;
  // otherwise the test run of the configuration dialog.
  // `showError` shows an error the runs report while the saver shows (see
  // Errors).
  SaverScreens(Host& host, MainLoop& loop, Program& first, bool isMainForm,
               OnceReporter::Show showError);
  ~SaverScreens();
  SaverScreens(const SaverScreens&) = delete;
  SaverScreens& operator=(const SaverScreens&) = delete;

  // The primary monitor's window, which the program's own run drives; its
  // Show shows the saver on every monitor.
  SaverWindow& First() { return *first_; }
  bool Showing() const { return first_->Showing(); }
  // Runs a modal dialog (a message box) over the first window.
  void RunModal(const std::function<void(GtkWindow* parent)>& dialog) { RunModal(*first_, dialog); }
  // From the saver's show to its hide, where the runs' errors go: every
  // monitor meets the same pictures, and one box for each is enough. Null
  // while the saver does not show.
  OnceReporter* Errors() { return active_ ? &errors_ : nullptr; }

  // What the windows tell: Opening before a window's run starts, Shown
  // once it shows.
  void Opening(SaverWindow& window);
  void Shown(SaverWindow& window);
  void Input(const InputEvent& event);
  void FocusChanged() { first_->CheckActivationSoon(); }
  // A monitor came, went or changed its place or size.
  void MonitorsChanging();
  // Whether `xid` is one of the saver's windows.
  bool IsSaverWindow(unsigned long xid) const;
  bool ModalRunning() const { return modalDepth_ > 0; }
  void RunModal(SaverWindow& over, const std::function<void(GtkWindow* parent)>& dialog);
  // A dialog that the main loop runs (no loop of its own) opens over `over`,
  // and later closes: between the two, as while RunModal runs, input is
  // ignored and the grab is let go; the timers go on.
  void ModalOpened();
  void ModalClosed(SaverWindow& over);
  // A run has ended (its form told its window): the others end with it.
  void Ended(SaverWindow& window);
  void Hidden(SaverWindow& window);

 private:
  // Whether a run has ended: the saver is ending, on every monitor.
  bool Ending() const;
  // A monitor's window with the run and the program it shows.
  struct Screen {
    std::unique_ptr<Program> program;
    std::unique_ptr<SaverWindow> window;
    std::unique_ptr<SaverRun> run;
  };

  // Calls `action` for every window and its run, the first one first.
  void ForEach(const std::function<void(SaverWindow&, SaverRun&)>& action);
  // Gives each monitor a window, and takes away those of monitors gone.
  void FollowMonitors();
  void FollowMonitorsSoon();
  void AddScreen(GdkMonitor* monitor);
  uint32_t NextSeed();

  static void OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer self);
  static gboolean FollowIdle(gpointer self);
  static gboolean DropOthersIdle(gpointer self);
  static gboolean SettledIdle(gpointer self);

  Host& host_;
  MainLoop& loop_;
  Program& program_;
  bool isMainForm_;
  std::unique_ptr<SaverWindow> first_;
  SaverRun firstRun_;
  std::vector<Screen> others_;
  GdkDisplay* display_;
  gulong added_ = 0;
  gulong removed_ = 0;
  guint follow_ = 0;
  guint dropOthers_ = 0;
  guint settle_ = 0;
  bool followAfterModal_ = false;
  int modalDepth_ = 0;
  // From the first window's show to its hide: what is reported counts.
  bool active_ = false;
  bool closing_ = false;
  uint32_t seeds_ = 0;
  OnceReporter errors_;
};

}  // namespace vesmar
