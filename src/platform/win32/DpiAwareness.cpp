#include "platform/win32/DpiAwareness.h"

#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

namespace {

// DPI_AWARENESS_CONTEXT is a pointer-sized handle.
using GetWindowDpiAwarenessContextFn = void*(WINAPI*)(HWND);
using SetThreadDpiAwarenessContextFn = void*(WINAPI*)(void*);

template <class F>
F User32Entry(const char* name) {
  return FindEntry<F>(::GetModuleHandleA("user32.dll"), name);
}

}  // namespace

ThreadDpiAwareness::ThreadDpiAwareness(HWND window) {
  const auto getContext = User32Entry<GetWindowDpiAwarenessContextFn>("GetWindowDpiAwarenessContext");
  const auto setContext = User32Entry<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext");
  if (getContext == nullptr || setContext == nullptr) return;
  void* context = getContext(window);
  if (context != nullptr) previous_ = setContext(context);
}

ThreadDpiAwareness::~ThreadDpiAwareness() {
  if (previous_ == nullptr) return;
  const auto setContext = User32Entry<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext");
  if (setContext != nullptr) setContext(previous_);
}

}  // namespace vesmar::win32
