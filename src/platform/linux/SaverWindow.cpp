#include "platform/linux/SaverWindow.h"

#include <X11/extensions/XI2.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/base/Rounding.h"
#include "platform/linux/Dialogs.h"
#include "platform/linux/ForeignWindow.h"
#include "platform/linux/GdkKeys.h"
#include "platform/linux/Monitor.h"
#include "platform/linux/SaverScreens.h"

namespace vesmar {

namespace {

// How often the first window tries again to hold the focus and the keyboard
// while it does not (another program may hold a grab, a busy window manager
// may be slow to hand over the focus, or lose the request), and how long
// before it says so. It never gives up: keys typed meanwhile would reach the
// program behind the saver.
constexpr guint kInputRetryMs = 50;
constexpr gint64 kInputPatienceUs = 3'000'000;
// How long a window manager has to give the focus it was asked for before
// the window asks again, and then takes it itself.
constexpr gint64 kFocusRequestUs = 500'000;
constexpr gint64 kFocusGraceUs = 1'500'000;

// What the server shows where the window has not been drawn: black (the
// window's colour) until the first frame, nothing afterwards, so that an
// exposed part keeps its old pixels until they are redrawn instead of
// flashing black.
void SetServerBackground(GtkWidget* widget, bool black) {
  GdkWindow* window = gtk_widget_get_window(widget);
  ::Display* x = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
  const ::Window id = gdk_x11_window_get_xid(window);
  if (black) {
    XSetWindowBackground(x, id, BlackPixel(x, DefaultScreen(x)));
  } else {
    XSetWindowBackgroundPixmap(x, id, None);
  }
}

}  // namespace

SaverWindow::SaverWindow(MainLoop& loop, SaverScreens& screens, SaverWindowRole role,
                         const Rect& area)
    : loop_(loop),
      screens_(screens),
      role_(role),
      area_(area),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      blank_(gdk_cursor_new_for_display(gtk_widget_get_display(window_), GDK_BLANK_CURSOR)),
      connection_(gtk_widget_get_display(window_)),
      timer_([this] {
        if (Running() && run_->Tick()) timer_.MarkPictureChange();
      }) {
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, "mainscreen");
  gtk_window_set_decorated(w, FALSE);
  gtk_window_set_keep_above(w, TRUE);
  gtk_window_set_skip_taskbar_hint(w, TRUE);
  gtk_window_set_skip_pager_hint(w, TRUE);
  // The window's pixels come from the run alone: GTK paints nothing of its
  // own and draws into no buffer of its own first (which would mean a full
  // copy of the window and a second paint of every frame).
  gtk_widget_set_app_paintable(window_, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(window_, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (role_ == SaverWindowRole::Other) {
    // The first window holds the focus for all: no window manager gives it
    // to another one, whose going away would then take it from the saver.
    gtk_window_set_accept_focus(w, FALSE);
    gtk_window_set_focus_on_map(w, FALSE);
  }
  gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK |
                                     GDK_EXPOSURE_MASK);
  g_signal_connect(window_, "draw", G_CALLBACK(&SaverWindow::OnDraw), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(&SaverWindow::OnMap), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(&SaverWindow::OnMotion), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&SaverWindow::OnButton), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&SaverWindow::OnKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&SaverWindow::OnDelete), this);
  gtk_widget_realize(window_);
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  presenter_ = std::make_unique<XImagePresenter>(
      connection_, gdk_x11_window_get_xid(gdkWindow),
      gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdkWindow)),
      gdk_visual_get_depth(gdk_window_get_visual(gdkWindow)));
  SetServerBackground(window_, true);
  // The form paints on the window's exposures, which GTK itself turns into
  // redraws only; the raw X events tell them apart from our own redraws.
  // They also carry every change of focus, also those that GTK does not
  // report while the keyboard is grabbed.
  gdk_window_add_filter(gtk_widget_get_window(window_), &SaverWindow::OnXEvent, this);
  screens_.Opened(*this);
  int event = 0;
  int error = 0;
  if (!XQueryExtension(gdk_x11_display_get_xdisplay(gtk_widget_get_display(window_)),
                       "XInputExtension", &inputExtension_, &event, &error)) {
    inputExtension_ = -1;
  }
}

