// X key symbols as the core's portable key codes.
#pragma once

#include <span>

#include "host/Input.h"

namespace vesmar {

// The symbol that names a key by its position, as the platform's virtual-key
// codes do: `active`, the key's unshifted symbol in the active group, when
// it is a Latin letter or digit; else the first Latin letter or digit among
// `groupSymbols`, the key's unshifted symbol in each group of the keymap
// (so the key in the S position of a Cyrillic layout is S when a Latin
// layout is loaded too); else `active` (named keys, or no Latin group).
unsigned long PositionKeysym(unsigned long active, std::span<const unsigned long> groupSymbols);

// The key whose unshifted symbol is `keysym`: letters (either case) and
// digits by their character, F1..F24, the common named keys, and Key::Other
// for every other symbol.
Key KeyFromKeysym(unsigned long keysym);

}  // namespace vesmar
