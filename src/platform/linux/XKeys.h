// An X key press as the core's key: the key itself, whatever the modifiers
// (its symbol without Shift), and by its position where the active layout is
// not a Latin one (XKB gives each group's symbols).
#pragma once

#include <X11/Xlib.h>

#include "host/Input.h"

namespace vesmar {

Key KeyOfXEvent(Display* x, const XKeyEvent& event);

// Keeps Xlib's copy of the keyboard map current while the saver runs: a
// layout loaded meanwhile (setxkbmap) changes what a key names.
class KeyboardMaps {
 public:
  explicit KeyboardMaps(Display* x);
  // Whether `event` told of a new keyboard map; it is taken in then.
  bool Take(XEvent& event) const;

 private:
  // XKB's event number; -1 without XKB.
  int base_;
};

}  // namespace vesmar
