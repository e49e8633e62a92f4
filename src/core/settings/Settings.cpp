// LoadSettings and SaveSettings walk one table of keys. A load reads the
// section once when the store can list it; a save hands all its keys to the
// store at once, which writes them in one transaction where it can (else one
// call for each, and another process may change the file between two keys).
#include "core/settings/Settings.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/base/Strings.h"

namespace vesmar {
namespace {

// A flag stored as an integer: true for any value but 0, written as 1 or 0.
struct FlagField {
  bool Settings::*member;
};

// The field a key fills, and through its type how the value is stored:
// int32_t as is, uint8_t as the low 8 bits, bool as "order" (0 means fixed
// order), a FlagField as a flag, std::string verbatim.
using Field = std::variant<int32_t Settings::*, uint8_t Settings::*, bool Settings::*, FlagField,
                           std::string Settings::*>;

struct SettingsKey {
  std::string_view name;
  Field field;
  int32_t fallback;   // an integer key's default; a string key's default is empty
  bool saved = true;  // written by SaveSettings
};

// In the order LoadSettings reads them. SaveSettings writes the same order
// except the count, which it writes with the image list it counts.
constexpr SettingsKey Keys[] = {
    {SpeedKey, &Settings::speed, 1},
    {SizeKey, &Settings::size, 16},
    {ImpatKey, &Settings::impat, 0},
    {PatmodeKey, &Settings::patmode, pmCircle},
    {ImageCountKey, &Settings::imageCount, 0},
    {OrderKey, &Settings::fixedOrder, 0},
    {DirKey, &Settings::dir, 0},
    {KeepAspectKey, FlagField{&Settings::keepAspect}, 0, /*saved=*/false},
};

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelt out for compilers without deduction for aggregates (clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The profile integer rules on a value already read.
int32_t ProfileInteger(std::string text, int32_t fallback) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.replace(0, 2, 1, '$');
  }
  return TryStrToInt(text).value_or(fallback);
}

void Assign(const SettingsKey& key, std::string value, Settings& settings) {
  auto integer = [&] { return ProfileInteger(value, key.fallback); };
  std::visit(Overloaded{
                 [&](int32_t Settings::*f) { settings.*f = integer(); },
                 [&](uint8_t Settings::*f) { settings.*f = static_cast<uint8_t>(integer()); },
                 [&](bool Settings::*f) { settings.*f = integer() == 0; },
                 [&](FlagField f) { settings.*f.member = integer() != 0; },
                 [&](std::string Settings::*f) { settings.*f = std::move(value); },
             },
             key.field);
}

// n when `name` is the key ImageKey(n) looks up (case aside) for some n of 1
// and up; 0 for any other name.
int32_t ImageIndex(std::string_view name) {
  if (name.size() <= ImageKeyPrefix.size() ||
      !SameText(name.substr(0, ImageKeyPrefix.size()), ImageKeyPrefix)) {
    return 0;
  }
  std::string_view digits = name.substr(ImageKeyPrefix.size());
  // Only the plain decimal form, which is what ImageKey produces.
  if (digits.front() == '0' ||
      !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return TryStrToInt(digits).value_or(0);
}

// The section as one ReadSection gives it: the first value of each table key
// and every picture key, each with its n, in file order.
struct SectionValues {
  std::array<std::optional<std::string>, std::size(Keys)> fields;
  std::vector<std::pair<int32_t, std::string>> images;

  void Take(std::string_view name, std::string_view value) {
    if (int32_t n = ImageIndex(name)) {
      images.emplace_back(n, value);
      return;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i] && SameText(name, Keys[i].name)) fields[i] = std::string(value);
    }
  }

  // The non-empty values of image#1 to image#count in the order of n, each
  // key's first line only: what reading every key up to the count finds,
  // at the cost of the keys there are.
  std::vector<std::string> Pictures(int32_t count) {
    std::ranges::stable_sort(images, {}, &std::pair<int32_t, std::string>::first);
    std::vector<std::string> pictures;
    int32_t previous = 0;
    for (auto& [n, path] : images) {
      if (n > count) break;
      if (n == previous) continue;
      previous = n;
      if (!path.empty()) pictures.push_back(std::move(path));
    }
    return pictures;
  }
};

}  // namespace

std::string ImageKey(int32_t n) {
  std::string key(ImageKeyPrefix);
  key.append(std::to_string(n));
  return key;
}

int32_t ReadProfileInteger(ProfileStore& store, std::string_view section, std::string_view key,
                           int32_t fallback) {
  return ProfileInteger(store.ReadString(section, key, ""), fallback);
}

void LoadSettings(ProfileStore& store, Settings& settings) {
  SectionValues values;
  const bool listed = store.ReadSection(
      SettingsSection,
      [&](std::string_view name, std::string_view value) { values.Take(name, value); });
  for (size_t i = 0; i < std::size(Keys); ++i) {
    std::string value = listed ? values.fields[i].value_or("")
                               : store.ReadString(SettingsSection, Keys[i].name, "");
    Assign(Keys[i], std::move(value), settings);
  }

  settings.images.clear();
  const int32_t count = settings.imageCount;
  if (count < 1) {
    settings.imageCount = 0;
    return;
  }
  if (listed) {
    settings.images = values.Pictures(count);
    settings.imageCount = static_cast<int32_t>(settings.images.size());
    return;
  }
  for (int32_t n = 1; n <= count; ++n) {
    std::string path = store.ReadString(SettingsSection, ImageKey(n), "");
    if (path.empty()) {
      --settings.imageCount;
    } else {
      settings.images.push_back(std::move(path));
    }
  }
}

void SaveSettings(ProfileStore& store, Settings& settings, const std::vector<std::string>& paths) {
  std::vector<KeyValue> values;
  values.reserve(std::size(Keys) + paths.size());
  for (const SettingsKey& key : Keys) {
    if (!key.saved || key.name == ImageCountKey) continue;
    std::string value =
        std::visit(Overloaded{
                       [&](int32_t Settings::*f) { return std::to_string(settings.*f); },
                       [&](uint8_t Settings::*f) { return std::to_string(settings.*f); },
                       [&](bool Settings::*f) { return std::string(settings.*f ? "0" : "1"); },
                       [&](FlagField f) { return std::string(settings.*f.member ? "1" : "0"); },
                       [&](std::string Settings::*f) { return settings.*f; },
                   },
                   key.field);
    values.push_back({std::string(key.name), std::move(value)});
  }
  settings.imageCount = static_cast<int32_t>(paths.size());
  values.push_back({std::string(ImageCountKey), std::to_string(settings.imageCount)});
  for (int32_t n = 1; n <= settings.imageCount; ++n) {
    values.push_back({ImageKey(n), paths[static_cast<size_t>(n - 1)]});
  }
  store.WriteStrings(SettingsSection, values);
}

}  // namespace vesmar
