// The display's monitors: the primary one stands for the Windows "screen"
// (the screen size that start-up and the dialogs see); the saver covers
// each of them.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "core/pixels/Geometry.h"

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
// The places of the display's monitors, in that order.
std::vector<Rect> MonitorAreasPrimaryFirst(GdkDisplay* display);
// The number of the first of the display's monitors whose place is `area`;
// -1 when none is.
int MonitorIndexAt(GdkDisplay* display, const Rect& area);

}  // namespace vesmar
