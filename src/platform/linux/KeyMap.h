// X key symbols as the core's portable key codes.
#pragma once

#include "core/forms/Input.h"

namespace vesmar {

// The key whose unshifted symbol is `keysym`: letters (either case) and
// digits by their character, F1..F24, the common named keys, and Key::Other
// for every other symbol.
Key KeyFromKeysym(unsigned long keysym);

}  // namespace vesmar
