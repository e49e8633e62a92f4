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
//
// The configuration dialog takes the pointer in client coordinates, which
// are signed (with the mouse captured a release may come from beyond the
// left or top edge), and the releases too; and its scroll bars' messages
// become the positions they ask for.
#pragma once

#include <cstdint>
#include <optional>

#include "host/Input.h"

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

// The pointer over the dialog's client area.
struct DialogPointer {
  enum class Kind : uint8_t { Moved, Pressed, Released };
  Kind kind = Kind::Moved;
  Point position;
  MouseButton button = MouseButton::Left;
};

// The pointer input that message `message` carries, if any (the extra
// buttons are none of the dialog's).
std::optional<DialogPointer> MapDialogPointer(uint32_t message, intptr_t lParam);

// What a scroll bar knows of its range and steps.
struct ScrollSteps {
  int min = 0;
  int max = 0;
  int smallChange = 1;
  int largeChange = 1;
};

// The position that scroll-bar notification `code` of WM_HSCROLL asks for,
// from the bar's `position` and, while the thumb moves, `trackPosition`;
// none for the end of scrolling. Not clamped: the form clamps what it takes.
std::optional<int64_t> ScrolledPosition(const ScrollSteps& steps, int code, int position,
                                        int trackPosition);

}  // namespace vesmar::win32
