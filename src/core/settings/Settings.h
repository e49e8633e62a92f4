// The settings record and its storage in the "Vesmar" section of control.ini.
// The keys, their order and defaults are declared once (Settings.cpp) and both
// loading and saving walk that table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/ProfileStore.h"

namespace vesmar {

enum PatMode : uint8_t { pmRandom = 0, pmCircle = 1, pmRectangle = 2, pmWaves = 3 };

inline constexpr const char* SettingsSection = "Vesmar";

// The keys of that section.
inline constexpr std::string_view SpeedKey = "speed";
inline constexpr std::string_view SizeKey = "size";
inline constexpr std::string_view ImpatKey = "impat";
inline constexpr std::string_view PatmodeKey = "patmode";
inline constexpr std::string_view ImageCountKey = "number of images";
inline constexpr std::string_view OrderKey = "order";
inline constexpr std::string_view DirKey = "dir";
inline constexpr std::string_view ImageKeyPrefix = "image#";
// 1: a picture keeps its proportions on any screen (its frame takes the
// screen's instead of 4:3). Only the file or a command line sets it; the
// dialog leaves it as it is.
inline constexpr std::string_view KeepAspectKey = "keep aspect";

// The key of the n-th picture: "image#" and n in decimal, counting from 1.
std::string ImageKey(int32_t n);

struct Settings {
  int32_t speed = 1;
  int32_t size = 16;
  uint8_t impat = 0;
  uint8_t patmode = pmCircle;
  int32_t imageCount = 0;
  bool fixedOrder = true;
  std::string dir;
  std::vector<std::string> images;
  bool keepAspect = false;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The profile integer rules: a value longer than two characters beginning
// "0x" or "0X" is hexadecimal; anything else goes through TryStrToInt.
// A missing, empty or malformed value gives `fallback`.
int32_t ReadProfileInteger(ProfileStore& store, std::string_view section, std::string_view key,
                           int32_t fallback);

// Reads the file into `settings`. Never fails: missing or garbage values
// load as the defaults. Never writes the file. A store that can list its
// keys is read once (ProfileStore::ReadSection), and only the picture keys
// it holds are looked at; any other store is asked key by key, each picture
// key up to the count, which gives the same record.
void LoadSettings(ProfileStore& store, Settings& settings);

// Writes `settings`, taking the picture list from `paths` (the dialog's list)
// and setting settings.imageCount to its length, in one
// ProfileStore::WriteStrings; "keep aspect", which the dialog has no control
// for, is left as the file has it. Throws WriteError at the first key that
// cannot be written; the keys before it stay written.
void SaveSettings(ProfileStore& store, Settings& settings, const std::vector<std::string>& paths);

}  // namespace vesmar
