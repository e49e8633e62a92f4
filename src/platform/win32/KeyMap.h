// Windows virtual-key codes as the portable keys of the forms.
#pragma once

#include <cstdint>

#include "core/forms/Input.h"

namespace vesmar::win32 {

Key KeyFromVirtualKey(uint32_t virtualKey);

}  // namespace vesmar::win32
