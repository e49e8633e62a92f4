// The X screen's monitors as RandR reports them, for the runs without GTK;
// the same choice GDK makes for the others (Monitor.h).
#pragma once

#include <X11/Xlib.h>

#include "core/pixels/Geometry.h"

namespace vesmar {

// The primary monitor's place on the screen: the one marked primary, else
// the first; the whole screen where RandR gives no monitors.
Rect PrimaryMonitorRect(Display* x);

}  // namespace vesmar
