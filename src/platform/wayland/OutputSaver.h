// The saver on every output of a Wayland compositor: one OutputWindow per
// output, kept by the core's monitor policy (SaverMonitors: a run per
// output, input to the run under the pointer, one ends all, outputs
// followed). This object is the policy's source of windows and outputs:
// it tells it the outputs (the first one first, as GDK lists them; Wayland
// has no primary) at the show and whenever they change, and feeds it the
// windows' input with the pointer's place on the desktop, which Wayland
// only tells a window the pointer is over.
//
// - The first output's run shows the program that start-up prepared.
// - While a modal dialog of ours runs, input is ignored and the first
//   window lets the keyboard go; afterwards the pointer's place is learnt
//   anew.
// - While the outputs change, and a moment after, pointer moves are the
//   compositor's (it moves the pointer off an output that goes), not the
//   user's.
// - An error that one run reports is not shown again when another reports
//   it, from the show to the hide.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/app/SaverMonitors.h"
#include "core/base/OnceReporter.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "platform/linux/BoxHost.h"
#include "platform/linux/GlibLoop.h"
#include "platform/wayland/OutputWindow.h"

namespace vesmar {

class OutputSaver : public MonitorWindows, public ModalOwner {
 public:
  // `isMainForm`: saver mode, where the end of one run ends the program;
  // otherwise the test run of the configuration dialog. `showError` shows
  // an error the runs report while the saver shows (see Errors).
  OutputSaver(MainLoop& loop, Program& program, bool isMainForm, OnceReporter::Show showError);
  ~OutputSaver() override;
  OutputSaver(const OutputSaver&) = delete;
  OutputSaver& operator=(const OutputSaver&) = delete;

  // Shows the saver on every output.
  void Show();
  bool Showing() const override { return first_.Showing(); }
  OutputWindow& First() { return first_; }
  // Whether the windows are layer-shell surfaces (else full-screen
  // toplevels).
  bool Layered() const { return layered_; }
  // Where the runs' errors go while the saver shows; null otherwise.
  OnceReporter* Errors() override { return active_ ? &errors_ : nullptr; }

  // Runs a modal dialog over `over` (the first window when not given).
  void RunModal(OutputWindow& over, const std::function<void(const DialogParent& parent)>& dialog);
  void RunModal(const std::function<void(const DialogParent& parent)>& dialog) override {
    RunModal(first_, dialog);
  }
  DialogParent Parent() const override { return first_.Window(); }
  // A dialog that the main loop runs opens and later closes: between the
  // two, as while RunModal runs, input is ignored.
  void ModalOpened() override;
  void ModalClosed() override;
  bool ModalRunning() const { return modalDepth_ > 0; }

  // What the windows tell: the pointer is at `desktop` (it entered a
  // window, or moved over it); an event of theirs; a run has hidden its
  // window; a window's output went away.
  void PointerAt(Point desktop);
  Point Pointer() const { return pointer_; }
  void Input(const InputEvent& event);
  void RunHidden(const SaverRun& run);
  void OutputsChanging();
  // A window is made, or goes.
  void Opened(OutputWindow& window) { windows_.push_back(&window); }
  void Closed(OutputWindow& window) { std::erase(windows_, &window); }

  // MonitorWindows
  std::unique_ptr<MonitorWindow> Open(const Rect& area) override;

  // The output whose area is `area`; null when there is none now.
  GdkMonitor* MonitorAt(const Rect& area) const;

 private:
  // The outputs' areas, the first output's first.
  std::vector<Rect> Outputs() const;
  void WatchOutputs();
  void UnwatchOutputs();
  void FollowSoon();
  void DropRetiredSoon();

  static void OnOutputsChanged(GdkDisplay*, GdkMonitor*, gpointer self);
  static void OnGeometry(GObject*, GParamSpec*, gpointer self);
  static gboolean FollowIdle(gpointer self);
  static gboolean DropIdle(gpointer self);
  static gboolean SettledIdle(gpointer self);

  MainLoop& loop_;
  // Every window of the saver's, the first one's first.
  std::vector<OutputWindow*> windows_;
  GdkDisplay* display_;
  bool layered_;
  OutputWindow first_;
  SaverMonitors monitors_;
  OnceReporter errors_;
  // From the show to the hide: what is reported counts.
  bool active_ = false;
  int modalDepth_ = 0;
  bool followAfterModal_ = false;
  Point pointer_{};
  bool pointerKnown_ = false;
  gulong added_ = 0;
  gulong removed_ = 0;
  std::vector<std::pair<GdkMonitor*, gulong>> watched_;
  guint follow_ = 0;
  guint drop_ = 0;
  guint settle_ = 0;
};

}  // namespace vesmar
