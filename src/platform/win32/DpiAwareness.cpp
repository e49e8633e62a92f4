/*
 * Switches the calling thread's DPI awareness through entry points looked up in user32.dll, and
 * puts back the context that the switch returned. When a lookup fails or the window's context is
 * null, previous_ stays null and the destructor does nothing. The setting belongs to the thread,
 * so an object must be destroyed on the thread that made it.
 */
#include "platform/win32/DpiAwareness.h"

#include <cstdint>

#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

namespace {

using GetWindowDpiAwarenessContextFn = void*(WINAPI*)(HWND);
using SetThreadDpiAwarenessContextFn = void*(WINAPI*)(void*);

// DPI_AWARENESS_CONTEXT_UNAWARE.
void* const kUnawareContext = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

template <class F>
F User32Entry(const char* name) {
  return FindEntry<F>(::GetModuleHandleA("user32.dll"), name);
}

void* ContextOf(HWND window) {
  const auto getContext =
      User32Entry<GetWindowDpiAwarenessContextFn>("GetWindowDpiAwarenessContext");
  return getContext != nullptr ? getContext(window) : nullptr;
}

}  // namespace

ThreadDpiAwareness::ThreadDpiAwareness(HWND window) { Set(ContextOf(window)); }

ThreadDpiAwareness ThreadDpiAwareness::Unaware() { return ThreadDpiAwareness(kUnawareContext); }

void ThreadDpiAwareness::Set(void* context) {
  const auto setContext =
      User32Entry<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext");
  // For a context it refuses, the call returns null, so previous_ then also says that there is
  // nothing to restore.
  if (context != nullptr && setContext != nullptr) previous_ = setContext(context);
}

ThreadDpiAwareness::~ThreadDpiAwareness() {
  if (previous_ == nullptr) return;
  const auto setContext =
      User32Entry<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext");
  if (setContext != nullptr) setContext(previous_);
}

}  // namespace vesmar::win32
