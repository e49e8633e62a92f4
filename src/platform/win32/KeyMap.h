// Windows virtual-key codes as the portable keys of the forms.
#pragma once

#include <cstdint>

#include "host/Input.h"

namespace vesmar::win32 {

Key KeyFromVirtualKey(uint32_t virtualKey);

}  // namespace vesmar::win32
