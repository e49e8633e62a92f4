/*
 * Turns raw window messages into typed input, with an empty optional for a message that carries
 * none. MessageInput::Map keeps one flag of state, which the activation messages change through
 * Activation. MapDialogPointer and ScrolledPosition keep none and depend only on their arguments.
 */
#include "platform/win32/MessageInput.h"

#include "platform/win32/KeyMap.h"
#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

std::optional<InputEvent> MessageInput::Activation(bool active) {
  // Only a step from active to inactive counts: after Restart, the states active, inactive,
  // inactive give nothing, one ActivationChanged, nothing.
  const bool lost = active_ && !active;
  active_ = active;
  if (lost) return ActivationChanged{false};
  return std::nullopt;
}

std::optional<InputEvent> MessageInput::Map(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // Narrowing to 32 bits drops the upper half of a 64-bit lParam, so 0x00640032 gives x 50 and
      // y 100.
      const auto bits = static_cast<uint32_t>(lParam);
      return PointerMoved{Point{static_cast<int>(bits & 0xFFFF), static_cast<int>(bits >> 16)}};
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN: return ButtonPressed{};
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyPressed{KeyFromVirtualKey(static_cast<uint32_t>(wParam))};
    // The high word is nonzero for a minimized window, so testing all of wParam could take a
    // deactivation for an activation.
    case WM_ACTIVATE: return Activation((wParam & 0xFFFF) != WA_INACTIVE);
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE: return Activation(wParam != FALSE);
    default: return std::nullopt;
  }
}

std::optional<DialogPointer> MapDialogPointer(uint32_t message, intptr_t lParam) {
  using Kind = DialogPointer::Kind;
  // A low word of 0xFFFB becomes x = -5 here, where an unsigned reading would give 65531.
  const auto bits = static_cast<uint32_t>(lParam);
  // The words as signed 16-bit numbers, as GET_X_LPARAM and GET_Y_LPARAM read them.
  const Point at{static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
  switch (message) {
    case WM_MOUSEMOVE: return DialogPointer{Kind::Moved, at, MouseButton::Left};
    case WM_LBUTTONDOWN: return DialogPointer{Kind::Pressed, at, MouseButton::Left};
    case WM_MBUTTONDOWN: return DialogPointer{Kind::Pressed, at, MouseButton::Middle};
    case WM_RBUTTONDOWN: return DialogPointer{Kind::Pressed, at, MouseButton::Right};
    case WM_LBUTTONUP: return DialogPointer{Kind::Released, at, MouseButton::Left};
    case WM_MBUTTONUP: return DialogPointer{Kind::Released, at, MouseButton::Middle};
    case WM_RBUTTONUP: return DialogPointer{Kind::Released, at, MouseButton::Right};
    default: return std::nullopt;
  }
}

std::optional<int64_t> ScrolledPosition(const ScrollSteps& steps, int code, int position,
                                        int trackPosition) {
  // The sums are made in 64 bits so that a position near the limits of int cannot overflow.
  // Position 95 with a largeChange of 10 gives 105, even when max is 100.
  switch (code) {
    case SB_LINELEFT: return int64_t{position} - steps.smallChange;
    case SB_LINERIGHT: return int64_t{position} + steps.smallChange;
    case SB_PAGELEFT: return int64_t{position} - steps.largeChange;
    case SB_PAGERIGHT: return int64_t{position} + steps.largeChange;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return trackPosition;
    case SB_LEFT: return steps.min;
    case SB_RIGHT: return steps.max;
    default: return std::nullopt;  // SB_ENDSCROLL
  }
}

}  // namespace vesmar::win32
