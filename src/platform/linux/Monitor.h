// The primary monitor, which stands for the Windows "screen".
#pragma once

#include <gdk/gdk.h>

namespace vesmar {

// Its place and size on the X screen (the first monitor when none is marked
// primary).
GdkRectangle PrimaryMonitorArea(GdkDisplay* display);
// Its number among the display's monitors.
int PrimaryMonitorIndex(GdkDisplay* display);

}  // namespace vesmar
