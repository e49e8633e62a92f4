#include "platform/win32/MessageLoop.h"

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

int RunMessageLoop(HWND dialog) {
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (dialog != nullptr && ::IsDialogMessageA(dialog, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

bool HandlePendingMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

bool HandleMessagesFor(int milliseconds) {
  const DWORD start = ::GetTickCount();
  const auto span = static_cast<DWORD>(milliseconds);
  for (;;) {
    if (!HandlePendingMessages()) return false;
    const DWORD elapsed = ::GetTickCount() - start;  // right across the counter's wrap
    if (elapsed >= span) return true;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, span - elapsed, QS_ALLINPUT);
  }
}

}  // namespace vesmar::win32
