// The desktop's monitors, as the saver covers them.
#pragma once

#include <vector>

#include "core/pixels/Geometry.h"

namespace vesmar::win32 {

// Every monitor's rectangle on the desktop, the primary first.
std::vector<Rect> MonitorsPrimaryFirst();

}  // namespace vesmar::win32
