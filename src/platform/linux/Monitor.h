// The primary monitor, which stands for the Windows "screen".
#pragma once

#include <gdk/gdk.h>

namespace vesmar {

// The primary monitor (the first when none is marked primary); null when the
// display has none.
GdkMonitor* PrimaryMonitor(GdkDisplay* display);
// Its place and size on the X screen.
GdkRectangle PrimaryMonitorArea(GdkDisplay* display);
// Its number among the display's monitors.
int PrimaryMonitorIndex(GdkDisplay* display);

}  // namespace vesmar
