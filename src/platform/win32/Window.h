// A window of our own: registers its class once, keeps the object pointer
// in GWLP_USERDATA (set while the window is created) and hands each message
// to the object's HandleMessage. An error that escapes a handler is
// reported through the host; none leaves the window procedure.
#pragma once

#include "host/RunHost.h"
#include "platform/win32/Handles.h"

namespace vesmar::win32 {

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return handle_.Get(); }
  // Whether the window still exists (its owner or parent may destroy it).
  bool Exists() const { return handle_ && !destroyed_; }

 protected:
  explicit Window(Host& host) : host_(host) {}
  // Destroys the window if it still exists.
  virtual ~Window();

  struct Style {
    const char* className;
    const char* title;
    DWORD style;
    DWORD exStyle;
    HWND parent;
    Rect bounds;
    HBRUSH background;  // null: the window paints everything itself
  };
  // Creates the window. Throws Error when it cannot be made.
  void Create(const Style& style);

  // The window's own handling; unhandled messages go to DefWindowProc.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(Handle(), message, wParam, lParam);
  }
  Host& host_;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Unique<HWND, &ReleaseWindow> handle_;
  bool destroyed_ = false;
};

}  // namespace vesmar::win32
