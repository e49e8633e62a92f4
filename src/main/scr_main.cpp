// The Windows program, vesmar.scr: Windows starts it with the screen-saver
// arguments (/S, /C, /P N, /A N), which go to the core's start-up as the
// run-time parses them, quotes removed.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/Startup.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args(__argv + (__argc > 0 ? 1 : 0), __argv + __argc);
  vesmar::win32::Win32Platform platform;
  return vesmar::RunVesmar(args, platform);
}
