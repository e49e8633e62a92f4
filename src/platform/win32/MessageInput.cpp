#include "platform/win32/MessageInput.h"

#include "platform/win32/KeyMap.h"
#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

std::optional<InputEvent> MessageInput::Activation(bool active) {
  const bool lost = active_ && !active;
  active_ = active;
  if (lost) return ActivationChanged{false};
  return std::nullopt;
}

std::optional<InputEvent> MessageInput::Map(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      const auto bits = static_cast<uint32_t>(lParam);
      return PointerMoved{Point{static_cast<int>(bits & 0xFFFF), static_cast<int>(bits >> 16)}};
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      return ButtonPressed{};
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return KeyPressed{KeyFromVirtualKey(static_cast<uint32_t>(wParam))};
    case WM_ACTIVATE:
      return Activation((wParam & 0xFFFF) != WA_INACTIVE);
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      return Activation(wParam != FALSE);
    default:
      return std::nullopt;
  }
}

}  // namespace vesmar::win32
