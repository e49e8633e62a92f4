// What a back end gives the core's every-monitor policy
// (core/app/SaverMonitors.h): a saver window over one monitor, and the
// opening of one for each monitor other than the primary.
#pragma once

#include <memory>

#include "core/pixels/Geometry.h"
#include "host/SaverWindowView.h"

namespace vesmar {

class SaverRun;

// A back end's saver window over one monitor.
class MonitorWindow : public SaverWindowView {
 public:
  // Starts `run` over `area`, the window's monitor, and shows the window.
  virtual void Show(SaverRun& run, const Rect& area) = 0;
  // The window's monitor moved or changed size: the window covers `area`
  // now (and tells its run the new size).
  virtual void Cover(const Rect& area) = 0;
};

// What the back end makes for monitors other than the primary.
class MonitorWindows {
 public:
  virtual ~MonitorWindows() = default;
  // A window, not yet shown, that will cover `area`.
  virtual std::unique_ptr<MonitorWindow> Open(const Rect& area) = 0;
};

}  // namespace vesmar
