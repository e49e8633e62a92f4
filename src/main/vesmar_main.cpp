// The Linux program: the Windows screen-saver arguments (/S, /C, /P N, /A)
// go to the core's start-up; XScreenSaver's and XSecureLock's options
// (--root, --window-id N) run the saver in the locker's window.
#include <glib.h>

#include <string>
#include <vector>

#include "core/app/Startup.h"
#include "platform/linux/HostedSaver.h"
#include "platform/linux/LinuxPlatform.h"

int main(int argc, char** argv) {
  g_set_prgname("vesmar");
  const std::vector<std::string> args(argv + 1, argv + argc);
  vesmar::LinuxPlatform platform;
  if (!vesmar::IsHostedCommandLine(args)) return vesmar::RunVesmar(args, platform);
  try {
    platform.UseLockerWindow(vesmar::FindHostedArguments(args));
  } catch (const std::exception& e) {
    platform.ShowApplicationError(e.what());
    return 1;
  }
  return vesmar::RunVesmar(args, platform, {.seed = std::nullopt, .lockerWindow = true});
}
