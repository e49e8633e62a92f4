// The configuration dialog on Linux: a GTK window, 320 x 320 inside, not
// resizable, whose client area is the core's surface (a drawing area that
// passes pointer moves, presses and releases to the dialog run), with GTK's
// own scroll bars and picture-list panel built from the form's control table
// and placed at its rectangles. A style sheet for this window alone makes the
// widgets fit those rectangles.
//
// Flow: Show starts the run and maps the window. The widgets' signals become
// the run's entry points; what the run mirrors back is applied with the
// widgets' signals ignored, so that nothing the form sets counts as the
// user's doing. The scroll bars' arrows, troughs, keys and wheel step
// through the run, which mirrors the new position back; dragging the thumb
// is GTK's own. Escape and Return that the focused control does not take go
// to the run. TEST shows the saver given to SetSaver and hides the dialog
// until its first window goes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/DialogRun.h"
#include "core/forms/WindowedControls.h"
#include "host/ConfigDialogView.h"
#include "platform/gtk/CairoImage.h"
#include "platform/linux/GlibLoop.h"

namespace vesmar {

class ConfigDialog : public DialogWindowView {
 public:
  explicit ConfigDialog(MainLoop& loop);
  ~ConfigDialog() override;
  ConfigDialog(const ConfigDialog&) = delete;
  ConfigDialog& operator=(const ConfigDialog&) = delete;

  // The run the window's events go to, and the saver window TEST shows,
  // which must go before the dialog does.
  void Attach(DialogRun& run) override { run_ = &run; }
  // TEST shows the saver by `show`; SaverHidden tells that its first window
  // has hidden.
  void SetSaver(std::function<void()> show);
  // The same for a saver of GTK windows: `window`, the saver's first window,
  // hides when the test run ends.
  void SetSaverWindow(GtkWindow* window, std::function<void()> show);
  void SaverHidden();
  // Starts the run and shows the window.
  void Show() override;
  GtkWindow* Window() const { return GTK_WINDOW(window_); }

  void SetCaption(const std::string& caption) override;
  void SetClientSize(int width, int height) override;
  void SetBounds(DialogControl control, const Rect& bounds) override;
  void SetVisible(DialogControl control, bool visible) override;
  void SetEnabled(DialogControl control, bool enabled) override;
  void SetScrollRange(DialogControl bar, int min, int max, int smallChange,
                      int largeChange) override;
  void SetScrollPosition(DialogControl bar, int position) override;
  void SetChecked(DialogControl radio, bool checked) override;
  void SetListItems(const std::vector<std::string>& items) override;
  void SetListSelection(int index) override;
  void SetPreview(const Bitmap& picture) override;
  std::optional<std::vector<std::string>> RunOpenPictureDialog(
      const std::string& initialFolder) override;
  void OpenUrl(const std::string& url) override;
  void ShowSaverWindow() override;
  void EndApplication() override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;

 private:
  struct Control {
    GtkWidget* widget = nullptr;
    // Where the widget lies: the client area's layout or a panel's fixed,
    // with the control's parent's origin in it.
    GtkWidget* container = nullptr;
    Point origin;
    // For a panel: what its children lie in, and their origin there.
    GtkWidget* holder = nullptr;
    Point childOrigin;
  };

  void Build(const WindowedControlLayout& layout);
  Control& Of(DialogControl control) { return controls_.at(control); }
  bool Running() const { return run_ != nullptr && !ended_; }
  // Applies a mirrored change with the widgets' own signals ignored.
  template <class Change>
  void Mirror(Change&& change);

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnBarButton(GtkWidget* bar, GdkEventButton* event, gpointer self);
  static gboolean OnBarKey(GtkWidget* bar, GdkEventKey* event, gpointer self);
  static gboolean OnBarWheel(GtkWidget* bar, GdkEventScroll* event, gpointer self);
  static void OnSaverHidden(GtkWidget*, gpointer self);
  static void OnScrolled(GtkRange* range, gpointer self);
  static void OnSelectionChanged(GtkTreeSelection* selection, gpointer self);
  static void OnToggled(GtkToggleButton* button, gpointer self);
  static void OnClicked(GtkButton* button, gpointer self);

  MainLoop& loop_;
  DialogRun* run_ = nullptr;
  std::function<void()> showSaver_;
  GtkWidget* window_;
  GtkWidget* client_;
  GtkWidget* area_;
  GtkCssProvider* css_;
  GtkListStore* items_ = nullptr;
  GtkTreeView* list_ = nullptr;
  std::map<DialogControl, Control> controls_;
  CairoImage pixels_;
  bool mirroring_ = false;
  bool ended_ = false;
  // What smooth scrolling has moved the wheel by short of a whole step.
  double wheel_ = 0;
  // Whether the frame has been centred once it was first shown.
  bool placed_ = false;
  // Where the dialog stood when TEST hid it.
  int hiddenX_ = 0;
  int hiddenY_ = 0;
};

// The configure mode's dialog, known to the platform while it is open:
// `open` names it until it goes, `owner` its window from its show on.
class OpenConfigDialog : public ConfigDialog {
 public:
  OpenConfigDialog(MainLoop& loop, ConfigDialog*& open, GtkWindow*& owner)
      : ConfigDialog(loop), open_(open), owner_(owner) {
    open_ = this;
  }
  ~OpenConfigDialog() override {
    open_ = nullptr;
    owner_ = nullptr;
  }
  OpenConfigDialog(const OpenConfigDialog&) = delete;
  OpenConfigDialog& operator=(const OpenConfigDialog&) = delete;

  void Show() override {
    owner_ = Window();
    ConfigDialog::Show();
  }

 private:
  ConfigDialog*& open_;
  GtkWindow*& owner_;
};

}  // namespace vesmar
