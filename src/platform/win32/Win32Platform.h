// The Windows platform: the real services behind the platform interface
// (the named semaphore, the desktop's colour depth, the profile functions on
// "control.ini", the screen-saver password of the registry and PASSWORD.CPL,
// MPR.DLL's password change, message boxes, GDI text, the program's RCDATA
// resources) and the views of each run mode, with one message loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/app/Startup.h"
#include "platform/win32/ErrorBox.h"
#include "platform/win32/ProfileFunctions.h"
#include "platform/win32/ScreenSaverPasswords.h"

namespace vesmar::win32 {

class ConfigDialog;

class Win32Platform : public AppPlatform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Host
  ProfileStore& Profile() override { return profile_; }
  FontEngine& Fonts() override;
  std::vector<uint8_t> ReadResource(int id) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  int ColourDepth() override;
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& message) override;
  PasswordService* Passwords() override { return &passwords_; }
  InstanceOutcome AcquireInstance(const std::string& name,
                                  std::unique_ptr<InstanceGuard>& guard) override;

  // AppPlatform
  void ChangePassword(const std::string& parentArgument) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::unique_ptr<PreviewView> OpenPreviewWindow(uint32_t parentWindow) override;
  std::unique_ptr<DialogWindowView> OpenDialogWindow() override;
  std::unique_ptr<SaverScreensView> OpenSaverScreens(Program& program, bool isMainForm) override;
  void RunMessageLoop() override;
  void ShowApplicationError(const std::string& message) override;
  // A screen saver has no console: a second start ends in silence.
  void ReportAlreadyRunning() override {}

 private:
  void MessageBox(const std::string& title, const std::string& text, unsigned icon);
  ErrorBox& Errors();

  ProfileFunctions profile_;
  ScreenSaverPasswords passwords_;
  std::unique_ptr<FontEngine> fonts_;
  // The application's title: the program's name until saver mode sets it.
  std::string title_;
  // The window that owns message boxes: the saver window while it runs, the
  // dialog's once it shows.
  HWND owner_ = nullptr;
  // The configuration dialog while it is open: TEST shows the saver's
  // windows opened after it.
  ConfigDialog* dialog_ = nullptr;
  // Made at the first error, as the windows are.
  std::unique_ptr<ErrorBox> errors_;
};

}  // namespace vesmar::win32
