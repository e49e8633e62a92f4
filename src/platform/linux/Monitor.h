// The display's monitors: the primary one stands for the Windows "screen"
// (the screen size that start-up and the dialogs see); the saver covers
// each of them.
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace vesmar {

// The primary monitor (the first when none is marked primary); null when the
// display has none.
GdkMonitor* PrimaryMonitor(GdkDisplay* display);
// Its place and size on the X screen.
GdkRectangle PrimaryMonitorArea(GdkDisplay* display);
// The place and size of `monitor` on the X screen.
GdkRectangle MonitorArea(GdkMonitor* monitor);
// The display's monitors, the primary one first, then the others in the
// display's order.
std::vector<GdkMonitor*> MonitorsPrimaryFirst(GdkDisplay* display);
// The number of `monitor` among the display's monitors; -1 once it is gone.
int MonitorIndex(GdkDisplay* display, GdkMonitor* monitor);

}  // namespace vesmar
