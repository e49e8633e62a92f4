// The saver's window over one output of a Wayland compositor, standing for
// the form Tmainscreen there: a layer-shell surface on the overlay layer,
// anchored to the output's four edges (above panels, other windows and
// their exclusive zones), or, where the compositor has no layer shell, a
// full-screen toplevel on that output. Only the first window (the first
// output's) takes the keyboard, exclusively, and lets it go while a dialog
// of ours runs; the others never take it.
//
// Flow: Show starts the window's run over its output and maps the window.
// GTK's signals become the run's entry points (Paint on the first draw,
// Tick on the timer); pointer, button and key events go to the saver
// (OutputSaver), which hands them to the run of the output under the
// pointer. What the run presents is copied into the window's image and
// drawn by GTK from there.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "core/app/SaverMonitors.h"
#include "core/app/SaverRun.h"
#include "platform/gtk/CairoImage.h"
#include "platform/linux/GlibLoop.h"

namespace vesmar {

class OutputSaver;

enum class OutputWindowRole { First, Other };

class OutputWindow : public MonitorWindow {
 public:
  OutputWindow(OutputSaver& saver, MainLoop& loop, OutputWindowRole role);
  ~OutputWindow() override;
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;

  GtkWindow* Window() const { return GTK_WINDOW(window_); }
  bool Showing() const { return gtk_widget_get_visible(window_) != FALSE; }
  // The output's place on the desktop.
  const Rect& Area() const { return area_; }

  // The first window: lets the keyboard go (a dialog of ours takes it), and
  // takes it back.
  void ReleaseKeyboard();
  void TakeKeyboard();
  // Below the overlay layer while a dialog of ours shows there (the
  // compositor may keep a later overlay surface under an earlier one).
  void MakeRoomAbove(bool room);

  void Show(SaverRun& run, const Rect& area) override;
  void Cover(const Rect& area) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void SetTimerInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
  void SetTimerEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
  void SetCursorShown(bool shown) override;
  Point CursorPos() override;
  std::optional<std::string> RunSaveDialog() override;
  void Hide() override;
  void EndApplication() override;

 private:
  bool Running() const { return run_ != nullptr && !run_->Ended(); }
  // Puts the window on the output of `area`.
  void Place();
  // A position in the window as one on the desktop.
  Point OnDesktop(double x, double y) const;

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

  OutputSaver& saver_;
  MainLoop& loop_;
  OutputWindowRole role_;
  Rect area_;
  SaverRun* run_ = nullptr;
  GtkWidget* window_;
  GdkCursor* blank_;
  CairoImage image_;
  // Whether the run has painted since the window was shown.
  bool painted_ = false;
  TimerSource timer_;
};

}  // namespace vesmar
