#include "platform/win32/Win32Platform.h"

#include <cstdint>

#include "core/app/Preview.h"
#include "core/app/SaverMonitors.h"
#include "host/ConfigDialogView.h"
#include "platform/win32/ConfigDialog.h"
#include "platform/win32/GdiFontEngine.h"
#include "platform/win32/Handles.h"
#include "platform/win32/InstanceSemaphore.h"
#include "platform/win32/MessageLoop.h"
#include "platform/win32/ModuleResources.h"
#include "platform/win32/PasswordChange.h"
#include "platform/win32/PreviewWindow.h"
#include "platform/win32/SaverWindow.h"

namespace vesmar::win32 {

namespace {

constexpr const char* kApplicationErrorTitle = "Application Error";

// The program's file name without folder and extension, the title an
// application has until it sets one.
std::string ProgramName() {
  char path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A count of MAX_PATH means that the path was cut, and 0 that the call failed; both give an
  // empty name.
  std::string name(path, n < MAX_PATH ? n : 0);
  // The folder goes first, so that a dot in a folder name is not taken for the start of the
  // extension: "C:\a.b\saver.scr" becomes "saver.scr", then "saver".
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  // A dot in first place is kept, since cutting there would leave nothing.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The dialog of the configure mode, known to the platform while it is open;
// its window owns the message boxes once it shows.
class MainDialog : public ConfigDialog {
 public:
  MainDialog(Host& host, ConfigDialog*& open, HWND& owner)
      : ConfigDialog(host), open_(open), owner_(owner) {
    open_ = this;
  }
  ~MainDialog() override {
    open_ = nullptr;
    owner_ = nullptr;
  }
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  void Show() override {
    owner_ = Handle();
    ConfigDialog::Show();
  }

 private:
  ConfigDialog*& open_;
  HWND& owner_;
};

// The saver on every monitor: the first window, which covers the primary
// monitor and holds the focus, and one window of its own on every other.
// Saver mode's first window owns the message boxes while it is open.
class Screens : public SaverScreensView {
 public:
  Screens(Host& host, ScreenSaverPasswords& passwords, ErrorBox& errors, Program& program,
          bool isMainForm, HWND& owner)
      : first_(host, &passwords, &errors, SaverWindowRole::First),
        others_(host, &passwords, &errors),
        monitors_(program, first_, others_, isMainForm),
        owner_(isMainForm ? &owner : nullptr) {
    first_.Attach(monitors_);
    others_.Attach(monitors_);
    if (owner_ != nullptr) *owner_ = first_.Handle();
  }
  ~Screens() override {
    if (owner_ != nullptr) *owner_ = nullptr;
  }
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  SaverWindow& First() { return first_; }
  void Show() override { first_.Show(); }

 private:
  SaverWindow first_;
  SaverWindows others_;
  SaverMonitors monitors_;
  HWND* owner_;
};

}  // namespace

Win32Platform::Win32Platform() : title_(ProgramName()) {}
Win32Platform::~Win32Platform() = default;

FontEngine& Win32Platform::Fonts() {
  // Made on first use and kept for the life of the platform, so the reference returned stays valid
  // that long.
  if (!fonts_) fonts_ = std::make_unique<GdiFontEngine>();
  return *fonts_;
}

std::vector<uint8_t> Win32Platform::ReadResource(int id) { return ReadModuleResource(id); }

int Win32Platform::ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }

int Win32Platform::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

int Win32Platform::ColourDepth() {
  // The depth is that of the desktop window's device context, in bits per pixel.
  const WindowDc desktop(::GetDesktopWindow(), WindowDc::WholeWindow);
  return ::GetDeviceCaps(desktop.Get(), BITSPIXEL);
}

// `icon` is an MB_ICON flag, or 0 for a box without an icon.
void Win32Platform::MessageBox(const std::string& title, const std::string& text, unsigned icon) {
  ::MessageBoxA(owner_, text.c_str(), title.c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

void Win32Platform::ShowMessage(const std::string& text) { MessageBox(title_, text, 0); }

ErrorBox& Win32Platform::Errors() {
  if (!errors_) {
    errors_ = std::make_unique<ErrorBox>(
        *this, [this](const std::string& message) { MessageBox(title_, message, MB_ICONERROR); });
  }
  return *errors_;
}

void Win32Platform::ReportError(const std::string& message) { Errors().Report(message); }

InstanceOutcome Win32Platform::AcquireInstance(const std::string& name,
                                               std::unique_ptr<InstanceGuard>& guard) {
  return AcquireInstanceSemaphore(name, guard);
}

void Win32Platform::ChangePassword(const std::string& parentArgument) {
  ChangeScreenSaverPassword(parentArgument);
}

std::unique_ptr<PreviewView> Win32Platform::OpenPreviewWindow(uint32_t parentWindow) {
  return std::make_unique<PreviewWindow>(
      *this, reinterpret_cast<HWND>(static_cast<uintptr_t>(parentWindow)));
}

std::unique_ptr<DialogWindowView> Win32Platform::OpenDialogWindow() {
  return std::make_unique<MainDialog>(*this, dialog_, owner_);
}

std::unique_ptr<SaverScreensView> Win32Platform::OpenSaverScreens(Program& program,
                                                                  bool isMainForm) {
  auto screens =
      std::make_unique<Screens>(*this, passwords_, Errors(), program, isMainForm, owner_);
  if (!isMainForm && dialog_ != nullptr) dialog_->SetSaverWindow(screens->First());
  return screens;
}

void Win32Platform::RunMessageLoop() {
  // The dialog's keys (Tab, Enter, Escape) go through its dialog handling.
  win32::RunMessageLoop(dialog_ != nullptr ? dialog_->Handle() : nullptr);
}

void Win32Platform::ShowApplicationError(const std::string& message) {
  MessageBox(kApplicationErrorTitle, message, MB_ICONERROR);
}

}  // namespace vesmar::win32
