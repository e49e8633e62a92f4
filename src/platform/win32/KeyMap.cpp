/*
 * Translates virtual-key codes in three steps: letters and digits by character, function keys by
 * their distance from VK_F1, and the rest by a switch that falls back to Key::Other.
 */
#include "platform/win32/KeyMap.h"

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

Key KeyFromVirtualKey(uint32_t vk) {
  // Letters and digits have their characters as virtual-key codes.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    return KeyOfCharacter(static_cast<char>(vk));
  }
  // The function keys' codes are consecutive, so VK_F5 gives 4 + 1 = 5.
  if (vk >= VK_F1 && vk <= VK_F24) return FunctionKey(static_cast<int>(vk - VK_F1) + 1);
  switch (vk) {
    case VK_BACK: return Key::Backspace;
    case VK_TAB: return Key::Tab;
    case VK_RETURN: return Key::Return;
    case VK_ESCAPE: return Key::Escape;
    case VK_SPACE: return Key::Space;
    case VK_DELETE: return Key::Delete;
    case VK_LEFT: return Key::Left;
    case VK_UP: return Key::Up;
    case VK_RIGHT: return Key::Right;
    case VK_DOWN: return Key::Down;
    // The general code and its left and right forms become one key.
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return Key::Shift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return Key::Control;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return Key::Alt;
    default: return Key::Other;
  }
}

}  // namespace vesmar::win32
