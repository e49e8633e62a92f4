/*
 * Supplies the program's services on Linux and picks the view for each run mode. Settings, fonts,
 * the X connection and the toolkit are created on first use and then kept. The saver's windows use
 * the platform's own X connection, while the toolkit is loaded only when dialogs are wanted and
 * may be absent, in which case messages still reach standard error. The views share one main loop,
 * and boxes_ holds the open boxes, which are closed when that loop ends.
 */
#include "platform/linux/LinuxPlatform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/app/Preview.h"
#include "core/app/SaverRun.h"
#include "core/base/Errors.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "platform/linux/DisplayServer.h"
#include "platform/linux/PreviewWindow.h"
#include "platform/linux/SaverScreens.h"
#include "platform/linux/ToolkitModule.h"
#include "platform/linux/XMonitors.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/SettingsStore.h"
#include "platform/resources/EmbeddedResources.h"

namespace vesmar {

namespace {

constexpr const char* kApplicationErrorTitle = "Application Error";

// The saver in a screen locker's window.
class LockerWindow : public SaverScreensView {
 public:
  LockerWindow(XConnection& connection, unsigned long window, MainLoop& loop, Program& program)
      : view_(connection, window, loop) {
    // Checked before a run is built, so an id that names no window fails with a clear message.
    if (!view_.Exists()) throw Error("There is no window " + std::to_string(window) + ".");
    run_ = std::make_unique<SaverRun>(program, view_);
  }

  void Show() override { view_.Start(*run_); }

 private:
  // The order matters: run_ is built on view_, and, declared after it, is destroyed before it.
  HostedSaverView view_;
  std::unique_ptr<SaverRun> run_;
};

// The preview's window, known to the platform while it is open.
class OpenPreview : public PreviewWindow {
 public:
  OpenPreview(bool& open, XConnection& connection, unsigned long window, MainLoop& loop)
      : PreviewWindow(connection, window, loop), open_(open) {
    // Set in the body, after the base class is built: if that throws, the flag stays false, as no
    // destructor would clear it.
    open_ = true;
  }
  ~OpenPreview() override { open_ = false; }
  OpenPreview(const OpenPreview&) = delete;
  OpenPreview& operator=(const OpenPreview&) = delete;

 private:
  bool& open_;
};

}  // namespace

LinuxPlatform::LinuxPlatform() = default;
// Boxes close here, before the members are destroyed, while the toolkit that shows them is still
// loaded.
LinuxPlatform::~LinuxPlatform() { boxes_.Close(); }

Toolkit* LinuxPlatform::TryToolkit() {
  if (toolkitTried_) return toolkit_;
  // Set before the attempt, so a failure is remembered too: later calls return null without trying
  // again.
  toolkitTried_ = true;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return nullptr;  // GTK would only warn
  try {
    module_ = std::make_unique<ToolkitModule>();
  } catch (const Error& e) {
    // The text is kept for StartedToolkit, which throws it, and for BoxToolkit, which prints it.
    toolkitError_ = e.what();
    return nullptr;
  }
  // A failed start leaves toolkitError_ empty, and so StartedToolkit blames the display and not
  // the module.
  if (!module_->Dialogs().StartOnX(saverRun_)) return nullptr;
  toolkit_ = &module_->Dialogs();
  // A display that goes away ends every mode with a plain message.
  EndOnLostDisplay();
  // GDK took Xlib's error handler; the saver's own connection still needs
  // it for its windows, and hands GDK's errors on.
  if (ownConnection_) ownConnection_->TakeErrorHandlerBack();
  return toolkit_;
}

Toolkit& LinuxPlatform::StartedToolkit() {
  if (Toolkit* toolkit = TryToolkit()) return *toolkit;
  // The causes are told apart in this order: the module did not load, DISPLAY is unset or empty,
  // or the display did not open.
  if (!toolkitError_.empty()) throw Error(toolkitError_);
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    throw Error("No X display to run on: DISPLAY is not set.");
  }
  throw Error(std::string("Cannot open the X display \"") + name + "\".");
}

ProfileStore& LinuxPlatform::Profile() {
  if (!profile_) {
    settingsFile_ = OpenSettingsStore(
        [this](std::chrono::milliseconds time) { return WaitForSettingsLock(time); });
    // The overrides wrap the stored settings, so the store is opened first. A locker's settings
    // are applied just this once, so locker_ must be set before the first call.
    profile_ = std::make_unique<SettingsOverrides>(*settingsFile_);
    if (locker_) profile_->Apply(locker_->settings);
  }
  return *profile_;
}

FontEngine& LinuxPlatform::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<FreeTypeFontEngine>();
  return *fonts_;
}

std::vector<uint8_t> LinuxPlatform::ReadResource(int id) { return ReadEmbeddedResource(id); }

XConnection& LinuxPlatform::OwnConnection() {
  if (!ownConnection_) ownConnection_ = std::make_unique<OwnXConnection>();
  return *ownConnection_;
}

// Asked anew at each call, not kept, so width and height come from separate queries.
Rect LinuxPlatform::ScreenArea() { return PrimaryMonitorRect(OwnConnection().X()); }

