// What the saver window form needs of its window, and the saver's windows
// as the saver mode and the dialog's test run ask for them (AppPlatform).
#pragma once

#include <optional>
#include <string>

#include "core/pixels/Geometry.h"
#include "host/SurfacePresenter.h"

namespace vesmar {

// What the saver window form needs of its window. The window's pixels are
// the core's (a WindowSurface); the back end only shows what Present hands
// it, and learns the window's size from SetBounds.
class SaverWindowView : public SurfacePresenter {
 public:
  // Places the window.
  virtual void SetBounds(int left, int top, int width, int height) = 0;

  virtual void SetTimerInterval(int milliseconds) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;

  // Shows or hides the mouse cursor over the window. The core keeps the
  // cursor's display count and calls this only when the cursor comes or
  // goes; the cursor shows until the first call.
  virtual void SetCursorShown(bool shown) = 0;
  // Removes any application-wide cursor override.
  virtual void ResetScreenCursor() {}
  virtual Point CursorPos() = 0;

  // Runs the modal save dialog for bitmaps; the chosen file, or empty when the
  // user cancelled.
  virtual std::optional<std::string> RunSaveDialog() = 0;

  // Hides the window (the end of a test run, which does not end the program).
  virtual void Hide() = 0;
  // The saver has ended (its main form has closed): ends the application's
  // message loop. The core tells this once per saver, and to one window
  // only when the saver has one on every monitor.
  virtual void EndApplication() = 0;
};

// The saver's windows, each with its run: one per monitor, or the one window
// that a screen locker gives.
class SaverScreensView {
 public:
  virtual ~SaverScreensView() = default;
  // Shows the saver: each window's run starts and the windows show.
  virtual void Show() = 0;
};

}  // namespace vesmar
