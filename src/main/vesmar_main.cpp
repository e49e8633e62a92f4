// The Linux program: the Windows screen-saver arguments (/S, /C, /P N, /A)
// go to the core's start-up; XScreenSaver's and XSecureLock's options
// (--root, --window-id N) in first place run the saver in the locker's
// window, with the settings options after them in front of the settings
// file; --help and --version answer before anything else. The run goes to
// the Wayland back end where a compositor listens at WAYLAND_DISPLAY, else
// to X11; "--backend x11|wayland" before the arguments decides instead.
//
// A run that SIGTERM or SIGINT ended cleans up and then ends by that signal,
// so that the locker that sent it sees the saver stopped, not failed.
#include <glib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <cstdlib>

#include "core/app/Startup.h"
#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/base/Strings.h"
#include "core/settings/SettingsOptions.h"
#include "platform/linux/BackendChoice.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/HostedSaver.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ToolkitModule.h"

namespace {

std::string Usage() {
  return std::string(
             "Usage: vesmar [--backend x11|wayland] [/S | /C | /P N | /A N]\n"
             "       vesmar --root | --window-id N  [OPTIONS]\n"
             "A tile-mosaic screen saver.\n"
             "\n"
             "On a Wayland compositor (WAYLAND_DISPLAY) the saver and the settings run\n"
             "there, else on the X display (DISPLAY). --backend, before the arguments,\n"
             "chooses for a session that has both; /P, --root and --window-id draw into\n"
             "an X window, and take the X display whenever there is one.\n"
             "\n"
             "Screen-saver arguments (in either case, with - or / or the letter alone):\n"
             "  /S             the saver, full screen on every monitor, each with a mosaic\n"
             "                 of its own (also any argument not listed here)\n"
             "  /C, or none    the settings dialog\n"
             "  /P N           the preview, drawn into the X window with decimal id N\n"
             "  /A N           change the password (nothing to do: the locker keeps it)\n"
             "\n"
             "Screen lockers' options, as the first argument:\n"
             "  --root         draw into the window named by XSCREENSAVER_WINDOW, or into\n"
             "                 the root window when it is not set\n"
             "  --window-id N  draw into window N (decimal, or hexadecimal with 0x); wins\n"
             "                 over --root and XSCREENSAVER_WINDOW\n"
             "\n"
             "After either of them, these OPTIONS set a setting for this run only (the\n"
             "settings file is left as it is); one dash or \"--name=VALUE\" will do too:\n") +
         vesmar::SettingsOptionsHelp(17) +
         "                 (in the order the settings file sets, fixed or random)\n"
         "\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "The settings are read from $XDG_CONFIG_HOME/vesmar/control.ini\n"
         "(~/.config/vesmar/control.ini by default).\n"
         "\n"
         "Exit status: 0 done, or ended by the locker; 1 an error (no display, no such\n"
         "window, no X window to draw into on Wayland); 2 a bad command line.\n";
}

// A command line that cannot be run: said on standard error, exit code 2.
int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "vesmar: %s\nTry 'vesmar --help' for more.\n", message.c_str());
  return 2;
}

// Whether the run draws into an X window: the preview and the lockers' runs.
bool NeedsXWindow(const std::vector<std::string>& args) {
  return vesmar::IsHostedCommandLine(args) ||
         (!args.empty() &&
          vesmar::ClassifyArgument(vesmar::UpperCase(args[0])) == vesmar::rmPreview);
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

int Run(const std::vector<std::string>& args, vesmar::LinuxPlatform& platform) {
  if (!vesmar::IsHostedCommandLine(args)) return vesmar::RunVesmar(args, platform);
  try {
    platform.UseLockerWindow(vesmar::ParseHostedCommandLine(args));
  } catch (const vesmar::UsageError& e) {
    return UsageFailure(e.what());
  }
  return vesmar::RunVesmar(args, platform, {.seed = std::nullopt, .lockerWindow = true});
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<vesmar::Backend> forced;
  try {
    forced = vesmar::TakeBackendOption(args);
  } catch (const vesmar::UsageError& e) {
    return UsageFailure(e.what());
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "--version")) {
    try {
      vesmar::WriteStandardOutput(
          args[0] == "--help" ? Usage() : std::string("vesmar ") + VESMAR_VERSION + "\n");
    } catch (const vesmar::WriteError& e) {
      std::fprintf(stderr, "vesmar: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  const vesmar::BackendCandidates candidates{
      .compositor =
          vesmar::CompositorListens(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")),
      .xDisplay = Set("DISPLAY")};
  const bool needsXWindow = NeedsXWindow(args);
  const vesmar::Backend backend = vesmar::ChooseBackend(forced, candidates, needsXWindow);
  if (backend == vesmar::Backend::Wayland && needsXWindow) {
    std::fprintf(stderr, "vesmar: %s\n",
                 vesmar::NoXWindowMessage(args[0], candidates.xDisplay).c_str());
    return 1;
  }
  g_set_prgname("vesmar");
  int code = 0;
  int signal = 0;
  if (backend == vesmar::Backend::Wayland) {
    // The Wayland back end is GTK's throughout.
    try {
      vesmar::ToolkitModule gtk;
      code = gtk.RunOnWayland(args, signal);
    } catch (const vesmar::Error& e) {
      std::fprintf(stderr, "vesmar: %s\n", e.what());
      return 1;
    }
  } else {
    vesmar::LinuxPlatform platform;
    code = Run(args, platform);
    signal = platform.QuitSignal();
  }
  if (signal != 0) {
    vesmar::EndBySignal(signal);
    return 128 + signal;  // as the shell reports it, should the signal be blocked
  }
  return code;
}
