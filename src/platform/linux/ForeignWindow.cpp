/*
 * Follows an X window given by its id and paints bitmaps into it. The constructor widens the event
 * masks of the window and its ancestors, and a GDK filter over all windows hands the events to
 * Handle. Handle keeps existence, size and viewability current and calls OnGone, OnResized and
 * OnExposed. Queries and mask changes run inside GDK error traps, since the window may be
 * destroyed at any moment and an untrapped X error ends the program by default.
 */
#include "platform/linux/ForeignWindow.h"

#include <gdk/gdkx.h>

namespace vesmar {

// Returns 0 both when the query fails and for the root window, so a walk upwards ends either way.
Window ParentOf(Display* x, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) return 0;
  if (children != nullptr) XFree(children);
  return parent;
}

ForeignWindow::ForeignWindow(GdkDisplay* display, Window window)
    : display_(display), x_(gdk_x11_display_get_xdisplay(display)), window_(window) {
  // The filter goes first, so no event selected below can slip past it.
  gdk_window_add_filter(nullptr, &ForeignWindow::Filter, this);
  gdk_x11_display_error_trap_push(display_);
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_, window_, &a) != 0) {
    // Keep what GDK itself selected on the window (the root window).
    oldMask_ = a.your_event_mask;
    // XSelectInput replaces this client's whole mask on the window, hence the OR with the old one.
    XSelectInput(x_, window_, oldMask_ | StructureNotifyMask | ExposureMask);
    exists_ = true;
    width_ = a.width;
    height_ = a.height;
    presenter_ = std::make_unique<XImagePresenter>(display_, window_, a.visual, a.depth);
    // Watching starts before the state is read, so a later change still arrives as an event.
    WatchAncestors();
    RefreshViewable();
  }
  // The window may vanish between the calls above.
  if (gdk_x11_display_error_trap_pop(display_) != 0) exists_ = false;
}

// For a window inside a frame on the root, ancestors_ holds just the frame. The caller must hold
// an error trap.
void ForeignWindow::WatchAncestors() {
  // The root window is always mapped.
  const Window root = DefaultRootWindow(x_);
  for (Window w = ParentOf(x_, window_); w != 0 && w != root; w = ParentOf(x_, w)) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_, w, &a) == 0) break;
    ancestors_.push_back(Ancestor{w, a.your_event_mask});
    XSelectInput(x_, w, a.your_event_mask | StructureNotifyMask);
  }
}

void ForeignWindow::UnwatchAncestors() {
  for (const Ancestor& a : ancestors_) XSelectInput(x_, a.window, a.oldMask);
  ancestors_.clear();
}

bool ForeignWindow::IsWatched(Window w) const {
  if (w == window_) return true;
  for (const Ancestor& a : ancestors_) {
    if (a.window == w) return true;
  }
  return false;
}

// IsViewable needs the window and all its ancestors mapped, which is why ancestors are watched
// too. A failed query counts as not viewable.
void ForeignWindow::RefreshViewable() {
  XWindowAttributes a{};
  viewable_ = XGetWindowAttributes(x_, window_, &a) != 0 && a.map_state == IsViewable;
}

ForeignWindow::~ForeignWindow() {
  gdk_window_remove_filter(nullptr, &ForeignWindow::Filter, this);
  presenter_.reset();
  gdk_x11_display_error_trap_push(display_);
  UnwatchAncestors();
  if (exists_) XSelectInput(x_, window_, oldMask_);
  XFlush(x_);
  gdk_x11_display_error_trap_pop_ignored(display_);
}

GdkFilterReturn ForeignWindow::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  static_cast<ForeignWindow*>(self)->Handle(*static_cast<XEvent*>(xevent));
  // GDK goes on with every event: for the root window it has uses of its own.
  return GDK_FILTER_CONTINUE;
}

void ForeignWindow::Handle(const XEvent& e) {
  if (!exists_) return;
  switch (e.type) {
    case MapNotify:
    case UnmapNotify:
      if (IsWatched(e.type == MapNotify ? e.xmap.window : e.xunmap.window)) {
        gdk_x11_display_error_trap_push(display_);
        RefreshViewable();
        gdk_x11_display_error_trap_pop_ignored(display_);
      }
      break;
    case ReparentNotify:
      if (IsWatched(e.xreparent.window)) {
        // A new line of ancestors.
        gdk_x11_display_error_trap_push(display_);
        // Old masks go back first; otherwise an ancestor in both lines would have its widened mask
        // saved as the original.
        UnwatchAncestors();
        WatchAncestors();
        RefreshViewable();
        gdk_x11_display_error_trap_pop_ignored(display_);
      }
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == window_) {
        // Cleared before the callback; from here on Handle and Blit do nothing, and the destructor
        // leaves the window's mask alone.
        exists_ = false;
        viewable_ = false;
        if (OnGone) OnGone();
      }
      break;
    case ConfigureNotify:
      // Moves send this event too; only a changed size counts.
      if (e.xconfigure.window == window_ &&
          (e.xconfigure.width != width_ || e.xconfigure.height != height_)) {
        width_ = e.xconfigure.width;
        height_ = e.xconfigure.height;
        if (OnResized) OnResized();
      }
      break;
    case Expose:
      // count tells how many Expose events still follow: of a run 2, 1, 0 only the last repaints.
      if (e.xexpose.window == window_ && e.xexpose.count == 0 && OnExposed) OnExposed();
      break;
    default: break;
  }
}

void ForeignWindow::ProcessQueued() {
  // QueuedAlready looks only at events Xlib has already read, without touching the connection.
  if (XEventsQueued(x_, QueuedAlready) == 0) return;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// A 320 x 240 window at (100, 50) gives {100, 50, 420, 290}. If the query fails, the origin is (0,
// 0) with the last known size.
Rect ForeignWindow::ScreenRect() {
  gdk_x11_display_error_trap_push(display_);
  int left = 0;
  int top = 0;
  Window child = 0;
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_, window_, &a) != 0) {
    XTranslateCoordinates(x_, window_, a.root, 0, 0, &left, &top, &child);
    width_ = a.width;
    height_ = a.height;
  }
  gdk_x11_display_error_trap_pop_ignored(display_);
  return Rect{left, top, left + width_, top + height_};
}

void ForeignWindow::Blit(const Bitmap& source, std::span<const Rect> areas) {
  if (exists_ && presenter_) presenter_->Present(source, areas);
}

}  // namespace vesmar
