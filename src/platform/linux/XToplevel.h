// A top-level window of the saver's own on plain Xlib, dressed as window
// managers expect one (ICCCM and the EWMH): a title and class, no
// decorations, full screen on its monitor above other windows, out of the
// task bar and pager, answering the window manager's pings and close
// requests. Only the window that takes input asks for the focus.
//
// Flow: made unmapped with its properties set, so that the window manager
// sees them as it first manages it; Place moves and sizes it (and keeps it
// full screen there); Activate asks the window manager for the focus (or
// sets it where none runs) with a time from the server.
#pragma once

#include <X11/Xlib.h>

#include "core/pixels/Geometry.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

class XToplevel {
 public:
  // `events`: the event mask the owner needs; structure and property
  // events are added. `takesFocus` false: the window never takes the
  // focus, nor does a window manager give it.
  XToplevel(XConnection& connection, const char* title, const Rect& area, long events,
            bool takesFocus);
  ~XToplevel();
  XToplevel(const XToplevel&) = delete;
  XToplevel& operator=(const XToplevel&) = delete;

  Window Id() const { return window_; }
  Visual* WindowVisual() const;
  int Depth() const;

  void Map();
  void Unmap();
  // Covers `area` of the screen; full screen when `fullScreen`.
  void Place(const Rect& area, bool fullScreen);
  // Black where nothing was drawn (until the first frame), else nothing, so
  // that an exposed part keeps its old pixels until it is redrawn.
  void SetBlackBackground(bool black);
  // The blank cursor over the window, or the screen's own.
  void SetCursorHidden(bool hidden);

  // The server's current time, as a window manager compares it with the
  // user's last action elsewhere (one round trip).
  Time ServerTime();
  // Asks the window manager to give the window the focus and raise it;
  // without one, raises it and sets the focus.
  void Activate(Time time);
  // Sets the focus on the window itself.
  void SetFocus(Time time);

  // Whether `event` is the window manager's request that the window close.
  bool IsCloseRequest(const XEvent& event) const;
  // Answers the window manager's ping; whether `event` was one.
  bool AnswerPing(const XEvent& event);

 private:
  enum AtomName {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmPing,
    kNetWmName,
    kUtf8String,
    kNetWmState,
    kNetWmStateFullscreen,
    kNetWmStateAbove,
    kNetWmStateSkipTaskbar,
    kNetWmStateSkipPager,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetWmUserTime,
    kNetWmPid,
    kMotifWmHints,
    kNetActiveWindow,
    kNetSupported,
    kTimestamp,
    kAtomCount
  };

  // Whether the running window manager supports `hint` (one round trip).
  bool WindowManagerSupports(Atom hint);
  void SetFullScreen(bool fullScreen);

  XConnection& connection_;
  Display* x_;
  Window window_;
  Cursor blank_;
  Atom atoms_[kAtomCount] = {};
  bool mapped_ = false;
  bool fullScreen_ = false;
};

}  // namespace vesmar
