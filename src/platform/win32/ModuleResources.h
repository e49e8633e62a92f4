// The built-in pictures on Windows: RCDATA resources 1 to 5 of the program's
// own module.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// The bytes of RCDATA resource `id` of `module` (null: the program's own).
// Throws Error when there is none.
std::vector<uint8_t> ReadModuleResource(int id, HMODULE module = nullptr);

}  // namespace vesmar::win32
