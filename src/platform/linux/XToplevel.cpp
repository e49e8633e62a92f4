/*
 * Creates one undecorated top-level window and deals with the window manager through properties
 * and client messages. The constructor interns the atoms first, as the later steps look them up in
 * atoms_, and leaves the window unmapped. Full screen is only noted until Map writes it into the
 * state property; on a mapped window SetFullScreen sends a request to the root window instead.
 * ServerTime yields a time of the kind that Activate and SetFocus take, and the caller passes
 * incoming events to IsCloseRequest and AnswerPing.
 */
#include "platform/linux/XToplevel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vesmar {

namespace {

// The order must match the indices used with atoms_, since XInternAtoms fills that array in step
// with this one. The static_assert in the constructor compares only the counts, so two swapped
// names would go unnoticed.
constexpr const char* kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_USER_TIME",
    "_NET_WM_PID",
    "_MOTIF_WM_HINTS",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTED",
    "VESMAR_TIMESTAMP",
};

// The EWMH's requests to add or remove a state.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The source of a request: an application.
constexpr long kFromApplication = 1;

// Xlib takes 32-bit property items as an array of long, even where a long has 64 bits. Atom is an
// unsigned long, so the vector's storage can be passed as it is.
void SetAtoms(Display* x, Window w, Atom property, const std::vector<Atom>& values) {
  XChangeProperty(x, w, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// The value is a long for the same reason; an int here would make Xlib read past it on a 64-bit
// system.
void SetCardinal(Display* x, Window w, Atom property, long value) {
  XChangeProperty(x, w, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

}  // namespace

XToplevel::XToplevel(XConnection& connection, const char* title, const Rect& area, long events,
                     bool takesFocus)
    : connection_(connection), x_(connection.X()) {
  static_assert(std::size(kAtomNames) == kAtomCount);
  // One call fetches all the atoms together instead of a round trip for each; False has the server
  // create those it does not know yet.
  XInternAtoms(x_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_);
  const int screen = DefaultScreen(x_);
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(x_, screen);
  // ServerTime depends on PropertyChangeMask: without it the event it waits for would never come.
  a.event_mask = events | StructureNotifyMask | PropertyChangeMask;
  // The server refuses a window of zero width or height, so an empty area becomes 1 by 1.
  window_ = XCreateWindow(x_, RootWindow(x_, screen), area.Left, area.Top,
                          static_cast<unsigned>(std::max(area.Width(), 1)),
                          static_cast<unsigned>(std::max(area.Height(), 1)), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);

  XStoreName(x_, window_, title);
  // XStoreName sets the older name property, whose type does not say UTF-8; this one carries the
  // same bytes marked as UTF-8.
  XChangeProperty(x_, window_, atoms_[kNetWmName], atoms_[kUtf8String], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::strlen(title)));
  XClassHint hint{const_cast<char*>("vesmar"), const_cast<char*>("Vesmar")};
  XSetClassHint(x_, window_, &hint);
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = takesFocus ? True : False;
  wm.initial_state = NormalState;
  XSetWMHints(x_, window_, &wm);
  // Listing a protocol here is a promise to handle it: a window manager may take a window that
  // leaves its pings unanswered for hung.
  Atom protocols[] = {atoms_[kWmDeleteWindow], atoms_[kNetWmPing]};
  XSetWMProtocols(x_, window_, protocols, 2);
  SetCardinal(x_, window_, atoms_[kNetWmPid], static_cast<long>(getpid()));
  SetAtoms(x_, window_, atoms_[kNetWmWindowType], {atoms_[kNetWmWindowTypeNormal]});
  // No decorations: flags MWM_HINTS_DECORATIONS, decorations none.
  const long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(x_, window_, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  // A window that must not take the focus is not given it as it maps.
  if (!takesFocus) SetCardinal(x_, window_, atoms_[kNetWmUserTime], 0);
  // The single 0 bit serves as both shape and mask, and a mask bit of 0 draws nothing. The pixmap
  // can be freed at once, since the cursor does not need it afterwards.
  blank_ = [this] {
    const char none = 0;
    const Pixmap empty = XCreateBitmapFromData(x_, window_, &none, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(x_, empty, empty, &black, &black, 0, 0);
    XFreePixmap(x_, empty);
    return cursor;
  }();
  Place(area, false);
}

XToplevel::~XToplevel() {
  XDestroyWindow(x_, window_);
  XFreeCursor(x_, blank_);
  // Without the flush the window could stay on the screen until something else sends the queue.
  XFlush(x_);
}

// The window copies visual and depth from the root window, so the screen's defaults describe it.
Visual* XToplevel::WindowVisual() const { return DefaultVisual(x_, DefaultScreen(x_)); }

int XToplevel::Depth() const { return DefaultDepth(x_, DefaultScreen(x_)); }

void XToplevel::Map() {
  // The initial state, read by the window manager as it manages the window.
  if (!mapped_) {
    std::vector<Atom> state{atoms_[kNetWmStateAbove], atoms_[kNetWmStateSkipTaskbar],
                            atoms_[kNetWmStateSkipPager]};
    if (fullScreen_) state.push_back(atoms_[kNetWmStateFullscreen]);
    SetAtoms(x_, window_, atoms_[kNetWmState], state);
  }
  mapped_ = true;
  XMapRaised(x_, window_);
  XFlush(x_);
}

void XToplevel::Unmap() {
  // The next Map writes the whole state afresh, with the fullScreen_ of that moment.
  mapped_ = false;
  // Withdrawn, so that a window manager forgets it until it maps again.
  XWithdrawWindow(x_, window_, DefaultScreen(x_));
  XFlush(x_);
}

void XToplevel::Place(const Rect& area, bool fullScreen) {
  XSizeHints size{};
  // The position is marked as the user's as well as the program's, because window managers often
  // override one that only the program asks for.
  size.flags = USPosition | USSize | PPosition | PSize;
  size.x = area.Left;
  size.y = area.Top;
  size.width = std::max(area.Width(), 1);
  size.height = std::max(area.Height(), 1);
  XSetWMNormalHints(x_, window_, &size);
  XMoveResizeWindow(x_, window_, size.x, size.y, static_cast<unsigned>(size.width),
                    static_cast<unsigned>(size.height));
  SetFullScreen(fullScreen);
}

void XToplevel::SetFullScreen(bool fullScreen) {
  // Compared before the new value is stored; the value is kept even when nothing is sent, for Map
  // to use.
  const bool changed = fullScreen != fullScreen_;
  fullScreen_ = fullScreen;
  if (!mapped_ || !changed) return;  // Map sets it
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.window = window_;
  m.message_type = atoms_[kNetWmState];
  m.format = 32;
  // The add or remove goes in l[0] and the state in l[1]; l[2], for a second state, stays 0.
  m.data.l[0] = fullScreen ? kStateAdd : kStateRemove;
  m.data.l[1] = static_cast<long>(atoms_[kNetWmStateFullscreen]);
  m.data.l[3] = kFromApplication;
  // The window manager listens for these masks on the root window, which is how the message
  // reaches it. Nothing is flushed here, so the request leaves with the next flush.
  XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             reinterpret_cast<XEvent*>(&m));
}

void XToplevel::SetBlackBackground(bool black) {
  if (black) {
    XSetWindowBackground(x_, window_, BlackPixel(x_, DefaultScreen(x_)));
  } else {
    // With no background the server leaves newly exposed parts unpainted instead of filling them
    // with black. Either setting counts from the next exposure and repaints nothing now.
    XSetWindowBackgroundPixmap(x_, window_, None);
  }
}

void XToplevel::SetCursorHidden(bool hidden) {
  if (hidden) {
    XDefineCursor(x_, window_, blank_);
  } else {
    XUndefineCursor(x_, window_);
  }
  XFlush(x_);
}

Time XToplevel::ServerTime() {
  // A property change carries the server's time; appending nothing changes
  // nothing else.
  const Atom stamp = atoms_[kTimestamp];
  unsigned char none = 0;
  XChangeProperty(x_, window_, stamp, stamp, 8, PropModeAppend, &none, 0);
  struct Wanted {
    Window window;
    Atom atom;
  } wanted{window_, stamp};
  XEvent e;
  // Blocks until the server has answered. Events that do not match stay in Xlib's queue in their
  // order, for the main loop to hand out later.
  XIfEvent(
      x_, &e,
      [](Display*, XEvent* event, XPointer arg) -> Bool {
        const auto* w = reinterpret_cast<const Wanted*>(arg);
        return event->type == PropertyNotify && event->xproperty.window == w->window &&
               event->xproperty.atom == w->atom;
      },
      reinterpret_cast<XPointer>(&wanted));
  return e.xproperty.time;
}

bool XToplevel::WindowManagerSupports(Atom hint) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  // The length is counted in 32-bit units, so up to 4096 atoms are read. A root window without the
  // property gives no atoms, and the answer is false.
  if (XGetWindowProperty(x_, DefaultRootWindow(x_), atoms_[kNetSupported], 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    supported = format == 32 && std::find(atoms, atoms + count, hint) != atoms + count;
  }
  if (data != nullptr) XFree(data);
  return supported;
}

// Asks the window manager where it lists the request as supported. Otherwise, as with no window
// manager running, the message might reach nobody, so the window is raised and focused directly.
void XToplevel::Activate(Time time) {
  if (WindowManagerSupports(atoms_[kNetActiveWindow])) {
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.window = window_;
    m.message_type = atoms_[kNetActiveWindow];
    m.format = 32;
    m.data.l[0] = kFromApplication;
    m.data.l[1] = static_cast<long>(time);
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent*>(&m));
    XFlush(x_);
  } else {
    XRaiseWindow(x_, window_);
    SetFocus(time);
  }
}

void XToplevel::SetFocus(Time time) {
  connection_.TrapErrors();  // it may be unmapped meanwhile
  // The server ignores a time earlier than the last focus change or later than its own clock, so a
  // made-up time can leave the focus where it was.
  XSetInputFocus(x_, window_, RevertToParent, time);
  connection_.UntrapErrorsIgnored();
  XFlush(x_);
}

bool XToplevel::IsCloseRequest(const XEvent& event) const {
  // Close requests and pings share the message type WM_PROTOCOLS; l[0] tells which of them it is.
  return event.type == ClientMessage && event.xclient.window == window_ &&
         event.xclient.message_type == atoms_[kWmProtocols] &&
         static_cast<Atom>(event.xclient.data.l[0]) == atoms_[kWmDeleteWindow];
}

bool XToplevel::AnswerPing(const XEvent& event) {
  if (event.type != ClientMessage || event.xclient.window != window_ ||
      event.xclient.message_type != atoms_[kWmProtocols] ||
      static_cast<Atom>(event.xclient.data.l[0]) != atoms_[kNetWmPing]) {
    return false;
  }
  // The answer is the same message with only the window changed to the root, so the data by which
  // the window manager matches it to its ping goes back untouched.
  XEvent reply = event;
  reply.xclient.window = DefaultRootWindow(x_);
  XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &reply);
  XFlush(x_);
  return true;
}

}  // namespace vesmar
