#include "platform/win32/Win32Platform.h"

#include <cstdint>

#include "core/app/DialogRun.h"
#include "core/app/Preview.h"
#include "core/app/SaverMonitors.h"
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
  std::string name(path, n < MAX_PATH ? n : 0);
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

Win32Platform::Win32Platform() : title_(ProgramName()) {}
Win32Platform::~Win32Platform() = default;

FontEngine& Win32Platform::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<GdiFontEngine>();
  return *fonts_;
}

std::vector<uint8_t> Win32Platform::ReadResource(int id) { return ReadModuleResource(id); }

int Win32Platform::ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }

int Win32Platform::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

int Win32Platform::ColourDepth() {
  const WindowDc desktop(::GetDesktopWindow(), WindowDc::WholeWindow);
  return ::GetDeviceCaps(desktop.Get(), BITSPIXEL);
}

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

int Win32Platform::RunPreview(Program& program, uint32_t parentWindow) {
  PreviewWindow view(*this, reinterpret_cast<HWND>(static_cast<uintptr_t>(parentWindow)));
  Preview preview(program, view);
  return preview.Run();
}

int Win32Platform::RunSaver(Program& program) {
  title_ = ApplicationTitle;
  SaverWindow view(*this, &passwords_, &Errors(), SaverWindowRole::First);
  SaverWindows others(*this, &passwords_, &Errors());
  SaverMonitors monitors(program, view, others, /*isMainForm=*/true);
  view.Attach(monitors);
  others.Attach(monitors);
  owner_ = view.Handle();
  view.Show();
  RunMessageLoop();
  owner_ = nullptr;
  return 0;
}

int Win32Platform::RunConfigure(Program& program) {
  // The dialog first, the main window; then the saver window, hidden until
  // TEST shows it.
  ConfigDialog dialogWindow(*this);
  DialogRun dialog(program, dialogWindow);
  dialogWindow.Attach(dialog);
  SaverWindow saverWindow(*this, &passwords_, &Errors(), SaverWindowRole::First);
  SaverWindows others(*this, &passwords_, &Errors());
  SaverMonitors monitors(program, saverWindow, others, /*isMainForm=*/false);
  saverWindow.Attach(monitors);
  others.Attach(monitors);
  dialogWindow.SetSaverWindow(saverWindow);
  owner_ = dialogWindow.Handle();
  dialogWindow.Show();
  RunMessageLoop(dialogWindow.Handle());
  owner_ = nullptr;
  return 0;
}

void Win32Platform::ShowApplicationError(const std::string& message) {
  MessageBox(kApplicationErrorTitle, message, MB_ICONERROR);
}

}  // namespace vesmar::win32
