// LoadSettings and SaveSettings walk one table of keys. Each read and each
// write is one call on the store, so another process may change the file
// between two keys; like the program it replaces, we take that as it comes.
#include "core/settings/Settings.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "core/base/Strings.h"

namespace vesmar {
namespace {

// The field a key fills, and through its type how the value is stored:
// int32_t as is, uint8_t as the low 8 bits, bool as "order" (0 means fixed
// order), std::string verbatim.
using Field = std::variant<int32_t Settings::*, uint8_t Settings::*, bool Settings::*,
                           std::string Settings::*>;

struct SettingsKey {
  std::string_view name;
  Field field;
  int32_t fallback;  // an integer key's default; a string key's default is empty
};

constexpr std::string_view CountKey = "number of images";

// In the order LoadSettings reads them. SaveSettings writes the same order
// except the count, which it writes with the image list it counts.
constexpr SettingsKey Keys[] = {
    {"speed", &Settings::speed, 1},       {"size", &Settings::size, 16},
    {"impat", &Settings::impat, 0},       {"patmode", &Settings::patmode, pmCircle},
    {CountKey, &Settings::imageCount, 0}, {"order", &Settings::fixedOrder, 0},
    {"dir", &Settings::dir, 0},
};

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

constexpr std::string_view ImagePrefix = "image#";

std::string ImageKey(int32_t n) {
  std::string key(ImagePrefix);
  key.append(std::to_string(n));
  return key;
}

// The highest n for which a listed key is the one ImageKey(n) looks up (case
// aside); 0 when there is none.
int32_t HighestImageIndex(const std::vector<std::string>& names) {
  int32_t highest = 0;
  for (const std::string& name : names) {
    if (name.size() <= ImagePrefix.size() ||
        UpperCase(name.substr(0, ImagePrefix.size())) != "IMAGE#") {
      continue;
    }
    std::string_view digits = std::string_view(name).substr(ImagePrefix.size());
    // Only the plain decimal form, which is what ImageKey produces.
    if (digits.front() == '0' ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    if (std::optional<int32_t> n = TryStrToInt(digits)) highest = std::max(highest, *n);
  }
  return highest;
}

}  // namespace

int32_t ReadProfileInteger(ProfileStore& store, std::string_view section, std::string_view key,
                           int32_t fallback) {
  std::string text = store.ReadString(section, key, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.replace(0, 2, 1, '$');
  }
  return TryStrToInt(text).value_or(fallback);
}

void LoadSettings(ProfileStore& store, Settings& settings) {
  for (const SettingsKey& key : Keys) {
    auto integer = [&] {
      return ReadProfileInteger(store, SettingsSection, key.name, key.fallback);
    };
    std::visit(Overloaded{
                   [&](int32_t Settings::*f) { settings.*f = integer(); },
                   [&](uint8_t Settings::*f) { settings.*f = static_cast<uint8_t>(integer()); },
                   [&](bool Settings::*f) { settings.*f = integer() == 0; },
                   [&](std::string Settings::*f) {
                     settings.*f = store.ReadString(SettingsSection, key.name, "");
                   },
               },
               key.field);
  }

  settings.images.clear();
  const int32_t count = settings.imageCount;
  if (count < 1) {
    settings.imageCount = 0;
    return;
  }
  // Every image key beyond the highest one present reads as missing, so when
  // the store can list its keys a huge count costs no more than the keys
  // there are; the result is the same as probing all of them.
  int32_t probed = count;
  if (std::optional<std::vector<std::string>> names = store.ReadKeyNames(SettingsSection)) {
    probed = std::min(count, HighestImageIndex(*names));
  }
  settings.imageCount -= count - probed;
  for (int32_t n = 1; n <= probed; ++n) {
    std::string path = store.ReadString(SettingsSection, ImageKey(n), "");
    if (path.empty()) {
      --settings.imageCount;
    } else {
      settings.images.push_back(std::move(path));
    }
  }
}

void SaveSettings(ProfileStore& store, Settings& settings, const std::vector<std::string>& paths) {
  for (const SettingsKey& key : Keys) {
    if (key.name == CountKey) continue;
    std::string value =
        std::visit(Overloaded{
                       [&](int32_t Settings::*f) { return std::to_string(settings.*f); },
                       [&](uint8_t Settings::*f) { return std::to_string(settings.*f); },
                       [&](bool Settings::*f) { return std::string(settings.*f ? "0" : "1"); },
                       [&](std::string Settings::*f) { return settings.*f; },
                   },
                   key.field);
    store.WriteString(SettingsSection, key.name, value);
  }
  settings.imageCount = static_cast<int32_t>(paths.size());
  store.WriteString(SettingsSection, CountKey, std::to_string(settings.imageCount));
  for (int32_t n = 1; n <= settings.imageCount; ++n) {
    store.WriteString(SettingsSection, ImageKey(n), paths[static_cast<size_t>(n - 1)]);
  }
}

}  // namespace vesmar
