// The program's entry: turns the command line into a run mode, keeps a second
// saver or configuration run from starting, refuses screens of 256 colours or fewer,
// creates the shared objects, loads the settings and runs the mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Preview.h"
#include "core/app/RunModes.h"
#include "core/render/Program.h"
#include "host/Host.h"

namespace vesmar {

class DialogWindowView;

inline constexpr const char* InstanceName = "VesmarSemaphore";
inline constexpr const char* LowColourMessage =
    "Your screen is set at 256 colours (or less).\r\nThis saver only works at hi- or true-color.";
inline constexpr const char* ApplicationTitle = "Vesmar";

// The mode chosen by the first argument, already upper-cased.
RunMode ClassifyArgument(std::string_view firstArgument);

// What start-up needs of the platform beyond the Host services: the views of
// each run mode and the message loop (RunModes.h says how the core uses
// them).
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

struct StartupOptions {
  // Seeds the generator instead of the clock (reproducible runs).
  std::optional<uint32_t> seed;
  // The saver runs in a window that a screen locker owns: saver mode
  // whatever the arguments say, and no single-instance guard, since the
  // locker itself starts one saver per window and stops them.
  bool lockerWindow = false;
};

// The start-up that every run of the program shares: seeds the generator
// (with `seed`, else from the clock), makes the shared objects and loads the
// settings.
void StartProgram(Program& program, std::optional<uint32_t> seed);

// The whole run; returns the process exit code (0, or 1 after an error that
// escaped start-up).
int RunVesmar(const std::vector<std::string>& args, AppPlatform& platform,
              const StartupOptions& options = {});

}  // namespace vesmar