bool SaverWindow::IsFocusEvent(const XEvent& e) const {
  // GDK takes its input, focus included, from the X input extension where
  // the server has it, and from the core protocol elsewhere.
  if (e.type == FocusIn || e.type == FocusOut) return true;
  return e.type == GenericEvent && e.xcookie.extension == inputExtension_ &&
         (e.xcookie.evtype == XI_FocusIn || e.xcookie.evtype == XI_FocusOut);
}

SaverWindow::~SaverWindow() {
  timer_.SetEnabled(false);
  ReleaseInput();
  screens_.Closed(*this);
  if (focusCheck_ != 0) g_source_remove(focusCheck_);
  gdk_window_remove_filter(gtk_widget_get_window(window_), &SaverWindow::OnXEvent, this);
  presenter_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(blank_);
}

unsigned long SaverWindow::Xid() const {
  return gdk_x11_window_get_xid(gtk_widget_get_window(window_));
}

void SaverWindow::Cover(const Rect& area) {
  area_ = area;
  if (!Running() || !Showing()) return;
  const Program& program = run_->GetProgram();
  if (area.Width() == program.Work.ScreenWidth && area.Height() == program.Work.ScreenHeight) {
    // Moved only: the mosaic goes on where it is.
    SetBounds(0, 0, area.Width(), area.Height());
  } else {
    // The run covers the monitor's new size anew, and places the window.
    run_->Reshape(area.Width(), area.Height());
  }
}

void SaverWindow::Show(SaverRun& run, const Rect& area) {
  run_ = &run;
  area_ = area;
  // Shown again for another test run: its first activation is again no
  // change.
  activated_ = false;
  active_ = true;
  framed_ = false;
  SetServerBackground(window_, true);
  run.Start(Size{area.Width(), area.Height()});
  // The focus and the grab follow once the window is mapped (OnMap).
  gtk_widget_show(window_);
}

void SaverWindow::ResetStartCursorPos() {
  if (Running() && Showing()) run_->ResetStartCursorPos();
}

gboolean SaverWindow::OnMap(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (!view->screens_.ModalRunning()) view->TakeInput();
  return FALSE;
}

void SaverWindow::TakeInput() {
  if (role_ != SaverWindowRole::First || !Running() || loop_.QuitRequested()) return;
  inputSince_ = g_get_monotonic_time();
  complained_ = false;
  RequestFocus();
  if (!HoldInput() && inputRetry_ == 0) {
    inputRetry_ = g_timeout_add(kInputRetryMs, &SaverWindow::RetryInput, this);
  }
}

void SaverWindow::RequestFocus() {
  // A window manager gives the focus to a window presented with a time
  // later than the user's last action elsewhere; without one, GTK sets it.
  GdkWindow* window = gtk_widget_get_window(window_);
  gtk_window_present_with_time(GTK_WINDOW(window_), gdk_x11_get_server_time(window));
  focusRequested_ = g_get_monotonic_time();
}

void SaverWindow::ForceFocus() {
  GdkWindow* window = gtk_widget_get_window(window_);
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);  // it may be unmapped meanwhile
  XSetInputFocus(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(window),
                 RevertToParent, gdk_x11_get_server_time(window));
  gdk_x11_display_error_trap_pop_ignored(display);
}

bool SaverWindow::HoldInput() {
  TryGrab();
  return grabbed_ && HoldsFocus();
}

