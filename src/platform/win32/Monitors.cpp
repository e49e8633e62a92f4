/*
 * Collects monitor rectangles through an enumeration callback that fills the caller's vector,
 * putting the primary in front.
 */
#include "platform/win32/Monitors.h"

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& monitors = *reinterpret_cast<std::vector<Rect>*>(data);
  MONITORINFO info = {};
  // GetMonitorInfo fails unless the size is set beforehand.
  info.cbSize = sizeof info;
  // TRUE continues the enumeration, so one unreadable monitor is skipped without losing the rest.
  if (!::GetMonitorInfoA(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  const Rect area{r.left, r.top, r.right, r.bottom};
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
    monitors.insert(monitors.begin(), area);
  } else {
    monitors.push_back(area);
  }
  return TRUE;
}

}  // namespace

// The callback can take the local vector's address because EnumDisplayMonitors returns only after
// its last call.
std::vector<Rect> MonitorsPrimaryFirst() {
  std::vector<Rect> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  // A system that lists none still has its screen.
  if (monitors.empty()) {
    monitors.push_back(
        Rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
  }
  return monitors;
}

}  // namespace vesmar::win32
