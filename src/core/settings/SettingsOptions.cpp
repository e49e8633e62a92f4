/*
 * Turns command-line options into fields of OverriddenSettings. SplitOption separates a name from
 * an inline value, and ReadSettingsOption takes that result, fetches a missing value through
 * OptionValue and converts it by the option's own rule. The index `at` is shared with the caller
 * and moves on when a value comes from the next argument. Bad input throws UsageError before the
 * field is assigned.
 */
#include "core/settings/SettingsOptions.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/base/Errors.h"
#include "core/settings/Settings.h"

namespace vesmar {
namespace {

uint8_t ReadPattern(std::string_view text) {
  if (text == "random") return pmRandom;
  if (text == "circle") return pmCircle;
  if (text == "rectangle") return pmRectangle;
  if (text == "waves") return pmWaves;
  throw UsageError(std::string(PatternOption) + " needs random, circle, rectangle or waves, not '" +
                   std::string(text) + "'");
}

std::string ReadFolder(std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overload reports a failed lookup as false rather than throwing, so it ends in
  // the same UsageError.
  if (text.empty() || !fs::is_directory(fs::path(text), error)) {
    throw UsageError(std::string(ImagesOption) + " needs an existing folder, not '" +
                     std::string(text) + "'");
  }
  fs::path folder = fs::absolute(fs::path(text), error).lexically_normal();
  // On failure absolute returns an empty path, so fall back to the folder as typed.
  if (error) folder = fs::path(text);
  // "/photos/" names the folder "/photos".
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder.string();
}

}  // namespace

long long ReadWholeNumber(std::string_view option, std::string_view text, long long lo,
                          long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use, so "12px" leaves ptr short of end; a
  // number too large for long long sets ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    throw UsageError(std::string(option) + " needs a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi) + ", not '" + std::string(text) + "'");
  }
  return value;
}

// Splits at the first "=", so "--images=/a=b" gives the value "/a=b". "--images=" gives an empty
// value, not nullopt, and so does not draw on the next argument.
OptionArgument SplitOption(std::string_view argument) {
  const size_t eq = argument.find('=');
  if (eq == std::string_view::npos) return {std::string(argument), std::nullopt};
  return {std::string(argument.substr(0, eq)), std::string(argument.substr(eq + 1))};
}

std::string OptionValue(const OptionArgument& option, const std::vector<std::string>& args,
                        size_t& at) {
  if (option.value) return *option.value;
  if (at + 1 >= args.size()) throw UsageError(option.name + " needs a value");
  // Leaves `at` on the value, so that a caller stepping to the next argument does not read it as
  // an option.
  return args[++at];
}

bool IsSettingsOption(std::string_view name) {
  return name == SpeedOption || name == TileSizeOption || name == PatternOption ||
         name == ImagesOption || name == KeepAspectOption;
}

void ReadSettingsOption(const OptionArgument& option, const std::vector<std::string>& args,
                        size_t& at, OverriddenSettings& settings) {
  const std::string_view name = option.name;
  // Handled before OptionValue, which would otherwise consume the following argument as this
  // flag's value.
  if (name == KeepAspectOption) {
    if (option.value) throw UsageError(std::string(KeepAspectOption) + " takes no value");
    settings.keepAspect = true;
    return;
  }
  const std::string value = OptionValue(option, args, at);
  if (name == SpeedOption) {
    settings.speed =
        static_cast<int32_t>(ReadWholeNumber(name, value, MinSpeedOption, MaxSpeedOption));
  } else if (name == TileSizeOption) {
    settings.tileSize =
        static_cast<int32_t>(ReadWholeNumber(name, value, MinTileSizeOption, MaxTileSizeOption));
  } else if (name == PatternOption) {
    settings.pattern = ReadPattern(value);
  } else if (name == ImagesOption) {
    settings.picture = ReadFolder(value);
  } else {
    throw UsageError("unknown option '" + std::string(name) + "'");
  }
}

std::string SettingsOptionsHelp(size_t column) {
  const auto line = [column](std::string_view option, std::string_view text) {
    std::string out = "  " + std::string(option);
    // Pads to `column`: with 20, the 11 characters of "  --speed N" get 9 blanks. A longer option
    // gets one blank, which also keeps the unsigned subtraction from wrapping.
    out.append(out.size() + 1 < column ? column - out.size() : 1, ' ');
    return out + std::string(text) + "\n";
  };
  return line("--speed N",
              "speed, " + std::to_string(MinSpeedOption) + ".." + std::to_string(MaxSpeedOption)) +
         line("--tile-size N", "tile size in pixels, " + std::to_string(MinTileSizeOption) + ".." +
                                   std::to_string(MaxTileSizeOption)) +
         line("--pattern P", "random, circle, rectangle or waves") +
         line(KeepAspectOption, "keep each picture's proportions, with white bands") +
         line("--images DIR", "show the pictures of this folder only");
}

}  // namespace vesmar
