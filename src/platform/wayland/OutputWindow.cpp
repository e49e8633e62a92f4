#include "platform/wayland/OutputWindow.h"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <algorithm>
#include <cmath>

#include "core/base/Rounding.h"
#include "platform/gtk/Dialogs.h"
#include "platform/gtk/GdkKeys.h"
#include "platform/gtk/Monitor.h"
#include "platform/wayland/OutputSaver.h"

namespace vesmar {

OutputWindow::OutputWindow(OutputSaver& saver, MainLoop& loop, OutputWindowRole role)
    : saver_(saver),
      loop_(loop),
      role_(role),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      blank_(gdk_cursor_new_for_display(gtk_widget_get_display(window_), GDK_BLANK_CURSOR)),
      timer_([this] {
        if (Running() && run_->Tick()) timer_.MarkPictureChange();
      }) {
  saver_.Opened(*this);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, "mainscreen");
  gtk_window_set_decorated(w, FALSE);
  gtk_widget_set_app_paintable(window_, TRUE);
  if (saver_.Layered()) {
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "vesmar");
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    for (const GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                         GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM}) {
      gtk_layer_set_anchor(w, edge, TRUE);
    }
    // Over the panels' exclusive zones too: the whole output.
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, role_ == OutputWindowRole::First
                                       ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                       : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  } else if (role_ == OutputWindowRole::Other) {
    gtk_window_set_accept_focus(w, FALSE);
    gtk_window_set_focus_on_map(w, FALSE);
  }
  gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(window_, "draw", G_CALLBACK(&OutputWindow::OnDraw), this);
  g_signal_connect(window_, "enter-notify-event", G_CALLBACK(&OutputWindow::OnCrossing), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(&OutputWindow::OnMotion), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&OutputWindow::OnButton), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&OutputWindow::OnKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&OutputWindow::OnDelete), this);
}

OutputWindow::~OutputWindow() {
  saver_.Closed(*this);
  timer_.SetEnabled(false);
  gtk_widget_destroy(window_);
  g_object_unref(blank_);
}

void OutputWindow::Place() {
  GdkMonitor* monitor = saver_.MonitorAt(area_);
  if (monitor == nullptr) return;
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_default_size(w, std::max(area_.Width(), 1), std::max(area_.Height(), 1));
  if (saver_.Layered()) {
    gtk_layer_set_monitor(w, monitor);
    return;
  }
  const int index = MonitorIndexAt(gtk_widget_get_display(window_), area_);
  if (index >= 0) gtk_window_fullscreen_on_monitor(w, gtk_widget_get_screen(window_), index);
}

void OutputWindow::Show(SaverRun& run, const Rect& area) {
  run_ = &run;
  area_ = area;
  painted_ = false;
  Place();
  run.Start(Size{area.Width(), area.Height()});
  gtk_widget_show(window_);
}

void OutputWindow::Cover(const Rect& area) {
  const bool resized = area.Width() != area_.Width() || area.Height() != area_.Height();
  area_ = area;
  Place();
  // Moved only: the mosaic goes on as it is.
  if (resized && Running()) run_->Reshape(area.Width(), area.Height());
}

void OutputWindow::ReleaseKeyboard() {
  if (role_ != OutputWindowRole::First || !saver_.Layered()) return;
  gtk_layer_set_keyboard_mode(GTK_WINDOW(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
}

void OutputWindow::TakeKeyboard() {
  if (role_ != OutputWindowRole::First) return;
  if (saver_.Layered()) {
    gtk_layer_set_keyboard_mode(GTK_WINDOW(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  } else if (Showing()) {
    gtk_window_present(GTK_WINDOW(window_));
  }
}

void OutputWindow::MakeRoomAbove(bool room) {
  if (!saver_.Layered()) return;
  gtk_layer_set_layer(GTK_WINDOW(window_),
                      room ? GTK_LAYER_SHELL_LAYER_TOP : GTK_LAYER_SHELL_LAYER_OVERLAY);
}

// The compositor places and sizes the window on its output; the run's
// screen is the output's size.
void OutputWindow::SetBounds(int, int, int width, int height) {
  gtk_window_set_default_size(GTK_WINDOW(window_), std::max(width, 1), std::max(height, 1));
}

void OutputWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  if (!image_ || cairo_image_surface_get_width(image_.Surface()) != pixels.Width() ||
      cairo_image_surface_get_height(image_.Surface()) != pixels.Height()) {
    image_ = CairoImage(pixels.Width(), pixels.Height());
    image_.Copy(pixels, pixels.Bounds());
    gtk_widget_queue_draw(window_);
    return;
  }
  for (const Rect& r : changed) {
    image_.Copy(pixels, r);
    gtk_widget_queue_draw_area(window_, r.Left, r.Top, r.Width(), r.Height());
  }
}

gboolean OutputWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* view = static_cast<OutputWindow*>(self);
  // The form paints the whole window once it shows; what the compositor
  // asks to be drawn again afterwards comes from the image.
  if (!view->painted_ && view->Running()) {
    view->painted_ = true;
    view->run_->Paint();
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  if (view->image_) {
    cairo_set_source_surface(cr, view->image_.Surface(), 0, 0);
    cairo_paint(cr);
  }
  return TRUE;
}

Point OutputWindow::OnDesktop(double x, double y) const {
  return Point{area_.Left + Round(x), area_.Top + Round(y)};
}

gboolean OutputWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* view = static_cast<OutputWindow*>(self);
  if (view->Running()) view->saver_.PointerAt(view->OnDesktop(event->x, event->y));
  return FALSE;
}

gboolean OutputWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* view = static_cast<OutputWindow*>(self);
  if (view->Running()) view->saver_.PointerAt(view->OnDesktop(event->x, event->y));
  return TRUE;
}

gboolean OutputWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;  // not the double-click extras
  auto* view = static_cast<OutputWindow*>(self);
  if (view->Running()) view->saver_.Input(ButtonPressed{});
  return TRUE;
}

gboolean OutputWindow::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  auto* view = static_cast<OutputWindow*>(self);
  if (view->Running()) view->saver_.Input(KeyPressed{KeyOfEvent(widget, *event)});
  return TRUE;
}

gboolean OutputWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<OutputWindow*>(self);
  if (view->saver_.Layered()) {
    // The compositor closes a layer surface whose output has gone: the
    // saver follows the outputs.
    view->saver_.OutputsChanging();
  } else if (view->Running()) {
    // A toplevel asked to close, as a window manager asks on X11.
    view->run_->Stop();
  }
  return TRUE;
}

void OutputWindow::SetCursorShown(bool shown) {
  if (!gtk_widget_get_realized(window_)) gtk_widget_realize(window_);
  gdk_window_set_cursor(gtk_widget_get_window(window_), shown ? nullptr : blank_);
}

Point OutputWindow::CursorPos() { return saver_.Pointer(); }

std::optional<std::string> OutputWindow::RunSaveDialog() {
  std::optional<std::string> path;
  saver_.RunModal(*this,
                  [&](const DialogParent& parent) { path = RunBitmapSaveDialog(loop_, parent); });
  return path;
}

void OutputWindow::Hide() {
  gtk_widget_hide(window_);
  if (run_ != nullptr) saver_.RunHidden(*run_);
}

void OutputWindow::EndApplication() {
  timer_.SetEnabled(false);
  loop_.Quit();
}

}  // namespace vesmar