bool SaverWindow::TryGrab() {
  if (grabbed_) return true;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  if (seat == nullptr) return true;
  // The window's own cursor (hidden or not) stays in force over it.
  const GdkGrabStatus status =
      gdk_seat_grab(seat, gtk_widget_get_window(window_), GDK_SEAT_CAPABILITY_ALL, FALSE, nullptr,
                    nullptr, nullptr, nullptr);
  grabbed_ = status == GDK_GRAB_SUCCESS;
  return grabbed_;
}

gboolean SaverWindow::RetryInput(gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (!view->Running() || !view->Showing() || view->screens_.ModalRunning() ||
      view->loop_.QuitRequested()) {
    view->inputRetry_ = 0;
    return G_SOURCE_REMOVE;
  }
  view->TryGrab();
  const bool focused = view->HoldsFocus();  // one round trip a try
  if (view->grabbed_ && focused) {
    if (view->complained_) std::fprintf(stderr, "vesmar: The saver has the keyboard now.\n");
    view->inputRetry_ = 0;
    return G_SOURCE_REMOVE;
  }
  const gint64 now = g_get_monotonic_time();
  if (gtk_widget_get_mapped(view->window_) && !focused) {
    if (now - view->inputSince_ >= kFocusGraceUs) {
      view->ForceFocus();
    } else if (now - view->focusRequested_ >= kFocusRequestUs) {
      view->RequestFocus();
    }
  }
  if (!view->complained_ && now - view->inputSince_ >= kInputPatienceUs) {
    view->complained_ = true;
    std::fprintf(stderr,
                 view->grabbed_
                     ? "vesmar: The saver cannot take the keyboard focus; it keeps trying.\n"
                     : "vesmar: Another program holds the keyboard or the pointer; the "
                       "saver keeps trying.\n");
  }
  return G_SOURCE_CONTINUE;
}

void SaverWindow::ReleaseInput() {
  if (inputRetry_ != 0) g_source_remove(inputRetry_);
  inputRetry_ = 0;
  if (!grabbed_) return;
  grabbed_ = false;
  if (GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_))) {
    gdk_seat_ungrab(seat);
  }
}

void SaverWindow::RunModal(const std::function<void(GtkWindow* parent)>& dialog) {
  screens_.RunModal(*this, dialog);
}

void SaverWindow::RegainInput() {
  // The dialog took the activation; the window takes it back, as an owner
  // does when its modal dialog closes, and that is no change of its own.
  activated_ = false;
  active_ = true;
  if (gtk_widget_get_mapped(window_)) TakeInput();
}

// The monitor's origin stands for the screen's.
void SaverWindow::SetBounds(int left, int top, int width, int height) {
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_move(w, area_.Left + left, area_.Top + top);
  gtk_window_resize(w, std::max(width, 1), std::max(height, 1));
  const int index = MonitorIndexAt(gtk_widget_get_display(window_), area_);
  if (width == area_.Width() && height == area_.Height() && index >= 0) {
    gtk_window_fullscreen_on_monitor(w, gtk_widget_get_screen(window_), index);
  }
}

void SaverWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  presenter_->Present(pixels, changed);
  // The map request has gone before, so the server has shown the window
  // black before this frame.
  if (!framed_ && gtk_widget_get_mapped(window_)) {
    framed_ = true;
    SetServerBackground(window_, false);
  }
}

gboolean SaverWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  // Without GTK's buffer this draws on the window itself; what GTK asks
  // for comes from the run's bitmap, black where that has no pixels (before
  // the run starts).
  auto* view = static_cast<SaverWindow*>(self);
  const Bitmap* pixels = view->run_ != nullptr ? &view->run_->Screen() : nullptr;
  const Rect shown = pixels != nullptr ? pixels->Bounds() : Rect{};
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  if (!shown.IsEmpty()) cairo_rectangle(cr, shown.Left, shown.Top, shown.Width(), shown.Height());
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_flush(cairo_get_target(cr));
  if (shown.IsEmpty()) return TRUE;
  std::vector<Rect> areas;
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      areas.push_back(Rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                           static_cast<int>(std::ceil(r.x + r.width)),
                           static_cast<int>(std::ceil(r.y + r.height))});
    }
  } else {
    areas.push_back(Rect{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                         static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))});
  }
  cairo_rectangle_list_destroy(list);
  view->presenter_->Present(*pixels, areas);
  return TRUE;
}

