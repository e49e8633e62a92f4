/*
 * Answers where the display's monitors lie, as GDK pointers, GDK rectangles or the core's
 * edge-based Rect. The list functions put the primary monitor first, whereas MonitorIndexAt counts
 * in GDK's own order, so an index from one must not be used in the other.
 */
#include "platform/gtk/Monitor.h"

namespace vesmar {

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

GdkRectangle MonitorArea(GdkMonitor* monitor) {
  // A null monitor yields an empty rectangle at the origin.
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

GdkRectangle PrimaryMonitorArea(GdkDisplay* display) {
  return MonitorArea(PrimaryMonitor(display));
}

std::vector<GdkMonitor*> MonitorsPrimaryFirst(GdkDisplay* display) {
  std::vector<GdkMonitor*> monitors;
  GdkMonitor* primary = PrimaryMonitor(display);
  if (primary != nullptr) monitors.push_back(primary);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != nullptr && monitor != primary) monitors.push_back(monitor);
  }
  return monitors;
}

namespace {

// Right and bottom are exclusive: x 1920 with width 1280 gives the edges 1920 and 3200.
Rect ToRect(const GdkRectangle& r) { return Rect{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

std::vector<Rect> MonitorAreasPrimaryFirst(GdkDisplay* display) {
  std::vector<Rect> areas;
  for (GdkMonitor* monitor : MonitorsPrimaryFirst(display)) {
    areas.push_back(ToRect(MonitorArea(monitor)));
  }
  return areas;
}

int MonitorIndexAt(GdkDisplay* display, const Rect& area) {
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    // All four edges must match; of two mirrored monitors with equal areas, the lower index is
    // returned.
    if (ToRect(MonitorArea(gdk_display_get_monitor(display, i))) == area) return i;
  }
  return -1;
}

}  // namespace vesmar
