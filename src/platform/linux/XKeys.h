// An X key press as the core's key: the key itself, whatever the modifiers
// (its symbol without Shift), and by its position where the active layout is
// not a Latin one (XKB gives each group's symbols). Xlib keeps its copy of
// the keyboard map current by itself when a layout is loaded meanwhile.
#pragma once

#include <X11/Xlib.h>

#include "host/Input.h"

namespace vesmar {

Key KeyOfXEvent(Display* x, const XKeyEvent& event);

}  // namespace vesmar
