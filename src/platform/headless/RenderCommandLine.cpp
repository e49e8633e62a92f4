/*
 * Turns the arguments of vesmar-render into a RenderCommand, refuses a command whose output or
 * frames would land on its own inputs, and builds the help and settings texts. Parsing reads the
 * options one by one and then tests the rules that span several of them. The overlap check takes
 * the parsed command with the settings path, works out the run's picture list under the command's
 * overrides, and compares it with the output and the frames folder, so it has to run before
 * anything is written. Mistakes found in either step leave as UsageError, and no state is kept
 * between calls.
 */
#include "platform/headless/RenderCommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/codecs/PictureLimits.h"
#include "core/render/PictureCollection.h"
#include "core/settings/SettingsOptions.h"
#include "core/settings/SettingsOverrides.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

// The run's size is written only after both sides and their product have passed, so a throw leaves
// the earlier size in place.
void ParseScreen(std::string_view text, RenderOptions& run) {
  // 1024x768 splits at index 4 into 1024 and 768. A second x would stay in the right half, where
  // it cannot be part of a whole number.
  const size_t x = text.find_first_of("xX");
  const auto bad = [&] {
    return UsageError("--screen needs WIDTHxHEIGHT, each 1 to " + std::to_string(MaxRenderSide) +
                      " and at most " + std::to_string(MaxPicturePixels) + " pixels, not '" +
                      std::string(text) + "'");
  };
  if (x == std::string_view::npos) throw bad();
  long long w = 0;
  long long h = 0;
  // A failure in either half is thrown again through bad, so the message quotes the whole value
  // with all its limits instead of one half.
  try {
    w = ReadWholeNumber("--screen", text.substr(0, x), 1, MaxRenderSide);
    h = ReadWholeNumber("--screen", text.substr(x + 1), 1, MaxRenderSide);
  } catch (const UsageError&) {
    throw bad();
  }
  // The area has its own limit beside the sides: 16384 by 16384 would be 268435456 pixels. The
  // casts below lose nothing, as each side is at most 16384.
  if (w * h > MaxPicturePixels) throw bad();
  run.screenWidth = static_cast<int>(w);
  run.screenHeight = static_cast<int>(h);
}

namespace fs = std::filesystem;

// A file the run reads, and how a message names it.
struct Input {
  // Goes between "is" and the path in a message, as in "the output a.ini is the settings file
  // a.ini".
  std::string what;
  std::string path;
};

// The run's picture entries as the overridden settings give them: the files
// and folders of the list, or none for the built-in pictures.
std::vector<std::string> PictureEntries(const RenderCommand& command,
                                        const std::string& settingsPath) {
  IniFileStore file(settingsPath);
  SettingsOverrides overrides(file);
  // The overrides must be in place before LoadSettings reads through them; otherwise the file's
  // own list would be checked instead of the one the command asks for.
  overrides.Apply(command.run);
  Settings settings;
  LoadSettings(overrides, settings);
  if (settings.impat == 0 || settings.imageCount == 0) return {};
  return settings.images;
}

// Where a path leads, links and "." and ".." resolved as far as it exists.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // On an error the path is only tidied as text, so links in it stay and later comparisons go by
  // spelling.
  if (error) return path.lexically_normal();
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

// Where a file written under `path` lands: a link at the name itself is
// replaced, not followed, so only its folder is resolved.
fs::path WrittenAt(const fs::path& path) {
  // A bare out.png has no parent, so the current folder stands in for it. If /tmp/out.png is a
  // link to /pics/a.png, the result still ends in out.png under the resolved /tmp.
  return Resolved(path.has_parent_path() ? path.parent_path() : fs::path(".")) / path.filename();
}

