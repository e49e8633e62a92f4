// The run host: the services of the whole program (Host) and what start-up
// needs of a platform to run a mode (AppPlatform). The rest of the platform
// interface is in the other headers of this folder; README.md lists it all.
// Back ends drive the core's runs (the saver run, the dialog run, the
// preview) through their few entry points, which report an error that
// escapes a handler through Host::ReportError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/FontEngine.h"
#include "host/PreviewView.h"
#include "host/ProfileStore.h"
#include "host/SaverWindowView.h"

namespace vesmar {

class DialogWindowView;
class Program;

// The run mode that the command line chooses.
enum RunMode : uint8_t { rmChangePassword = 0, rmPreview = 1, rmConfigure = 2, rmSaver = 3 };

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

// What start-up needs of the platform beyond the Host services: the views of
// each run mode and the message loop (core/app/RunModes.h says how the
// core uses them).
class AppPlatform : public Host {
 public:
  // Told the run's mode once it is known, before any other service is asked
  // for, so that the platform can set up its toolkit for that kind of run.
  virtual void ModeChosen(RunMode /*mode*/) {}
  // Runs the platform's password-change dialog; `parentArgument` is the
  // second argument, read with StrToInt once the service is found. Returns
  // silently when the platform has no such service.
  virtual void ChangePassword(const std::string& parentArgument) = 0;
  // The application's title from now on (message boxes carry it).
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // The preview's view of window `parentWindow`.
  virtual std::unique_ptr<PreviewView> OpenPreviewWindow(uint32_t parentWindow) = 0;
  // The configuration dialog's window.
  virtual std::unique_ptr<DialogWindowView> OpenDialogWindow() = 0;
  // The saver's windows showing `program` (and programs of their own on
  // the other monitors), hidden until shown. `isMainForm` as for
  // Tmainscreen: saver mode's main windows; otherwise the test run of the
  // dialog opened before, which TEST shows. Throws Error when there is no
  // window to show the saver in.
  virtual std::unique_ptr<SaverScreensView> OpenSaverScreens(Program& program, bool isMainForm) = 0;
  // Runs the message loop until the mode's main window or the preview ends
  // it (at once when that has happened already).
  virtual void RunMessageLoop() = 0;
  // The error box "Application Error" for an error that escaped start-up.
  virtual void ShowApplicationError(const std::string& message) = 0;
  // Says that this saver or configuration run ends because another one holds
  // the single-instance guard, where the platform has a place for such a
  // word that is no box (standard error); never in a box, since a second
  // start must show nothing.
  virtual void ReportAlreadyRunning() = 0;
};

}  // namespace vesmar
