/*
 * Ties a system window to a C++ object. Create passes `this` to the system, Procedure stores it in
 * the window's user data at WM_NCCREATE, and later messages find the object there and reach its
 * HandleMessage through Dispatch. Either side may go first: destroyed_ records that the window
 * went before the object, and a cleared user data pointer tells Procedure that no object is left
 * to call.
 */
#include "platform/win32/Window.h"

#include "core/base/Errors.h"
#include "host/Dispatch.h"

namespace vesmar::win32 {

namespace {

// The first registration of a name stays in force: a later call with another background changes
// nothing.
void RegisterClassOnce(const char* name, HBRUSH background, WNDPROC procedure) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExA(instance, name, &existing)) return;
  WNDCLASSEXA c = {};
  c.cbSize = sizeof c;
  // A change of width or height repaints the whole window, not just the part uncovered.
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = procedure;
  c.hInstance = instance;
  c.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
  c.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  c.hbrBackground = background;
  c.lpszClassName = name;
  if (::RegisterClassExA(&c) == 0)
    throw Error(std::string("Cannot register the window class ") + name + ".");
}

}  // namespace

Window::~Window() {
  // The system destroys child windows along with their parent, so the handle may be dead before
  // the object is.
  if (destroyed_) {
    handle_.Release();  // nothing left to destroy
    return;
  }
  // The object is going: the messages of the destruction are not its own.
  if (handle_) ::SetWindowLongPtrA(handle_.Get(), GWLP_USERDATA, 0);
}

void Window::Create(const Style& s) {
  RegisterClassOnce(s.className, s.background, &Window::Procedure);
  HWND made = ::CreateWindowExA(s.exStyle, s.className, s.title, s.style, s.bounds.Left,
                                s.bounds.Top, s.bounds.Width(), s.bounds.Height(), s.parent,
                                nullptr, ::GetModuleHandleA(nullptr), this);
  if (made == nullptr) throw Error(std::string("Cannot create the window ") + s.title + ".");
  // From here on messages reach HandleMessage; those sent during CreateWindowExA got the default
  // handling.
  handle_.Reset(made);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Null before WM_NCCREATE has stored the pointer, and again once it has been cleared.
  auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // WM_NCDESTROY is the last message a window gets, so the handle must not be used after it.
    self->destroyed_ = true;
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  // Messages that come while the window is being created find no handle yet.
  if (!self->handle_) return ::DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = 0;
  // Stays false when HandleMessage does not return normally; if Dispatch still returns, the
  // message gets the system's default handling instead of a made-up result.
  bool handled = false;
  Dispatch(self->host_, [&] {
    result = self->HandleMessage(message, wParam, lParam);
    handled = true;
  });
  return handled ? result : ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace vesmar::win32
