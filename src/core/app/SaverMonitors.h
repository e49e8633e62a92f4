// The saver on every monitor, whatever the platform: one saver run per
// monitor, each in a window of its own that covers its monitor. The primary
// monitor's run shows the program that start-up prepared; every other
// monitor's run shows a program of its own, seeded apart, so the mosaics
// differ. The runs act as one saver:
// - input goes to the run of the monitor under the pointer;
// - when one run ends (saver mode) the saver has ended, on every monitor,
//   and the primary's window alone is told (EndApplication), once; when one
//   closes (the test run of the configuration dialog) the others close;
// - monitors added, removed, moved or resized gain, lose or move their
//   window.
//
// Flow: the back end makes the primary's window and this object, then calls
// Show with the monitors it sees (the primary first), and Follow with them
// again whenever they change. It opens the other windows when asked
// (MonitorWindows::Open), forwards every window's input to Input, and tells
// RunClosed when a run's form hides its window. Ticks and paints go from
// each window to its own run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/app/SaverRun.h"
#include "core/forms/ApplicationEnd.h"
#include "core/pixels/Geometry.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "host/RunHost.h"

namespace vesmar {

// A back end's saver window over one monitor.
class MonitorWindow : public SaverWindowView {
 public:
  // Starts `run` over `area`, the window's monitor, and shows the window.
  virtual void Show(SaverRun& run, const Rect& area) = 0;
  // The window's monitor moved or changed size: the window covers `area`
  // now (and tells its run the new size).
  virtual void Cover(const Rect& area) = 0;
};

// What the back end makes for monitors other than the primary.
class MonitorWindows {
 public:
  virtual ~MonitorWindows() = default;
  // A window, not yet shown, that will cover `area`.
  virtual std::unique_ptr<MonitorWindow> Open(const Rect& area) = 0;
};

class SaverMonitors {
 public:
  // `first`: the primary monitor's window, which shows `program`.
  // `isMainForm` as for Tmainscreen: saver mode, where the end of one run
  // ends the program; otherwise the dialog's test run.
  SaverMonitors(Program& program, MonitorWindow& first, MonitorWindows& windows, bool isMainForm);
  SaverMonitors(const SaverMonitors&) = delete;
  SaverMonitors& operator=(const SaverMonitors&) = delete;

  // Shows the saver on `monitors` (the primary first; at least one): the first window's
  // run starts, then every other monitor gets its window. A fresh show (the
  // next test run) starts over without the windows of the last one.
  void Show(std::span<const Rect> monitors);
  // The monitors changed: each gets a window, those gone lose theirs, a
  // monitor that moved or changed size takes its window along.
  void Follow(std::span<const Rect> monitors);
  // An event of any of the saver's windows; `pointer` is where the pointer
  // is on the desktop, whose monitor's run takes the event. Positions are
  // the desktop's, as the runs' CursorPos are.
  void Input(const InputEvent& event, Point pointer);
  // `closed`'s form has hidden its window: the others close too.
  void RunClosed(const SaverRun& closed);
  // Frees the windows of monitors gone and of a saver that has closed: not
  // at once, since one of them may be handling the event that took it away;
  // for the back end to call once no window's handler is on the stack.
  void DropRetired() { retired_.clear(); }

  SaverRun& First() { return first_.run; }
  // Whether the saver has ended, on every monitor.
  bool Ended() const { return application_ != nullptr && application_->Terminated(); }
  // How many monitors have a window now, the primary's included.
  std::size_t Count() const { return shown_ ? others_.size() + 1 : 0; }
  // The run on the monitor at `index` (0: the primary's), in the order of
  // the monitors last seen.
  SaverRun& RunAt(std::size_t index);

 private:
  struct Screen {
    Rect area;
    std::unique_ptr<Program> program;
    std::unique_ptr<MonitorWindow> window;
    std::unique_ptr<SaverRun> run;
  };
  struct FirstScreen {
    Rect area;
    MonitorWindow& window;
    SaverRun run;
  };

  void Open(const Rect& area, std::vector<Screen>& into);
  void RetireOthers();
  uint32_t NextSeed();

  Program& program_;
  MonitorWindows& windows_;
  // What ends the saver (null for a test run, which only closes).
  std::unique_ptr<ApplicationEnd> application_;
  FirstScreen first_;
  std::vector<Screen> others_;
  std::vector<Screen> retired_;
  bool shown_ = false;
  bool closing_ = false;
  uint32_t seeds_ = 0;
};

}  // namespace vesmar