// Whether `path` is `folder` or lies below it; both resolved.
bool IsWithin(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  // Compares whole path parts, not characters: /pics2/a.png is not within /pics, because pics2 and
  // pics differ, while /pics/old/a.png is. Equal paths count as within.
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last part of a folder ending in "/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

// Collects the inputs first, then tests twice. The folder test compares resolved paths, so it also
// catches an output that does not exist yet. The file test asks the file system whether two names
// are one file, which covers inputs that come from no picture folder.
void CheckOutputIsNoInput(const RenderCommand& command, const std::string& settingsPath) {
  std::vector<Input> inputs{{"the settings file", settingsPath}};
  // The folders the run's pictures are listed from, resolved, each with the
  // entry as the user named it.
  std::vector<std::pair<fs::path, std::string>> folders;
  const char* entryWhat = command.run.picture ? "the picture" : "a picture of the settings' list";
  for (const std::string& entry : PictureEntries(command, settingsPath)) {
    std::error_code error;
    // A missing entry is no directory and is kept as a file. It matches nothing later, since the
    // comparison needs both files to exist.
    if (!fs::is_directory(entry, error)) {
      inputs.push_back({entryWhat, entry});
      continue;
    }
    const fs::path top = Resolved(entry);
    folders.emplace_back(top, entry);
    // The pictures of a linked subfolder are the folder's too.
    std::set<fs::path> seen;
    for (const std::string& picture : ListPictureFolder(entry)) {
      inputs.push_back({"a picture of the folder " + entry + ",", picture});
      const fs::path in = Resolved(fs::path(picture).parent_path());
      // Subfolders inside top are covered by top itself. If /pics/old is a link to /archive, a
      // picture directly below it resolves to /archive, which is added once however many pictures
      // it holds.
      if (!IsWithin(in, top) && seen.insert(in).second) folders.emplace_back(in, entry);
    }
  }
  // With standard output there is no file to compare, but the frames are still checked.
  const bool toFile = command.output != StandardOutputName;
  const fs::path output = WrittenAt(command.output);
  const fs::path frames =
      command.run.framesDir.empty() ? fs::path() : Resolved(command.run.framesDir);
  for (const auto& [folder, named] : folders) {
    if (toFile && IsWithin(output, folder)) {
      throw UsageError("the output " + command.output + " lies in the picture folder " + named +
                       " of the run");
    }
    if (!frames.empty() && IsWithin(frames, folder)) {
      throw UsageError("the frames folder " + command.run.framesDir +
                       " lies in the picture folder " + named + " of the run");
    }
  }
  // Both must exist for `equivalent` to say yes; a missing output is new.
  const auto same = [](const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
  };
  for (const Input& input : inputs) {
    // This comparison follows links, so an output that is a link to a picture is refused here,
    // although WrittenAt leaves that link unresolved.
    if (toFile && same(command.output, input.path)) {
      throw UsageError("the output " + command.output + " is " + input.what + " " + input.path +
                       "; it would be overwritten");
    }
    const fs::path in(input.path);
    const fs::path folder = in.has_parent_path() ? in.parent_path() : fs::path(".");
    // Goes by the input's name and folder without working out how many frames the run will make.
    // It matters for single files, whose folders are not among those tested above.
    if (!frames.empty() && IsFrameName(in.filename().string()) &&
        same(folder.string(), command.run.framesDir)) {
      throw UsageError("the frames in " + command.run.framesDir + " would overwrite " + input.what +
                       " " + input.path);
    }
  }
}

// Flags such as --help do not end the loop, so a bad option after them still throws. When a value
// option is repeated, the last one holds.
RenderCommand ParseRenderCommandLine(const std::vector<std::string>& args) {
  RenderCommand command;
  RenderOptions& run = command.run;
  bool everyGiven = false;
  std::vector<std::string> positional;
  bool optionsEnded = false;

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone - is shorter than two characters and so becomes the output name. After -- even
    // -out.png does.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      command.help = true;
      continue;
    }
    if (arg == "--version") {
      command.version = true;
      continue;
    }
    if (arg == "--dump-settings") {
      command.dumpSettings = true;
      continue;
    }
    if (arg == "--dialog") {
      command.dialog = true;
      continue;
    }
    const OptionArgument option = SplitOption(arg);
    const std::string& name = option.name;
    if (IsSettingsOption(name)) {
      ReadSettingsOption(option, args, i, run);
      // --picture and --images fill the same field, so the later one decides: --picture a.png
      // --images pics leaves this false.
      if (name == ImagesOption) command.pictureIsFile = false;
      continue;
    }
    // Every other option takes a value, as "--name VALUE" or "--name=VALUE".
    const bool known = name == "--screen" || name == "--seed" || name == "--settings" ||
                       name == "--picture" || name == "--ticks" || name == "--frames" ||
                       name == "--every";
    // Tested before the value is fetched, so a mistyped option at the end of the line is reported
    // as unknown, not as lacking a value.
    if (!known) throw UsageError("unknown option '" + name + "'");
    const std::string value = OptionValue(option, args, i);

    if (name == "--screen") {
      ParseScreen(value, run);
    } else if (name == "--seed") {
      // The upper bound is 4294967295, so the cast keeps the full value.
      run.seed = static_cast<uint32_t>(
          ReadWholeNumber(name, value, 0, std::numeric_limits<uint32_t>::max()));
    } else if (name == "--settings") {
      if (value.empty()) throw UsageError("--settings needs a file name");
      command.settingsPath = value;
    } else if (name == "--picture") {
      if (value.empty()) throw UsageError("--picture needs a file name");
      run.picture = value;
      command.pictureIsFile = true;
    } else if (name == "--ticks") {
      run.ticks = ReadWholeNumber(name, value, 0, std::numeric_limits<int64_t>::max());
    } else if (name == "--frames") {
      if (value.empty()) throw UsageError("--frames needs a folder name");
      run.framesDir = value;
    } else if (name == "--every") {
      run.every = ReadWholeNumber(name, value, 1, std::numeric_limits<int64_t>::max());
      // The interval has a default of 1, so its value alone cannot show whether the option was
      // given.
      everyGiven = true;
    } else {
      throw UsageError("unknown option '" + name + "'");
    }
  }

  // Checked after the loop so that --every may stand before --frames.
  if (everyGiven && run.framesDir.empty()) throw UsageError("--every needs --frames");
  // --every needs no test of its own here: without --frames it was refused just above.
  if (command.dialog && (run.ticks || !run.framesDir.empty())) {
    throw UsageError("--dialog draws the dialog once: no --ticks, --frames or --every");
  }
  if (positional.size() > 1) {
    throw UsageError("one output file expected, got '" + positional[0] + "' and '" + positional[1] +
                     "'");
  }
  if (!positional.empty()) command.output = positional.front();
  // An empty argument also counts as positional and ends up here as no output.
  if (command.output.empty() && !command.help && !command.version && !command.dumpSettings) {
    throw UsageError("no output file given");
  }
  return command;
}

