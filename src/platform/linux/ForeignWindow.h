// A window that belongs to someone else (the preview box of a settings
// program, XScreenSaver's or XSecureLock's saver window, the root window),
// drawn on with Xlib through GDK's own connection to the X server.
//
// Flow: the constructor selects the window's structure and expose events and
// the structure events of each of its ancestors, then asks the server once
// for the window's state; from then on a GDK event filter keeps the state
// (viewable, destroyed, size) up to date from those events as the GLib main
// loop reads them, so asking for it costs nothing. A window is viewable when
// it and all its ancestors are mapped: a map, unmap or reparent of any of
// them makes the filter ask the server again, with one query. Blit
// copies rectangles of a bitmap into the window (XImagePresenter). X errors
// (the window vanishing under us) are trapped and ignored.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdk.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "platform/linux/XImagePresenter.h"

namespace vesmar {

// The parent of `window`; 0 for the root window, or when it is no window
// (a server query).
Window ParentOf(Display* x, Window window);

class ForeignWindow {
 public:
  // `window` on the X connection of `display`. Exists() is false when the id
  // names no window.
  ForeignWindow(GdkDisplay* display, Window window);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  bool Exists() const { return exists_; }
  // Mapped, and so are all its ancestors: what is drawn can be seen.
  bool Viewable() const { return exists_ && viewable_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window's rectangle on the screen (a server query).
  Rect ScreenRect();
  // Reads the events the connection has already received, without waiting,
  // when any are queued.
  void ProcessQueued();

  // Called from the main loop as the events arrive.
  std::function<void()> OnExposed;  // the last of a series of exposures
  std::function<void()> OnResized;  // the size changed
  std::function<void()> OnGone;     // destroyed

  // Copies `areas` of `source` (clipped to it) to the window, and sends
  // them at once. `source` has the window's size.
  void Blit(const Bitmap& source, std::span<const Rect> areas);

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  void Handle(const XEvent& event);
  // Selects the structure events of every ancestor up to the root, and
  // gives each its own event mask back.
  void WatchAncestors();
  void UnwatchAncestors();
  bool IsWatched(Window w) const;
  void RefreshViewable();

  struct Ancestor {
    Window window;
    long oldMask;
  };

  GdkDisplay* display_;
  Display* x_;
  Window window_;
  bool exists_ = false;
  bool viewable_ = false;
  std::vector<Ancestor> ancestors_;
  int width_ = 0;
  int height_ = 0;
  long oldMask_ = 0;
  std::unique_ptr<XImagePresenter> presenter_;
};

}  // namespace vesmar
