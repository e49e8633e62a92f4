// The thread's message queue: the loop of every run mode.
#pragma once

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// GetMessage, TranslateMessage, DispatchMessage until WM_QUIT; its exit
// code. The messages of `dialog` and its controls go through the dialog
// keys first (IsDialogMessage): Tab, the arrows, Enter, Escape.
int RunMessageLoop(HWND dialog = nullptr);

}  // namespace vesmar::win32
