// vesmar-render: runs the saver without a display and writes what the screen
// shows as a PNG file (and, if asked, a numbered frame every few ticks), or
// draws the configuration dialog's client area.
// Exit status: 0 done; 1 a file that cannot be read or written, or a
// picture that could not be shown (the render still completes); 2 a bad
// command line, an output that is one of the inputs or lies among them, or
// a PNG for a terminal.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/base/OnceReporter.h"
#include "core/codecs/PictureFile.h"
#include "core/png/Png.h"
#include "platform/headless/HeadlessDialog.h"
#include "platform/headless/HeadlessRun.h"
#include "platform/headless/RenderCommandLine.h"
#include "platform/posix/IniFileStore.h"

namespace {

using namespace vesmar;

constexpr const char* Name = "vesmar-render";

// A one-line bar on a terminal, redrawn at most ten times a second.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  ~ProgressBar() { Finish(); }

  void Show(double share, int64_t ticks, bool force = false) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && !force && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    constexpr int width = 40;
    const int percent = static_cast<int>(share * 100.0);
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%  tick %lld", Name,
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), percent,
                 static_cast<long long>(ticks));
    std::fflush(stderr);
    drawn_ = true;
  }
  // Takes the bar off its line, so that a message can be printed.
  void Clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    drawn_ = false;
  }
  void Finish() {
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

 private:
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

int Fail(const std::string& message) {
  std::cerr << Name << ": " << message << '\n';
  return 1;
}

int UsageFailure(const std::string& message) {
  std::cerr << Name << ": " << message << "\nTry '" << Name << " --help' for more.\n";
  return 2;
}

// The picture named on the command line must be a file that can be read.
// Throws ReadError naming it and the system's reason. Returns the problem
// of a file the saver leaves out for its type, which the run reports.
std::optional<std::string> CheckPicture(const std::string& path) {
  const InputFile readable(path);
  if (PictureFileTypeOf(path) != PictureFileType::Other) return std::nullopt;
  return UnknownPictureType(path).what();
}

// The output can only be written into an existing folder.
std::optional<std::string> OutputProblem(const std::string& output) {
  namespace fs = std::filesystem;
  if (output == StandardOutputName) return std::nullopt;
  const auto cannot = [&](std::errc reason) {
    return "Cannot write file \"" + output + "\": " + std::make_error_code(reason).message();
  };
  std::error_code error;
  if (fs::is_directory(output, error)) return cannot(std::errc::is_a_directory);
  fs::path folder = fs::path(output).parent_path();
  if (folder.empty()) folder = ".";
  const fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found)
    return cannot(std::errc::no_such_file_or_directory);
  if (!fs::is_directory(status)) return cannot(std::errc::not_a_directory);
  return std::nullopt;
}

// The picture as a PNG file, or on standard output for "-".
void WriteOutput(const Bitmap& picture, const std::string& output) {
  if (output != StandardOutputName) {
    // This run writes the output, so a temporary of its name is what a
    // killed run left.
    const std::filesystem::path path(output);
    const std::string name = "." + path.filename().string();
    RemoveStaleTemporaries(path.has_parent_path() ? path.parent_path().string() : ".",
                           [&](std::string_view stem) { return stem == name; });
    SavePngFile(picture, output);
    return;
  }
  const std::vector<uint8_t> png = EncodePng(picture);
  WriteStandardOutput(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

int Run(const std::vector<std::string>& args) {
  RenderCommand command;
  try {
    command = ParseRenderCommandLine(args);
  } catch (const UsageError& e) {
    return UsageFailure(e.what());
  }
  if (command.help) {
    WriteStandardOutput(RenderUsage());
    return 0;
  }
  if (command.version) {
    WriteStandardOutput(std::string(Name) + " " + VESMAR_VERSION + "\n");
    return 0;
  }

  // A missing default file reads as the default settings, as it does for
  // the saver; a file named on the command line must be there and readable.
  const std::string settingsPath =
      command.settingsPath ? *command.settingsPath : DefaultSettingsPath();
  if (command.settingsPath) {
    try {
      if (!ReadSettingsFile(settingsPath)) {
        return Fail("cannot read the settings file " + settingsPath);
      }
    } catch (const ReadError& e) {
      return Fail(e.what());
    }
  }

  if (command.dumpSettings) {
    IniFileStore store(settingsPath);
    SettingsOverrides overrides(store);
    overrides.Apply(command.run);
    Settings settings;
    LoadSettings(overrides, settings);
    WriteStandardOutput(DumpSettings(settings));
    return 0;
  }

  try {
    CheckOutputIsNoInput(command, settingsPath);
  } catch (const UsageError& e) {
    return UsageFailure(e.what());
  }
  // Raw PNG bytes would only garble the terminal.
  if (command.output == StandardOutputName && isatty(STDOUT_FILENO) != 0) {
    return UsageFailure("the PNG is not written to a terminal; redirect standard output");
  }
  if (auto problem = OutputProblem(command.output)) return Fail(*problem);
  // Problems the run reports as it reports a picture that fails.
  std::vector<std::string> problems;
  if (command.run.picture && command.pictureIsFile) {
    try {
      if (auto problem = CheckPicture(*command.run.picture)) problems.push_back(*problem);
    } catch (const ReadError& e) {
      return Fail(e.what());
    }
  }

  ProgressBar bar(isatty(STDERR_FILENO) != 0);
  // A picture that fails fails again each time it comes: said once.
  OnceReporter say([&bar](const std::string& message) {
    bar.Clear();
    std::cerr << Name << ": " << message << '\n';
    return true;
  });
  for (const std::string& problem : problems) say.Report(problem);
  if (command.dialog) {
    IniFileStore store(settingsPath);
    try {
      WriteOutput(RenderDialog(command.run, store), command.output);
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    return problems.empty() ? 0 : 1;
  }

  HeadlessRun run(command.run, std::make_unique<IniFileStore>(settingsPath));
  run.GetHost().SetEchoToStderr(false);
  try {
    run.Start();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }

  size_t errorsSeen = 0;
  size_t shortfallsSeen = 0;
  const auto show = [&](const std::vector<std::string>& said, size_t& seen) {
    for (; seen < said.size(); ++seen) say.Report(said[seen]);
  };
  const auto showErrors = [&] {
    show(run.Errors(), errorsSeen);
    show(run.Shortfalls(), shortfallsSeen);
  };
  try {
    while (run.Tick()) {
      showErrors();
      bar.Show(run.Progress(), run.Ticks());
    }
    showErrors();
    bar.Show(1.0, run.Ticks(), /*force=*/true);
    bar.Finish();
    WriteOutput(run.Screen(), command.output);
  } catch (const std::exception& e) {
    bar.Finish();
    return Fail(e.what());
  }
  return problems.empty() && run.Errors().empty() && run.Shortfalls().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
