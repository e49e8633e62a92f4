// Input as the forms take it, whatever the platform: the pointer moved to a
// position, a button went down, a key went down, the window's activation
// changed. Each back end maps its own events to these in one place; the
// forms never see a platform's message numbers or key codes.
#pragma once

#include <cstdint>
#include <variant>

#include "core/pixels/Geometry.h"

namespace vesmar {

// A key by what its position means on a Latin layout: letters and digits by
// their character ('A'..'Z', '0'..'9'), a few named keys after them, and
// everything else Other.
enum class Key : uint8_t {
  Other = 0,
  Digit0 = '0',
  Digit9 = '9',
  A = 'A',
  S = 'S',
  Z = 'Z',
  Backspace = 128,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Left,
  Up,
  Right,
  Down,
  Shift,
  Control,
  Alt,
  F1,
  F24 = F1 + 23,
  PageUp,
  PageDown,
  Home,
  End,
};

// The key of letter `letter` ('A'..'Z' or 'a'..'z') or digit ('0'..'9').
constexpr Key KeyOfCharacter(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Key>(c);
  return Key::Other;
}

// Function key F`n`, n = 1..24.
constexpr Key FunctionKey(int n) {
  return n >= 1 && n <= 24 ? static_cast<Key>(static_cast<int>(Key::F1) + n - 1) : Key::Other;
}

// A mouse button, where a form tells them apart (only the left one clicks).
enum class MouseButton : uint8_t { Left, Middle, Right };

// The pointer's position in the window, which covers the screen from (0, 0).
struct PointerMoved {
  Point position;
};
struct ButtonPressed {};
struct KeyPressed {
  Key key = Key::Other;
};
struct ActivationChanged {
  bool active = false;
};

using InputEvent = std::variant<PointerMoved, ButtonPressed, KeyPressed, ActivationChanged>;

}  // namespace vesmar
