// The GTK module that vesmar loads (platform/linux/ToolkitModule.h): the
// toolkit of the dialogs, and the whole program on a Wayland compositor,
// which runs on GTK throughout.
#include <string>
#include <vector>

#include "core/app/Startup.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/linux/ToolkitModule.h"
#include "platform/wayland/WaylandPlatform.h"

extern "C" {

__attribute__((visibility("default"))) vesmar::Toolkit* vesmar_toolkit() {
  return new vesmar::GtkToolkit();
}

__attribute__((visibility("default"))) int vesmar_run_on_wayland(
    const std::vector<std::string>* args, int* signal) {
  vesmar::WaylandPlatform platform;
  const int code = vesmar::RunVesmar(*args, platform);
  *signal = platform.QuitSignal();
  return code;
}

}  // extern "C"
