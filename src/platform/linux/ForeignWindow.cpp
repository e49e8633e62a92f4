/*
 * Tracks and paints a window that another client may destroy at any moment. The constructor
 * selects events and reads the first state; OnXEvent, called through the connection's listener
 * list, then keeps exists_, viewable_ and the size current and passes changes on through the
 * callbacks. Server queries run between TrapErrors and an untrap call, because a request naming a
 * vanished window raises an X error. The event masks found at the start are put back at the end.
 */
#include "platform/linux/ForeignWindow.h"

#include <glib.h>

namespace vesmar {

Window ParentOf(Display* x, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Xlib allocates the list of children even though just the parent is wanted, so it has to be
  // freed here.
  if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) return 0;
  if (children != nullptr) XFree(children);
  return parent;
}

ForeignWindow::ForeignWindow(XConnection& connection, Window window)
    : connection_(connection), x_(connection.X()), window_(window) {
  // Listening goes first, so no event selected below can slip past it.
  connection_.AddListener(*this);
  // One trap spans the whole set-up; an error in any of these calls makes the object count as
  // having no window.
  connection_.TrapErrors();
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_, window_, &a) != 0) {
    // Keep what GDK itself selected on the window (the root window).
    oldMask_ = a.your_event_mask;
    // XSelectInput replaces this client's whole mask on the window, so the earlier bits are kept
    // in the new mask and restored by the destructor.
    XSelectInput(x_, window_, oldMask_ | StructureNotifyMask | ExposureMask);
    exists_ = true;
    width_ = a.width;
    height_ = a.height;
    presenter_ = std::make_unique<XImagePresenter>(connection_, window_, a.visual, a.depth);
    WatchAncestors();
    RefreshViewable();
  }
  // The window may vanish between the calls above.
  if (connection_.UntrapErrors()) exists_ = false;
}

void ForeignWindow::WatchAncestors() {
  // The root window is always mapped.
  const Window root = DefaultRootWindow(x_);
  // With the window inside a box inside a frame, the box and the frame are recorded, nearest
  // first. ParentOf gives 0 on failure, which also ends the walk.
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

void ForeignWindow::RefreshViewable() {
  XWindowAttributes a{};
  // The server reports IsViewable only when the window and its ancestors are all mapped
  // (IsUnviewable when an ancestor is not), so one query is enough. Callers hold an error trap
  // around this.
  viewable_ = XGetWindowAttributes(x_, window_, &a) != 0 && a.map_state == IsViewable;
}

ForeignWindow::~ForeignWindow() {
  // The listener goes first, so no event can reach an object that is partly torn down.
  connection_.RemoveListener(*this);
  presenter_.reset();
  connection_.TrapErrors();
  UnwatchAncestors();
  // A destroyed window has no mask left to restore.
  if (exists_) XSelectInput(x_, window_, oldMask_);
  XFlush(x_);
  connection_.UntrapErrorsIgnored();
}

void ForeignWindow::OnXEvent(const XEvent& e) {
  if (!exists_) return;
  switch (e.type) {
    case MapNotify:
    case UnmapNotify:
      if (IsWatched(e.type == MapNotify ? e.xmap.window : e.xunmap.window)) {
        connection_.TrapErrors();
        RefreshViewable();
        connection_.UntrapErrorsIgnored();
      }
      break;
    case ReparentNotify:
      if (IsWatched(e.xreparent.window)) {
        // A new line of ancestors.
        connection_.TrapErrors();
        // The old masks go back before the new chain is read. A window in both chains would
        // otherwise have our StructureNotifyMask recorded as part of its own old mask, and it
        // would never be taken off again.
        UnwatchAncestors();
        WatchAncestors();
        RefreshViewable();
        connection_.UntrapErrorsIgnored();
      }
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == window_) {
        // The state changes before the callback, so OnGone already sees Exists() as false.
        exists_ = false;
        viewable_ = false;
        if (OnGone) OnGone();
      }
      break;
    case ConfigureNotify:
      // Moves and restacking send ConfigureNotify too; just a new size is passed on.
      if (e.xconfigure.window == window_ &&
          (e.xconfigure.width != width_ || e.xconfigure.height != height_)) {
        width_ = e.xconfigure.width;
        height_ = e.xconfigure.height;
        if (OnResized) OnResized();
      }
      break;
    case Expose:
      // The count tells how many exposures of the series still follow, so 0 marks the last.
      if (e.xexpose.window == window_ && e.xexpose.count == 0 && OnExposed) OnExposed();
      break;
    default: break;
  }
}

void ForeignWindow::ProcessQueued() {
  if (XEventsQueued(x_, QueuedAlready) == 0) return;
  // This runs whatever is ready in the default main context, timers included, so a caller must
  // expect its own callbacks to run in here.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

Rect ForeignWindow::ScreenRect() {
  connection_.TrapErrors();
  int left = 0;
  int top = 0;
  Window child = 0;
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_, window_, &a) != 0) {
    // The window's own corner (0, 0) is translated to root coordinates: a 200 by 100 window at
    // (30, 40) gives the rectangle 30, 40, 230, 140. If the query fails, the corner stays 0, 0
    // with the last known size.
    XTranslateCoordinates(x_, window_, a.root, 0, 0, &left, &top, &child);
    width_ = a.width;
    height_ = a.height;
  }
  connection_.UntrapErrorsIgnored();
  return Rect{left, top, left + width_, top + height_};
}

void ForeignWindow::Blit(const Bitmap& source, std::span<const Rect> areas) {
  if (exists_ && presenter_) presenter_->Present(source, areas);
}

}  // namespace vesmar
