/*
 * Loads the GTK dialogs from a shared library at run time. The constructor searches the program's
 * own folder, then its VESMAR_MODULE_DIR subfolder, and throws Error if neither yields the module
 * or its toolkit entry. The other methods work through the handle and toolkit it leaves.
 */
#include "platform/linux/ToolkitModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "core/base/Errors.h"

namespace vesmar {

namespace {

constexpr const char* kModuleName = "vesmar-gtk.so";

// The folder of the running program.
std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the returned length alone bounds the path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

}  // namespace

ToolkitModule::ToolkitModule() : handle_(nullptr) {
  std::string tried;
  const std::string program = ProgramFolder();
  if (program.empty()) throw Error("Cannot find the program's own folder.");
  for (const std::string& folder : {program, program + "/" + VESMAR_MODULE_DIR}) {
    path_ = folder + "/" + kModuleName;
    // RTLD_NOW makes an unresolved function fail here, where the next folder can still be tried,
    // not at a later call.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) break;
    const char* why = dlerror();
    // Each failure overwrites the last, so the exception reports only the second folder's.
    tried = why != nullptr ? why : path_;
  }
  if (handle_ == nullptr) throw Error("Cannot load the dialogs' toolkit: " + tried);
  toolkit_.reset(reinterpret_cast<ToolkitEntry>(Entry(kToolkitEntry))());
}

// The module stays: GTK's libraries must not be unloaded.
ToolkitModule::~ToolkitModule() = default;

void* ToolkitModule::Entry(const char* name) {
  void* entry = dlsym(handle_, name);
  if (entry == nullptr) throw Error("The toolkit " + path_ + " has no " + name + ".");
  return entry;
}

Toolkit& ToolkitModule::Dialogs() { return *toolkit_; }

// Looks the entry up on each call and throws Error when the module lacks it.
int ToolkitModule::RunOnWayland(const std::vector<std::string>& args, int& signal) {
  return reinterpret_cast<WaylandEntry>(Entry(kWaylandEntry))(&args, &signal);
}

}  // namespace vesmar
