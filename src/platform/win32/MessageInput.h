// The one place where window messages become the forms' typed input.
//
// The pointer position is the low and high word of lParam, read unsigned (the
// saver window covers the screen from (0, 0)); any button going down is a
// press; a key going down (also with Alt, as a system key) is a key press.
//
// Activation: the three activation messages (WM_ACTIVATE, WM_ACTIVATEAPP,
// WM_NCACTIVATE) are sent to the window, not queued, and come in bursts, also
// when the window itself is first shown. So they are followed as one state:
// the window losing an activation it had is one ActivationChanged; the
// activation it first gets, repeats of a state, and whatever comes before
// its first activation are none.
#pragma once

#include <cstdint>
#include <optional>

#include "core/forms/Input.h"

namespace vesmar::win32 {

class MessageInput {
 public:
  // The input that message `message` with its parameters carries, if any.
  std::optional<InputEvent> Map(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Forgets the activation state (the window is shown anew).
  void Restart() { active_ = false; }

 private:
  std::optional<InputEvent> Activation(bool active);

  bool active_ = false;
};

}  // namespace vesmar::win32
