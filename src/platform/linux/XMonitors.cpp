#include "platform/linux/XMonitors.h"

#include <X11/extensions/Xrandr.h>

namespace vesmar {

Rect PrimaryMonitorRect(Display* x) {
  const int screen = DefaultScreen(x);
  Rect area{0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen)};
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  // Monitors came with RandR 1.5.
  if (!XRRQueryExtension(x, &event, &error) || !XRRQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 5)) {
    return area;
  }
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(x, RootWindow(x, screen), True, &count);
  if (monitors == nullptr) return area;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || monitors[i].primary) {
      const XRRMonitorInfo& m = monitors[i];
      area = Rect{m.x, m.y, m.x + m.width, m.y + m.height};
      if (m.primary) break;
    }
  }
  XRRFreeMonitors(monitors);
  return area;
}

}  // namespace vesmar
