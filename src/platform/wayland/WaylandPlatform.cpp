#include "platform/wayland/WaylandPlatform.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/Errors.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "platform/gtk/ConfigDialog.h"
#include "platform/gtk/DesktopServices.h"
#include "platform/gtk/Monitor.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/SettingsStore.h"
#include "platform/resources/EmbeddedResources.h"
#include "platform/wayland/GdkExits.h"
#include "platform/wayland/OutputSaver.h"

namespace vesmar {

namespace {

constexpr const char* kApplicationErrorTitle = "Application Error";

// The compositor WAYLAND_DISPLAY names, fit for a file name: its socket's
// name, characters other than letters, digits, "." and "-" made "_".
std::string CompositorTag() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string tag = name != nullptr && name[0] != '\0' ? name : "wayland-0";
  tag = tag.substr(tag.find_last_of('/') + 1);
  for (char& c : tag) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    if (!plain) c = '_';
  }
  return tag;
}

// GDK ends the process with exit code 1 when the compositor goes away,
// after a message of its own; the message is said as on X11 instead.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count,
                          gpointer data) {
  std::string domain;
  std::string message;
  for (gsize i = 0; i < count; ++i) {
    const std::string key = fields[i].key;
    if (fields[i].length >= 0 || (key != "GLIB_DOMAIN" && key != "MESSAGE")) continue;
    (key == "MESSAGE" ? message : domain) = static_cast<const char*>(fields[i].value);
  }
  if (domain == "Gdk" && IsLostCompositorMessage(message)) {
    PrintError("lost the connection to the Wayland compositor");
    return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

WaylandPlatform::WaylandPlatform() = default;
WaylandPlatform::~WaylandPlatform() { boxes_.Close(); }

GdkDisplay* WaylandPlatform::TryDisplay() {
  if (displayTried_) return display_;
  displayTried_ = true;
  gdk_set_allowed_backends("wayland");
  // The saver never draws with OpenGL (as on X11). A user's own setting wins.
  g_setenv("GDK_GL", "disable", FALSE);
  LimitDesktopServices(saverRun_);
  g_log_set_writer_func(&WriteLog, nullptr, nullptr);
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  display_ = gdk_display_get_default();
  // A dialog over the saver is a layer surface, which shows no title bar:
  // the dialogs' buttons go in their own row instead of a header bar.
  if (display_ != nullptr) {
    g_object_set(gtk_settings_get_default(), "gtk-dialogs-use-header", FALSE, nullptr);
  }
  return display_;
}

GdkDisplay* WaylandPlatform::Display() {
  if (GdkDisplay* display = TryDisplay()) return display;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  throw Error(std::string("Cannot connect to the Wayland compositor \"") +
              (name != nullptr ? name : "") + "\".");
}

ProfileStore& WaylandPlatform::Profile() {
  if (!settings_) {
    settings_ = OpenSettingsStore(
        [this](std::chrono::milliseconds time) { return WaitForSettingsLock(time); });
  }
  return *settings_;
}

FontEngine& WaylandPlatform::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<FreeTypeFontEngine>();
  return *fonts_;
}

std::vector<uint8_t> WaylandPlatform::ReadResource(int id) { return ReadEmbeddedResource(id); }

// The first output stands for the screen: Wayland marks none primary.
int WaylandPlatform::ScreenWidth() { return PrimaryMonitorArea(Display()).width; }
int WaylandPlatform::ScreenHeight() { return PrimaryMonitorArea(Display()).height; }

int WaylandPlatform::ColourDepth() {
  return gdk_visual_get_depth(
      gdk_screen_get_system_visual(gdk_display_get_default_screen(Display())));
}

void WaylandPlatform::ShowMessage(const std::string& text) {
  PrintError(text);
  boxes_.MessageBox(g_get_application_name(), text, MessageKind::Information);
}

void WaylandPlatform::ReportError(const std::string& message) { boxes_.ReportError(message); }

bool WaylandPlatform::WaitForSettingsLock(std::chrono::milliseconds time) {
  return WaitTakingNoInput(loop_, display_ != nullptr, time);
}

InstanceOutcome WaylandPlatform::AcquireInstance(const std::string& name,
                                                 std::unique_ptr<InstanceGuard>& guard) {
  // One guard per compositor: a saver of another one is another session's.
  return AcquireInstanceLock(InstanceLockPath(name + "-wayland-" + CompositorTag()), guard);
}

void WaylandPlatform::ReportAlreadyRunning() {
  PrintError("Vesmar's saver or settings dialog already runs on Wayland compositor " +
             CompositorTag() + "; this one ends.");
}

void WaylandPlatform::ChangePassword(const std::string&) {
  // The screen lockers keep the password; there is nothing to change here.
}

void WaylandPlatform::SetApplicationTitle(const std::string& title) {
  g_set_application_name(title.c_str());
}

std::unique_ptr<PreviewView> WaylandPlatform::OpenPreviewWindow(uint32_t) {
  // The program's entry never sends the preview here.
  throw Error("The preview draws into an X window, which a Wayland compositor does not have.");
}

std::unique_ptr<DialogWindowView> WaylandPlatform::OpenDialogWindow() {
  Display();
  return std::make_unique<OpenConfigDialog>(loop_, dialog_, boxes_.owner);
}

std::unique_ptr<SaverScreensView> WaylandPlatform::OpenSaverScreens(Program& program,
                                                                    bool isMainForm) {
  Display();
  auto saver = std::make_unique<OpenSaver<OutputSaver>>(boxes_.saver, loop_, program, isMainForm,
                                                        boxes_.ErrorShower());
  if (!isMainForm && dialog_ != nullptr) {
    OutputSaver& all = saver->All();
    dialog_->SetSaverWindow(all.First().Window(), [&all] { all.Show(); });
  }
  return saver;
}

void WaylandPlatform::RunMessageLoop() {
  loop_.Run();
  boxes_.Close();
}

void WaylandPlatform::ShowApplicationError(const std::string& message) {
  PrintError(message);
  boxes_.MessageBox(kApplicationErrorTitle, message, MessageKind::Error);
}

}  // namespace vesmar
