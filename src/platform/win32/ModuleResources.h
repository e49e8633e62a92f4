// The built-in pictures on Windows: RCDATA resources 1 to 5 of the program's
// own module.
#pragma once

#include <cstdint>
#include <vector>

namespace vesmar::win32 {

// The bytes of RCDATA resource `id`. Throws Error when there is none.
std::vector<uint8_t> ReadModuleResource(int id);

}  // namespace vesmar::win32
