// The thread's message queue: the loop of a run mode, and the pumping that
// the preview does between its passes.
#pragma once

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// GetMessage, TranslateMessage, DispatchMessage until WM_QUIT; its exit
// code. The messages of `dialog` and its controls go through the dialog
// keys first (IsDialogMessage): Tab, the arrows, Enter, Escape.
int RunMessageLoop(HWND dialog = nullptr);

// Handles the queued messages and returns; false when WM_QUIT came (it is
// posted again for the loop that waits for it).
bool HandlePendingMessages();

// Handles messages as they come for `milliseconds`; false when WM_QUIT came.
bool HandleMessagesFor(int milliseconds);

}  // namespace vesmar::win32
