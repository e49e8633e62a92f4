#include "platform/linux/SaverWindow.h"

#include <gdk/gdkx.h>

#include <algorithm>

#include "core/base/Rounding.h"
#include "host/Dispatch.h"
#include "platform/linux/Dialogs.h"
#include "platform/linux/Monitor.h"
#include "platform/linux/PixelCopy.h"
#include "platform/linux/KeyMap.h"

namespace vesmar {

SaverWindow::SaverWindow(Host& host, MainLoop& loop)
    : host_(host),
      loop_(loop),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      blank_(gdk_cursor_new_for_display(gtk_widget_get_display(window_), GDK_BLANK_CURSOR)),
      timer_([this] {
        if (Running()) run_->Tick();
      }) {
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, "mainscreen");
  gtk_window_set_decorated(w, FALSE);
  gtk_window_set_keep_above(w, TRUE);
  gtk_window_set_skip_taskbar_hint(w, TRUE);
  gtk_window_set_skip_pager_hint(w, TRUE);
  gtk_widget_set_app_paintable(window_, TRUE);
  gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK |
                                     GDK_EXPOSURE_MASK);
  g_signal_connect(window_, "draw", G_CALLBACK(&SaverWindow::OnDraw), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(&SaverWindow::OnMotion), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&SaverWindow::OnButton), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&SaverWindow::OnKey), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&SaverWindow::OnFocus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&SaverWindow::OnFocus), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&SaverWindow::OnDelete), this);
  gtk_widget_realize(window_);
  // The form paints on the window's exposures, which GTK itself turns into
  // redraws only; the raw X events tell them apart from our own redraws.
  gdk_window_add_filter(gtk_widget_get_window(window_), &SaverWindow::OnXEvent, this);
}

SaverWindow::~SaverWindow() {
  timer_.SetEnabled(false);
  if (focusCheck_ != 0) g_source_remove(focusCheck_);
  gdk_window_remove_filter(gtk_widget_get_window(window_), &SaverWindow::OnXEvent, this);
  gtk_widget_destroy(window_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  g_object_unref(blank_);
}

void SaverWindow::Show() {
  if (run_ == nullptr) return;
  // Shown again for another test run: its first activation is again no
  // change.
  activated_ = false;
  active_ = true;
  // A first picture that cannot be read is reported; the window still shows.
  Dispatch(host_, [this] { run_->Start(); });
  // Shown, not presented: taking the focus explicitly would only make X
  // report the window as deactivated and activated again.
  gtk_widget_show(window_);
}

void SaverWindow::SetBounds(int left, int top, int width, int height) {
  const GdkRectangle monitor = PrimaryMonitorArea(gtk_widget_get_display(window_));
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_move(w, monitor.x + left, monitor.y + top);
  gtk_window_resize(w, std::max(width, 1), std::max(height, 1));
  if (width == monitor.width && height == monitor.height) {
    GdkScreen* screen = gtk_widget_get_screen(window_);
    gtk_window_fullscreen_on_monitor(w, screen, PrimaryMonitorIndex(gdk_screen_get_display(screen)));
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (surface_ != nullptr && cairo_image_surface_get_width(surface_) == width &&
      cairo_image_surface_get_height(surface_) == height) {
    return;
  }
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  surface_ = gdk_window_create_similar_image_surface(gtk_widget_get_window(window_),
                                                     CAIRO_FORMAT_RGB24, width, height, 1);
}

void SaverWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  if (surface_ == nullptr) return;
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const Rect inside = Intersect(pixels.Bounds(), Rect{0, 0, cairo_image_surface_get_width(surface_),
                                                      cairo_image_surface_get_height(surface_)});
  for (const Rect& changedArea : changed) {
    const Rect r = Intersect(changedArea, inside);
    if (r.IsEmpty()) continue;
    CopyToXrgb32(pixels, r, data, stride);
    cairo_surface_mark_dirty_rectangle(surface_, r.Left, r.Top, r.Width(), r.Height());
    gtk_widget_queue_draw_area(window_, r.Left, r.Top, r.Width(), r.Height());
  }
}

gboolean SaverWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (view->surface_ != nullptr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, view->surface_, 0, 0);
  } else {
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  cairo_paint(cr);
  return TRUE;
}

GdkFilterReturn SaverWindow::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  const auto* e = static_cast<XEvent*>(xevent);
  if (e->type == Expose && e->xexpose.count == 0) {
    auto* view = static_cast<SaverWindow*>(self);
    if (view->Running()) view->run_->Paint();
  }
  return GDK_FILTER_CONTINUE;
}

gboolean SaverWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  // Screen coordinates, as CursorPos gives them: the window covers the
  // screen from its origin.
  const Point position{Round(event->x_root), Round(event->y_root)};
  if (view->Running()) view->run_->Input(PointerMoved{position});
  return TRUE;
}

gboolean SaverWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;  // not the double-click extras
  auto* view = static_cast<SaverWindow*>(self);
  if (view->Running()) view->run_->Input(ButtonPressed{});
  return TRUE;
}

gboolean SaverWindow::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  // The key itself, whatever the modifiers: its symbol without Shift.
  guint keyval = event->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
  guint plain = 0;
  if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                          static_cast<GdkModifierType>(0), event->group, &plain,
                                          nullptr, nullptr, nullptr)) {
    keyval = plain;
  }
  if (view->Running()) view->run_->Input(KeyPressed{KeyFromKeysym(keyval)});
  return TRUE;
}

gboolean SaverWindow::OnFocus(GtkWidget*, GdkEventFocus*, gpointer self) {
  // X reports a change of focus as a series of events that may pass through
  // states the window never settles in (out and back in when the pointer
  // focus becomes an explicit one): judge the state once they are all read.
  auto* view = static_cast<SaverWindow*>(self);
  if (view->focusCheck_ == 0) view->focusCheck_ = g_idle_add(&SaverWindow::CheckActivation, view);
  return FALSE;
}

gboolean SaverWindow::CheckActivation(gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  view->focusCheck_ = 0;
  const bool active = gtk_window_has_toplevel_focus(GTK_WINDOW(view->window_)) != 0;
  // The first activation of the freshly shown window is no change, nor is
  // anything before it: only from then on does a change count.
  if (!view->activated_) {
    view->activated_ = active;
    return G_SOURCE_REMOVE;
  }
  if (active != view->active_) {
    view->active_ = active;
    if (view->Running()) view->run_->Input(ActivationChanged{active});
  }
  return G_SOURCE_REMOVE;
}

gboolean SaverWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (view->Running()) view->run_->Stop();
  return TRUE;
}

void SaverWindow::ShowCursor(bool show) {
  cursorCount_ += show ? 1 : -1;
  gdk_window_set_cursor(gtk_widget_get_window(window_), cursorCount_ < 0 ? blank_ : nullptr);
}

Point SaverWindow::CursorPos() {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0;
  int y = 0;
  if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &x, &y);
  return Point{x, y};
}

std::optional<std::string> SaverWindow::RunSaveDialog() {
  std::optional<std::string> path = RunBitmapSaveDialog(GTK_WINDOW(window_));
  // The dialog took the activation; the window takes it back, as an owner
  // does when its modal dialog closes, and that is no change of its own.
  activated_ = false;
  active_ = true;
  gtk_window_present(GTK_WINDOW(window_));
  return path;
}

void SaverWindow::Hide() { gtk_widget_hide(window_); }

void SaverWindow::EndApplication() {
  ended_ = true;
  timer_.SetEnabled(false);
  loop_.Quit();
}

}  // namespace vesmar
