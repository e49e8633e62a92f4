/*
 * Turns RandR's monitor list into rectangles and recognises the events that tell of a change in
 * it. Both uses start from RandrEventBase, whose -1 means the whole screen as the one area and a
 * Take that is false for every event. Nothing is cached, so after a true Take the caller asks for
 * the rectangles again.
 */
#include "platform/linux/XMonitors.h"

#include <X11/extensions/Xrandr.h>

namespace vesmar {

namespace {

// Monitors came with RandR 1.5; -1 without them.
int RandrEventBase(Display* x) {
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(x, &event, &error) || !XRRQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 5)) {
    return -1;
  }
  return event;
}

}  // namespace

std::vector<Rect> MonitorRectsPrimaryFirst(Display* x) {
  const int screen = DefaultScreen(x);
  const Rect whole{0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen)};
  if (RandrEventBase(x) < 0) return {whole};
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(x, RootWindow(x, screen), True, &count);
  std::vector<Rect> areas;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    const Rect area{m.x, m.y, m.x + m.width, m.y + m.height};
    if (m.primary) {
      // Monitors A, B, C with C primary come out as C, A, B.
      areas.insert(areas.begin(), area);
    } else {
      areas.push_back(area);
    }
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  // Keeps the result from being empty, which PrimaryMonitorRect needs for its front().
  if (areas.empty()) areas.push_back(whole);
  return areas;
}

Rect PrimaryMonitorRect(Display* x) { return MonitorRectsPrimaryFirst(x).front(); }

MonitorChanges::MonitorChanges(Display* x) : base_(RandrEventBase(x)) {
  if (base_ < 0) return;
  XRRSelectInput(x, DefaultRootWindow(x),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool MonitorChanges::Take(XEvent& event) const {
  if (base_ < 0) return false;
  if (event.type == base_ + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    return true;
  }
  // Changes of CRTCs and outputs both arrive as this one event type.
  return event.type == base_ + RRNotify;
}

}  // namespace vesmar
