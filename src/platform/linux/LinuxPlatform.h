// The Linux platform on X11: the saver draws with plain Xlib on a connection
// of its own (XConnection.h), into its own windows on every monitor and into
// other programs' windows (a screen locker's, a settings program's preview
// box); GTK 3 is loaded (ToolkitModule.h) and started only for a dialog (the
// configuration dialog, the save dialog, a message box); one GLib main loop
// serves both for the whole run, which SIGTERM and SIGINT end in every
// state. In a screen locker's window no dialog ever shows; the preview
// starts GTK only for an error box, once its window has closed.
//
// The display is opened at the first service that needs it, so that the
// modes that need none (the password change, which has nothing to do here)
// run without one; a display that cannot be opened is an error that ends
// start-up with the message on standard error and exit code 1.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/Startup.h"
#include "core/base/OnceReporter.h"
#include "core/settings/SettingsOverrides.h"
#include "host/FontEngine.h"
#include "host/ProfileStore.h"
#include "platform/linux/BoxHost.h"
#include "platform/linux/ErrorBoxes.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/HostedSaver.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

class SaverScreens;
class ToolkitModule;

class LinuxPlatform : public AppPlatform {
 public:
  LinuxPlatform();
  ~LinuxPlatform() override;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  // GTK, loaded and started on the display (once); throws Error when there
  // is no display.
  Toolkit& StartedToolkit();
  // The same, or null when there is no display or no toolkit.
  Toolkit* TryToolkit();

  // Host
  ProfileStore& Profile() override;
  FontEngine& Fonts() override;
  std::vector<uint8_t> ReadResource(int id) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  int ColourDepth() override;
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& message) override;
  PasswordService* Passwords() override { return nullptr; }
  InstanceOutcome AcquireInstance(const std::string& name,
                                  std::unique_ptr<InstanceGuard>& guard) override;

  // AppPlatform
  // Every mode but the configuration is a saver run, which starts no helper
  // process of the desktop (DesktopServices.h).
  void ModeChosen(RunMode mode) override { saverRun_ = mode != rmConfigure; }
  void ChangePassword(const std::string& parentArgument) override;
  void SetApplicationTitle(const std::string& title) override;
  std::unique_ptr<PreviewView> OpenPreviewWindow(uint32_t parentWindow) override;
  std::unique_ptr<DialogWindowView> OpenDialogWindow() override;
  std::unique_ptr<SaverScreensView> OpenSaverScreens(Program& program, bool isMainForm) override;
  void RunMessageLoop() override;
  void ShowApplicationError(const std::string& message) override;
  // On standard error only.
  void ReportAlreadyRunning() override;

  // From now on the saver runs in the screen locker's window that `locker`
  // names (--root, --window-id), with the settings it sets in front of the
  // file's, and no message box is ever shown: behind the locker nobody could
  // answer it. Called before the settings are first read.
  void UseLockerWindow(const HostedArguments& locker) { locker_ = locker; }

  // The signal (SIGTERM, SIGHUP, SIGINT) that ended the run, or 0.
  int QuitSignal() const { return loop_.QuitSignal(); }

 private:
  // The toolkit to open a box with, started; null where no box can show: behind a locker, while the
  // preview's window is open (a settings program's box is no place for it), once the run has ended
  // (no modal runs then), or without a display.
  Toolkit* BoxToolkit();
  // The saver's own connection, opened once; throws Error when there is no
  // display.
  XConnection& OwnConnection();
  // The primary monitor's place, which stands for the screen.
  Rect ScreenArea();
  // How a save waits for the settings lock that another process holds.
  bool WaitForSettingsLock(std::chrono::milliseconds time);

  MainLoop loop_;
  BoxHost boxes_{loop_, [this] { return BoxToolkit(); }};
  bool saverRun_ = false;
  bool toolkitTried_ = false;
  std::unique_ptr<ToolkitModule> module_;
  // Why the module could not be loaded, and whether that was said.
  std::string toolkitError_;
  bool toolkitErrorSaid_ = false;
  Toolkit* toolkit_ = nullptr;
  std::unique_ptr<ProfileStore> settingsFile_;
  // The file under the command line's settings (none outside a locker).
  std::unique_ptr<SettingsOverrides> profile_;
  std::unique_ptr<FontEngine> fonts_;
  std::optional<HostedArguments> locker_;
  std::unique_ptr<OwnXConnection> ownConnection_;
  // Whether the preview's window is open on that connection.
  bool previewOpen_ = false;
};

}  // namespace vesmar
