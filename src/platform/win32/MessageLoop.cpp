/*
 * Pumps the thread's messages, offering each to the dialog before normal dispatch.
 */
#include "platform/win32/MessageLoop.h"

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

int RunMessageLoop(HWND dialog) {
  MSG msg;
  // GetMessage returns -1 on failure, which also ends the loop.
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (dialog != nullptr && ::IsDialogMessageA(dialog, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace vesmar::win32
