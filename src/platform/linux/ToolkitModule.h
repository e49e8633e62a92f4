// The GTK module (vesmar-gtk.so): the toolkit's dialogs, and the Wayland
// back end, which runs on GTK throughout. It is looked for beside the
// program first (a build tree), then where the install put it, from the
// program's folder (so an installed tree may move). Once loaded it stays:
// GTK cannot be unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/Toolkit.h"

namespace vesmar {

// What the module offers, under these C names.
extern "C" {
using ToolkitEntry = Toolkit* (*)();
using WaylandEntry = int (*)(const std::vector<std::string>* args, int* signal);
}
inline constexpr const char* kToolkitEntry = "vesmar_toolkit";
inline constexpr const char* kWaylandEntry = "vesmar_run_on_wayland";

class ToolkitModule {
 public:
  // Loads the module; throws Error, naming it, when it cannot.
  ToolkitModule();
  ~ToolkitModule();
  ToolkitModule(const ToolkitModule&) = delete;
  ToolkitModule& operator=(const ToolkitModule&) = delete;

  Toolkit& Dialogs();
  // The whole program on a Wayland compositor: its exit code, and the signal
  // that ended it (or 0) in `signal`.
  int RunOnWayland(const std::vector<std::string>& args, int& signal);

 private:
  void* Entry(const char* name);

  void* handle_;
  std::string path_;
  std::unique_ptr<Toolkit> toolkit_;
};

}  // namespace vesmar
