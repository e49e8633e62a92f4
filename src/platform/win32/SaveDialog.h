// The common dialogs the program runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// A filter as the forms write it, "Name|*.ext|Other|*.x", in the form the
// common dialogs take: every "|" a NUL, and two NULs at the end.
std::string DialogFilter(std::string_view filter);

// The save dialog for bitmaps, owned by `owner`: "Bitmaps (*.bmp)|*.bmp",
// default extension "bmp", asks before overwriting, no read-only box,
// resizable. The chosen file, or empty when the user cancelled.
std::optional<std::string> RunBitmapSaveDialog(HWND owner);

}  // namespace vesmar::win32
