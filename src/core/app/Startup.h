// The program's entry: turns the command line into a run mode, keeps a second
// saver or configuration run from starting, refuses screens of 256 colours or fewer,
// creates the shared objects, loads the settings and runs the mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/render/Program.h"
#include "host/RunHost.h"

namespace vesmar {

inline constexpr const char* InstanceName = "VesmarSemaphore";
inline constexpr const char* LowColourMessage =
    "Your screen is set at 256 colours (or less).\r\nThis saver only works at hi- or true-color.";
inline constexpr const char* ApplicationTitle = "Vesmar";

// The mode chosen by the first argument, already upper-cased.
RunMode ClassifyArgument(std::string_view firstArgument);

struct StartupOptions {
  // Seeds the generator instead of the clock (reproducible runs).
  std::optional<uint32_t> seed;
  // The saver runs in a window that a screen locker owns: saver mode
  // whatever the arguments say, and no single-instance guard, since the
  // locker itself starts one saver per window and stops them.
  bool lockerWindow = false;
};

// The start-up that every run of the program shares: seeds the generator
// (with `seed`, else from the clock), makes the shared objects and loads the
// settings.
void StartProgram(Program& program, std::optional<uint32_t> seed);

// The whole run; returns the process exit code (0, or 1 after an error that
// escaped start-up).
int RunVesmar(const std::vector<std::string>& args, AppPlatform& platform,
              const StartupOptions& options = {});

}  // namespace vesmar
