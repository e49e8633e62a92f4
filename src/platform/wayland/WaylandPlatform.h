// The Wayland platform: GTK 3 on GDK's Wayland back end for the saver's
// windows (layer-shell surfaces, or full-screen toplevels where the
// compositor has no layer shell) and the dialogs, one GLib main loop for
// the whole run, which SIGTERM, SIGHUP and SIGINT end in every state. The
// saver and the settings dialog run here; the preview draws into an X
// window, which Wayland has none of (the program's entry sends it to X11,
// or ends).
//
// The compositor is connected to at the first service that needs it; one
// that cannot be reached is an error that ends start-up with the message on
// standard error and exit code 1. A compositor lost later ends the program
// with exit code 1 (GDK's own rule).
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/app/Startup.h"
#include "core/base/OnceReporter.h"
#include "host/FontEngine.h"
#include "host/ProfileStore.h"
#include "platform/gtk/Dialogs.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/linux/BoxHost.h"
#include "platform/linux/GlibLoop.h"

namespace vesmar {

class ConfigDialog;
class OutputSaver;

class WaylandPlatform : public AppPlatform {
 public:
  WaylandPlatform();
  ~WaylandPlatform() override;
  WaylandPlatform(const WaylandPlatform&) = delete;
  WaylandPlatform& operator=(const WaylandPlatform&) = delete;

  // Connects to the compositor (once). Throws Error when it cannot.
  GdkDisplay* Display();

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
  void ModeChosen(RunMode mode) override { saverRun_ = mode != rmConfigure; }
  void ChangePassword(const std::string& parentArgument) override;
  void SetApplicationTitle(const std::string& title) override;
  std::unique_ptr<PreviewView> OpenPreviewWindow(uint32_t parentWindow) override;
  std::unique_ptr<DialogWindowView> OpenDialogWindow() override;
  std::unique_ptr<SaverScreensView> OpenSaverScreens(Program& program, bool isMainForm) override;
  void RunMessageLoop() override;
  void ShowApplicationError(const std::string& message) override;
  void ReportAlreadyRunning() override;

  // The signal (SIGTERM, SIGHUP, SIGINT) that ended the run, or 0.
  int QuitSignal() const { return loop_.QuitSignal(); }

 private:
  GdkDisplay* TryDisplay();
  bool WaitForSettingsLock(std::chrono::milliseconds time);

  MainLoop loop_;
  GtkToolkit dialogs_;
  BoxHost boxes_{loop_, [this] { return TryDisplay() != nullptr ? &dialogs_ : nullptr; }};
  bool saverRun_ = false;
  bool displayTried_ = false;
  GdkDisplay* display_ = nullptr;
  std::unique_ptr<ProfileStore> settings_;
  std::unique_ptr<FontEngine> fonts_;
  // The configuration dialog while it is open: TEST shows the saver's
  // windows opened after it; and its window once it shows, the owner of
  // message boxes when the saver does not show.
  ConfigDialog* dialog_ = nullptr;
};

}  // namespace vesmar
