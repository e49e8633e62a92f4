// X key symbols as the Windows virtual-key codes the saver form expects.
#pragma once

namespace vesmar {

// The virtual-key code of the key whose unshifted symbol is `keysym`:
// letters as their upper-case ASCII code (S is 83), digits 48..57, F1.. as
// 112.., the common named keys with their Windows codes, and 255 for any
// other key, so that every key has a code and only S is 83.
int VirtualKeyFromKeysym(unsigned long keysym);

}  // namespace vesmar
