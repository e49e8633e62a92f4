// The command line of vesmar-render, and the texts it prints. Kept beside the
// run so that tests can check the parsing in-process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/settings/Settings.h"
#include "platform/headless/HeadlessRun.h"

namespace vesmar {

struct RenderCommand {
  RenderOptions run;
  // The settings file; none: DefaultSettingsPath().
  std::optional<std::string> settingsPath;
  // The PNG to write, "-" for standard output; may be empty only with help,
  // version or dumpSettings.
  std::string output;
  // Whether run.picture came from --picture (a file, to be checked before
  // the run) rather than from --images (a folder, checked already).
  bool pictureIsFile = false;
  bool dumpSettings = false;
  // Write the configuration dialog's client area instead of the saver's screen.
  bool dialog = false;
  bool help = false;
  bool version = false;
};

// The largest screen side --screen accepts; its area may be at most
// MaxPicturePixels. The side has its own bound because the work canvas adds
// a margin to every side, which makes a long thin screen's canvas far larger
// than the screen.
inline constexpr int MaxRenderSide = 16384;

// `args` without the program name. Throws UsageError.
RenderCommand ParseRenderCommandLine(const std::vector<std::string>& args);

// The output name that stands for standard output.
inline constexpr const char* StandardOutputName = "-";

// Throws UsageError when the output, or a frame the run would write, is the
// same file as an input (the same device and inode, so also through a link):
// `settingsPath` or one of the run's pictures, as the settings it reads with
// the command's overrides list them; and when the output or the frames
// folder lies in a folder the run's pictures are listed from.
void CheckOutputIsNoInput(const RenderCommand& command, const std::string& settingsPath);

// The --help text.
std::string RenderUsage();

// The settings record as "name=value" lines: speed, size, impat, patmode,
// imageCount, fixedOrder (1 or 0), dir, keepAspect (1 or 0), then image#1,
// image#2, ...
std::string DumpSettings(const Settings& settings);

}  // namespace vesmar