int LinuxPlatform::ScreenWidth() { return ScreenArea().Width(); }

int LinuxPlatform::ScreenHeight() { return ScreenArea().Height(); }

int LinuxPlatform::ColourDepth() {
  ::Display* x = OwnConnection().X();
  return DefaultDepth(x, DefaultScreen(x));
}

Toolkit* LinuxPlatform::BoxToolkit() {
  // In a locker's window, during a preview or while the program is ending there is no box. This is
  // tested before TryToolkit, so those cases do not load the toolkit.
  if (locker_ || previewOpen_ || loop_.QuitRequested()) return nullptr;
  Toolkit* toolkit = TryToolkit();
  // Said once: the box, or the save dialog, that it cannot show.
  if (toolkit == nullptr && !toolkitError_.empty() && !toolkitErrorSaid_) {
    toolkitErrorSaid_ = true;
    PrintError(toolkitError_);
  }
  return toolkit;
}

void LinuxPlatform::ShowMessage(const std::string& text) {
  // Printed first, so the text gets out even when no box can be shown.
  PrintError(text);
  boxes_.MessageBox(g_get_application_name(), text, MessageKind::Information);
}

void LinuxPlatform::ReportError(const std::string& message) { boxes_.ReportError(message); }

bool LinuxPlatform::WaitForSettingsLock(std::chrono::milliseconds time) {
  // With a toolkit running, its dialogs must stay alive during the wait, so the toolkit does the
  // waiting.
  if (toolkit_ != nullptr) return toolkit_->WaitTakingNoInput(loop_, time);
  if (loop_.QuitRequested()) return false;
  // The plain sleep handles no events; a signal watched by the main loop is noticed only when the
  // loop runs again. False from this function means the program is ending.
  std::this_thread::sleep_for(time);
  return true;
}

InstanceOutcome LinuxPlatform::AcquireInstance(const std::string& name,
                                               std::unique_ptr<InstanceGuard>& guard) {
  // One guard per X server: a saver on another display is another session's.
  const char* display = std::getenv("DISPLAY");
  const std::string server = ServerTag(display != nullptr ? display : "");
  // DISPLAY ":0" and ":0.1" both give the lock name NAME-0, so two screens of one server share a
  // guard. Without a display the bare name is used.
  return AcquireInstanceLock(InstanceLockPath(server.empty() ? name : name + "-" + server), guard);
}

void LinuxPlatform::ReportAlreadyRunning() {
  const char* display = std::getenv("DISPLAY");
  const std::string where =
      display != nullptr && display[0] != '\0' ? std::string(" on display ") + display : "";
  PrintError("Vesmar's saver or settings dialog already runs" + where + "; this one ends.");
}

void LinuxPlatform::ChangePassword(const std::string&) {
  // The screen lockers keep the password; there is nothing to change here.
}

void LinuxPlatform::SetApplicationTitle(const std::string& title) {
  // ShowMessage reads this name back as the title of its boxes.
  g_set_application_name(title.c_str());
}

std::unique_ptr<PreviewView> LinuxPlatform::OpenPreviewWindow(uint32_t parentWindow) {
  // While this window lives, previewOpen_ makes BoxToolkit return null.
  return std::make_unique<OpenPreview>(previewOpen_, OwnConnection(), parentWindow, loop_);
}

std::unique_ptr<SaverScreensView> LinuxPlatform::OpenSaverScreens(Program& program,
                                                                  bool isMainForm) {
  if (locker_) {
    XConnection& connection = OwnConnection();
    // The environment is read here, when the window is opened, and the root window is the
    // fallback.
    const unsigned long window = ResolveHostedWindow(*locker_, std::getenv("XSCREENSAVER_WINDOW"),
                                                     DefaultRootWindow(connection.X()));
    return std::make_unique<LockerWindow>(connection, window, loop_, program);
  }
  auto screens = std::make_unique<OpenSaver<SaverScreens>>(
      boxes_.saver, loop_, OwnConnection(), program, isMainForm, boxes_.ErrorShower(),
      [this] { return BoxToolkit(); });
  // A saver that is not the main form is a test run. It tests toolkit_ directly, so a toolkit is
  // used if started but not loaded for this.
  if (!isMainForm && toolkit_ != nullptr) {
    SaverScreens& all = screens->All();
    // Both callbacks hold a reference into the screens object, so they may be called only while it
    // lives. Returning the unique_ptr does not move that object.
    toolkit_->SetTestRun([&all] { all.Show(); },
                         [&all](std::function<void()> hidden) { all.OnHidden(std::move(hidden)); });
  }
  return screens;
}

void LinuxPlatform::RunMessageLoop() {
  loop_.Run();
  // A box still up or pending when the loop ends would get no more events, so it is closed here.
  boxes_.Close();
}

void LinuxPlatform::ShowApplicationError(const std::string& message) {
  // As in ShowMessage, printing comes first, since the box may not appear.
  PrintError(message);
  boxes_.MessageBox(kApplicationErrorTitle, message, MessageKind::Error);
}

}  // namespace vesmar
