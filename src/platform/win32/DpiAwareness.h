// The thread's DPI awareness, set for a while and put back. The process is
// per-monitor aware (its manifest says so); a window made inside another
// program's window must share that window's awareness, and a window laid
// out in pixels at 96 DPI is made unaware, so that the system scales it
// instead of showing it tiny. The functions exist from Windows 10 on and are
// looked up at run time; elsewhere nothing changes.
#pragma once

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

class ThreadDpiAwareness {
 public:
  // The awareness of `window` for this thread while the object lives.
  explicit ThreadDpiAwareness(HWND window);
  // No DPI awareness for this thread while the object lives.
  static ThreadDpiAwareness Unaware();
  ~ThreadDpiAwareness();
  ThreadDpiAwareness(const ThreadDpiAwareness&) = delete;
  ThreadDpiAwareness& operator=(const ThreadDpiAwareness&) = delete;

 private:
  // DPI_AWARENESS_CONTEXT is a pointer-sized handle.
  explicit ThreadDpiAwareness(void* context) { Set(context); }
  void Set(void* context);

  void* previous_ = nullptr;
};

}  // namespace vesmar::win32
