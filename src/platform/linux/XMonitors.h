// The X screen's monitors as RandR reports them: the primary one stands for
// the Windows "screen" (the screen size that start-up and the dialogs see);
// the saver covers each of them.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "core/pixels/Geometry.h"

namespace vesmar {

// The places of the screen's monitors: the one marked primary first (else
// the first RandR names), then the others in RandR's order; the whole screen
// where RandR gives no monitors.
std::vector<Rect> MonitorRectsPrimaryFirst(Display* x);
// The first of them.
Rect PrimaryMonitorRect(Display* x);

// The server's news of the monitors (added, gone, moved, resized) on the
// connection, asked for as it is made.
class MonitorChanges {
 public:
  explicit MonitorChanges(Display* x);
  // Whether `event` told of such a change; Xlib takes in the screen's new
  // size then.
  bool Take(XEvent& event) const;

 private:
  // RandR's first event number; -1 without monitors.
  int base_;
};

}  // namespace vesmar