GdkFilterReturn SaverWindow::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  const auto* e = static_cast<XEvent*>(xevent);
  auto* view = static_cast<SaverWindow*>(self);
  if (e->type == Expose && e->xexpose.count == 0) {
    if (view->Running()) view->run_->Paint();
  } else if (view->IsFocusEvent(*e)) {
    // The focus moving between the saver's windows is no deactivation: the
    // first window judges it for all.
    view->screens_.FocusChanged();
  }
  return GDK_FILTER_CONTINUE;
}

gboolean SaverWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  // Screen coordinates, as CursorPos gives them: the window covers the
  // screen from its origin.
  const Point position{Round(event->x_root), Round(event->y_root)};
  if (view->Running()) view->screens_.Input(PointerMoved{position});
  return TRUE;
}

gboolean SaverWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;  // not the double-click extras
  auto* view = static_cast<SaverWindow*>(self);
  if (view->Running()) view->screens_.Input(ButtonPressed{});
  return TRUE;
}

gboolean SaverWindow::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  const Key key = KeyOfEvent(widget, *event);
  if (view->Running()) view->screens_.Input(KeyPressed{key});
  return TRUE;
}

bool SaverWindow::HoldsFocus() {
  GdkWindow* own = gtk_widget_get_window(window_);
  GdkDisplay* display = gdk_window_get_display(own);
  ::Display* x = gdk_x11_display_get_xdisplay(display);
  gdk_x11_display_error_trap_push(display);
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  // The focus may be on an inner window of GTK's own (the one it gives the
  // focus to when a window manager offers it), and on any of the saver's
  // windows.
  bool holds = false;
  if (focus != PointerRoot) {
    for (::Window w = focus; w != None && !holds; w = ParentOf(x, w)) {
      holds = screens_.IsSaverWindow(w);
    }
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  return holds;
}

void SaverWindow::CheckActivationSoon() {
  // X reports a change of focus as a series of events that may pass
  // through states the window never settles in: judge the state once
  // they are all read.
  if (role_ == SaverWindowRole::First && focusCheck_ == 0) {
    focusCheck_ = g_idle_add(&SaverWindow::CheckActivation, this);
  }
}

gboolean SaverWindow::CheckActivation(gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  view->focusCheck_ = 0;
  // While the keyboard is grabbed GTK keeps reporting the window as focused;
  // the server tells where the focus really is.
  const bool active = view->HoldsFocus();
  // The first activation of the freshly shown window is no change, nor is
  // anything before it: only from then on does a change count.
  if (!view->activated_) {
    view->activated_ = active;
    return G_SOURCE_REMOVE;
  }
  if (active != view->active_) {
    view->active_ = active;
    if (view->Running()) view->screens_.Input(ActivationChanged{active});
  }
  return G_SOURCE_REMOVE;
}

gboolean SaverWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (view->Running()) view->run_->Stop();
  return TRUE;
}

void SaverWindow::SetCursorShown(bool shown) {
  gdk_window_set_cursor(gtk_widget_get_window(window_), shown ? nullptr : blank_);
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
  std::optional<std::string> path;
  RunModal([&](GtkWindow* parent) { path = RunBitmapSaveDialog(loop_, parent); });
  return path;
}

void SaverWindow::Hide() {
  ReleaseInput();
  gtk_widget_hide(window_);
  if (run_ != nullptr) screens_.Hidden(*run_);
}

void SaverWindow::EndApplication() {
  timer_.SetEnabled(false);
  loop_.Quit();
}

}  // namespace vesmar
