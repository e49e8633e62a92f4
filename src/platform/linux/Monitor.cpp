/*
 * Each call asks GDK afresh which monitor is primary; area and index both rest on that one choice.
 */
#include "platform/linux/Monitor.h"

namespace vesmar {

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

GdkRectangle PrimaryMonitorArea(GdkDisplay* display) {
  GdkRectangle area{0, 0, 0, 0};
  // Without a monitor the area stays all zero.
  if (GdkMonitor* monitor = PrimaryMonitor(display)) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

int PrimaryMonitorIndex(GdkDisplay* display) {
  GdkMonitor* primary = PrimaryMonitor(display);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    if (gdk_display_get_monitor(display, i) == primary) return i;
  }
  // Also the answer when there is no monitor at all.
  return 0;
}

}  // namespace vesmar
