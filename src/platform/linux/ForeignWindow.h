// A window that belongs to someone else (the preview box of a settings
// program, XScreenSaver's or XSecureLock's saver window, the root window),
// drawn on with Xlib through GDK's own connection to the X server.
//
// Flow: the constructor asks the server once for the window's state and
// selects its structure and expose events; from then on a GDK event filter
// keeps the state (mapped, destroyed, size) up to date from those events
// as the GLib main loop reads them, so asking for it costs nothing. Blit
// copies rectangles of a bitmap into the window with XPutImage. X errors
// (the window vanishing under us) are trapped and ignored.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdk.h>

#include <functional>
#include <memory>
#include <span>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Geometry.h"

namespace vesmar {

class ForeignWindow {
 public:
  // `window` on the X connection of `display`. Exists() is false when the id
  // names no window.
  ForeignWindow(GdkDisplay* display, Window window);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  bool Exists() const { return exists_; }
  bool Mapped() const { return exists_ && mapped_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window's rectangle on the screen (a server query).
  Rect ScreenRect();
  // Reads the events the connection has already received, without waiting,
  // when any are queued.
  void ProcessQueued();

  // Called from the main loop as the events arrive.
  std::function<void()> OnExposed;    // the last of a series of exposures
  std::function<void()> OnResized;    // the size changed
  std::function<void()> OnGone;       // destroyed

  // Copies `areas` of `source` (clipped to it and to the window) to the window.
  void Blit(const Bitmap& source, std::span<const Rect> areas);
  void Flush();

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  void Handle(const XEvent& event);
  void EnsureImage(int width, int height);

  struct ImageDeleter {
    void operator()(XImage* image) const;
  };

  GdkDisplay* display_;
  Display* x_;
  Window window_;
  bool exists_ = false;
  bool mapped_ = false;
  int width_ = 0;
  int height_ = 0;
  long oldMask_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  std::unique_ptr<XImage, ImageDeleter> image_;
};

}  // namespace vesmar