// The 23 is the column where the descriptions start, so the inserted option lines align with the
// literal ones. Defaults are spelled out in the text and must be changed along with the real ones.
std::string RenderUsage() {
  return std::string(
             "Usage: vesmar-render [OPTIONS] OUTPUT.png\n"
             "Runs the saver without a display and writes the screen as a PNG file;\n"
             "an OUTPUT of - writes it to standard output.\n"
             "\n"
             "  --screen WxH         screen size in pixels (default 1024x768)\n"
             "  --seed N             random generator state, 0..4294967295 (default: the clock)\n"
             "  --settings FILE      settings file to read (default: the user's control.ini)\n"
             "  --picture FILE       tile this BMP, JPEG or PNG file only\n") +
         SettingsOptionsHelp(23) +
         "  --ticks N            stop after N timer ticks; 0 shows the first paint\n"
         "                       (default: stop when the first picture is finished)\n"
         "  --frames DIR         also write the screen as DIR/frame-00001.png, ...\n"
         "                       (made when missing; always a folder)\n"
         "  --every K            ... after every K ticks (default 1)\n"
         "  --dialog             write the configuration dialog's client area as it looks\n"
         "                       when shown, instead of the screen\n"
         "  --dump-settings      print the settings the run would use, and exit\n"
         "  --help               print this text, and exit\n"
         "  --version            print the version, and exit\n"
         "\n"
         "The overrides hold for the whole run. A picture of the settings' list that\n"
         "is missing shows the saver's missing-file card; one that cannot be shown\n"
         "(damaged, unreadable), the first as any later one, is reported and the\n"
         "render goes on.\n"
         "\n"
         "Exit status:\n"
         "  0  done\n"
         "  1  a file that cannot be read or written (the --settings file, the\n"
         "     --picture file, the output), or a picture that could not be shown\n"
         "     (reported; the output is still written)\n"
         "  2  a bad command line, an output that is one of the input files or lies\n"
         "     in a folder of the run's pictures, or an OUTPUT of - on a terminal\n";
}

// The fields named by their keys, except the two whose values are not the
// file's: the corrected count, and the order as the flag it becomes.
std::string DumpSettings(const Settings& s) {
  std::ostringstream out;
  out << SpeedKey << '=' << s.speed << '\n'
      << SizeKey << '=' << s.size << '\n'
      << ImpatKey << '=' << static_cast<int>(s.impat) << '\n'
      << PatmodeKey << '=' << static_cast<int>(s.patmode) << '\n'
      << "imageCount=" << s.imageCount << '\n'
      << "fixedOrder=" << (s.fixedOrder ? 1 : 0) << '\n'
      << DirKey << '=' << s.dir << '\n'
      << "keepAspect=" << (s.keepAspect ? 1 : 0) << '\n';
  // Follows the list's own length, not imageCount, so the two may disagree in the output. Index 0
  // is written as number 1.
  for (size_t n = 0; n < s.images.size(); ++n) {
    out << ImageKey(static_cast<int32_t>(n + 1)) << '=' << s.images[n] << '\n';
  }
  return out.str();
}

}  // namespace vesmar
