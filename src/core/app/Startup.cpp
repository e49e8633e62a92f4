/*
 * Takes a run from its arguments to an exit code: RunModes picks the mode, passes the checks that
 * may end the run early with 0, then prepares one Program and hands it to the mode's function.
 * RunVesmar turns exceptions from any of these steps into a message and 1.
 */
#include "core/app/Startup.h"

#include <cmath>
#include <exception>
#include <memory>

#include "core/app/RunModes.h"
#include "core/base/Strings.h"

namespace vesmar {

namespace {

// Looks at the start only, so "/C:123", "-C" and "CONFIG" all choose 'C', while a lone "/" chooses
// nothing.
bool Chooses(std::string_view a1, char letter) {
  if (a1.size() >= 2 && (a1[0] == '/' || a1[0] == '-') && a1[1] == letter) return true;
  return !a1.empty() && a1[0] == letter;
}

int RunModes(const std::vector<std::string>& args, AppPlatform& platform,
             const StartupOptions& options) {
  const std::string a1 = args.size() > 0 ? UpperCase(args[0]) : std::string();
  const std::string a2 = args.size() > 1 ? UpperCase(args[1]) : std::string();
  const RunMode mode = options.lockerWindow ? rmSaver : ClassifyArgument(a1);
  platform.ModeChosen(mode);

  if (mode == rmChangePassword) {
    platform.ChangePassword(a2);
    return 0;
  }

  // Declared outside the block so that the guard is held until the mode's function has returned.
  std::unique_ptr<InstanceGuard> instance;
  if ((mode == rmConfigure || mode == rmSaver) && !options.lockerWindow) {
    // A guard that cannot be made lets the run go on unguarded.
    if (platform.AcquireInstance(InstanceName, instance) == InstanceOutcome::AlreadyRunning) {
      platform.ReportAlreadyRunning();
      return 0;
    }
  }

  // 8 bits give 256 and are refused; 16 bits give 65536 and pass.
  if (std::pow(2.0, platform.ColourDepth()) < 257.0) {
    platform.ShowMessage(LowColourMessage);
    return 0;
  }

  Program program(platform);
  program.Mode = mode;
  StartProgram(program, options.seed);

  switch (mode) {
    case rmPreview: {
      const auto parent = static_cast<uint32_t>(StrToInt(a2));
      return RunPreviewMode(program, platform, parent);
    }
    case rmSaver: return RunSaverMode(program, platform);
    // Only rmConfigure gets here, as rmChangePassword has returned above.
    default: return RunConfigureMode(program, platform);
  }
}

}  // namespace

void StartProgram(Program& program, std::optional<uint32_t> seed) {
  CreateSharedObjects(program, seed);
  program.LoadSettings();
}

// No argument can match two letters, so the order of the tests does not matter. Anything
// unmatched, such as "/S", stays saver mode; an empty argument configures.
RunMode ClassifyArgument(std::string_view a1) {
  RunMode mode = rmSaver;
  if (Chooses(a1, 'P')) mode = rmPreview;
  if (Chooses(a1, 'A')) mode = rmChangePassword;
  if (Chooses(a1, 'C') || a1.empty()) mode = rmConfigure;
  return mode;
}

int RunVesmar(const std::vector<std::string>& args, AppPlatform& platform,
              const StartupOptions& options) {
  // An error rethrown by the preview mode ends here too. By then unwinding has destroyed the
  // Program and released the guard.
  try {
    return RunModes(args, platform, options);
  } catch (const std::exception& e) {
    platform.ShowApplicationError(e.what());
    return 1;
  }
}

}  // namespace vesmar
