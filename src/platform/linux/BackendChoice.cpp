/*
 * Settles which window system a run uses. The option taken off the front of the arguments becomes
 * the forced choice, the socket probe tells whether a compositor is really there, and
 * ChooseBackend weighs both with the X display. Nothing is stored between the calls.
 */
#include "platform/linux/BackendChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "core/base/Errors.h"

namespace vesmar {

namespace {

std::optional<Backend> BackendNamed(const std::string& name) {
  if (name == "x11") return Backend::X11;
  if (name == "wayland") return Backend::Wayland;
  return std::nullopt;
}

}  // namespace

std::optional<Backend> TakeBackendOption(std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args[0];
  const std::string option = first.rfind("--", 0) == 0 ? first.substr(2) : first.substr(1);
  if (first.empty() || first[0] != '-' || option.rfind("backend", 0) != 0) return std::nullopt;
  std::string name;
  std::size_t used = 1;
  if (option == "backend") {
    if (args.size() < 2) throw UsageError("--backend needs a value: x11 or wayland");
    name = args[1];
    used = 2;
  } else if (option.rfind("backend=", 0) == 0) {
    // Skips the 8 characters of "backend=", so backend=x11 gives x11. An empty name is refused
    // below as unknown.
    name = option.substr(8);
  } else {
    return std::nullopt;
  }
  const std::optional<Backend> backend = BackendNamed(name);
  if (!backend) throw UsageError("unknown back end \"" + name + "\": x11 or wayland");
  // Reached only with a valid name, so a throw leaves the arguments untouched. The two-word form
  // removes 2 entries, the = form 1.
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(used));
  return backend;
}

bool CompositorListens(const char* name, const char* runtimeDir) {
  if (name == nullptr || name[0] == '\0') return false;
  std::string path = name;
  if (path[0] != '/') {
    if (runtimeDir == nullptr || runtimeDir[0] != '/') return false;
    path = std::string(runtimeDir) + "/" + path;
  }
  sockaddr_un address{};
  // The path must leave room for its terminating zero, which the copy below includes.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A socket left behind by a compositor that has gone refuses the
  // connection; the compositor sees one client come and go.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool listens =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return listens;
}

Backend ChooseBackend(std::optional<Backend> forced, const BackendCandidates& candidates,
                      bool needsXWindow) {
  // A forced back end is returned without looking at the candidates.
  if (forced) return *forced;
  if (needsXWindow && candidates.xDisplay) return Backend::X11;
  // A run that needs an X window but has no display also gets here, and gets Wayland if a
  // compositor listens.
  return candidates.compositor ? Backend::Wayland : Backend::X11;
}

// ChooseBackend prefers X11 when a display exists, so that wording fits a forced Wayland.
std::string NoXWindowMessage(const std::string& argument, bool xDisplay) {
  return argument + " draws into an X window, which a Wayland compositor does not have; " +
         (xDisplay ? std::string("run it with --backend x11.")
                   : std::string("it needs an X display (DISPLAY is not set)."));
}

}  // namespace vesmar
