// The command-line options that set a setting for one run, "--speed N",
// "--tile-size N", "--pattern NAME", "--keep-aspect" and "--images DIR",
// read the same way by vesmar (after --root or --window-id) and by
// vesmar-render: the same names, ranges and messages. What they read goes to
// a SettingsOverrides, so it holds for the whole run and never reaches the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/SettingsOverrides.h"

namespace vesmar {

inline constexpr std::string_view SpeedOption = "--speed";
inline constexpr std::string_view TileSizeOption = "--tile-size";
inline constexpr std::string_view PatternOption = "--pattern";
inline constexpr std::string_view ImagesOption = "--images";
inline constexpr std::string_view KeepAspectOption = "--keep-aspect";

// The ranges of the two numbers: the speeds of the dialog's scroll bar and
// the tile sizes the renderer is made for.
inline constexpr int32_t MinSpeedOption = 0;
inline constexpr int32_t MaxSpeedOption = 12;
inline constexpr int32_t MinTileSizeOption = 8;
inline constexpr int32_t MaxTileSizeOption = 24;

// A whole decimal number in lo..hi. Throws UsageError "<option> needs a whole
// number from <lo> to <hi>, not '<text>'".
long long ReadWholeNumber(std::string_view option, std::string_view text, long long lo,
                          long long hi);

// One argument that is an option: "--name=VALUE" split at its first "=", or
// "--name" with no value of its own.
struct OptionArgument {
  std::string name;
  std::optional<std::string> value;
};
OptionArgument SplitOption(std::string_view argument);

// The value of `option`: its own after "=", else the argument after args[at],
// and `at` moves on to it. Throws UsageError "<name> needs a value" when
// there is none.
std::string OptionValue(const OptionArgument& option, const std::vector<std::string>& args,
                        size_t& at);

// Whether `name` is one of the five options (their "--" form). Each takes a
// value but --keep-aspect, which is a flag.
bool IsSettingsOption(std::string_view name);

// Reads the settings option `option`, found at args[at], into `settings`;
// its value, for an option that takes one, as OptionValue gives it (so `at`
// may move on). Throws UsageError naming the option: a value missing, or
// given to the flag, a number out of range, a pattern that is not random,
// circle, rectangle or waves, or an --images that is not an existing folder.
// The folder is kept as an absolute path, so the saver finds it whatever its
// working folder.
void ReadSettingsOption(const OptionArgument& option, const std::vector<std::string>& args,
                        size_t& at, OverriddenSettings& settings);

// The --help lines of the five options, each description starting at
// `column`; --images comes last.
std::string SettingsOptionsHelp(size_t column);

}  // namespace vesmar
