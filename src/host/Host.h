// The platform interface: the few abstract classes through which the core
// reaches windows, timers, input, dialogs, fonts and system services. Each
// back end (src/platform/headless, src/platform/linux) implements them; the
// core never includes a platform header. Back ends drive the core's runs (the
// saver run, the preview) through their few entry points, which report an
// error that escapes a handler through Host::ReportError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/FontEngine.h"
#include "core/gfx/Geometry.h"
#include "core/gfx/WindowSurface.h"
#include "core/settings/ProfileStore.h"

namespace vesmar {

// The screen-saver password check of the platform, step by step as the saver
// window asks it. A host without one returns no PasswordService and the saver
// may always close.
class PasswordService {
 public:
  virtual ~PasswordService() = default;
  // Opens the setting that says whether a password is asked; false when it
  // cannot be opened.
  virtual bool OpenSetting() = 0;
  // True when the opened setting asks for a password (false when it is 0,
  // missing, of another type or unreadable).
  virtual bool PasswordRequired() = 0;
  // Asks the user for the password: true accepted, false declined; empty when
  // no verifier can be loaded.
  virtual std::optional<bool> Verify() = 0;
  // Releases the setting opened by OpenSetting.
  virtual void CloseSetting() = 0;
};

// The single-instance guard of saver and configuration runs. Released when
// destroyed.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
};

enum class InstanceOutcome { Acquired, AlreadyRunning, Unavailable };

// Services of the whole program.
class Host {
 public:
  virtual ~Host() = default;

  virtual ProfileStore& Profile() = 0;
  virtual FontEngine& Fonts() = 0;
  // The bytes of built-in resource `id` (the pictures 1..5). Throws Error when
  // there is no such resource.
  virtual std::vector<uint8_t> ReadResource(int id) = 0;

  // Size of the primary screen in pixels.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // Bits per pixel of the desktop.
  virtual int ColourDepth() = 0;

  // A modal message box with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // An error that escaped an event handler: reported, then the program goes
  // on. Returns without waiting for the user: a box for it opens once the
  // handler has returned and leaves the timer ticking while it is up.
  virtual void ReportError(const std::string& message) = 0;

  // The password check of saver mode; null when the platform has none.
  virtual PasswordService* Passwords() = 0;

  // Creates or opens the named single-instance guard. `guard` receives the
  // owner object when the outcome is Acquired.
  virtual InstanceOutcome AcquireInstance(const std::string& name,
                                          std::unique_ptr<InstanceGuard>& guard) = 0;
};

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

}  // namespace vesmar
