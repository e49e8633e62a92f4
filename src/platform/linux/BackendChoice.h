// Which window system a run of the program uses: a Wayland compositor where
// WAYLAND_DISPLAY names one that takes connections, else X11; a leading
// "--backend x11|wayland" decides for a session that has both. The modes
// that draw into an X window (/P, --root, --window-id) take X11 whenever
// there is an X display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesmar {

enum class Backend { X11, Wayland };

// Takes "--backend NAME" or "--backend=NAME" (one dash will do) off the
// front of `args`: the back end it names, or empty when it is not there.
// Throws UsageError for a missing or unknown name.
std::optional<Backend> TakeBackendOption(std::vector<std::string>& args);

// Whether a Wayland compositor takes connections at `name`, as WAYLAND_DISPLAY
// gives it: an absolute socket path, or a socket name in `runtimeDir`.
bool CompositorListens(const char* name, const char* runtimeDir);

// What the run has to choose from.
struct BackendCandidates {
  bool compositor = false;  // a live Wayland compositor
  bool xDisplay = false;    // DISPLAY is set
};

// The back end of a run: `forced` when given; X11 for a run that draws into
// an X window (`needsXWindow`) where there is an X display; else Wayland
// where a compositor listens, and X11 otherwise.
Backend ChooseBackend(std::optional<Backend> forced, const BackendCandidates& candidates,
                      bool needsXWindow);

// Why a run that draws into an X window (named by `argument`, as typed)
// cannot run on Wayland: the message, for standard error and exit code 1.
std::string NoXWindowMessage(const std::string& argument, bool xDisplay);

}  // namespace vesmar
