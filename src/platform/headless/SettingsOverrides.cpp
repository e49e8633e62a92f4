/*
 * Lays values over another settings store: a read in the settings section looks among the
 * overrides first, and whatever is not found there goes to the inner store. The overrides are
 * filed under the upper-case key, with the key as given beside the value, so lookups ignore case
 * while listings keep the spelling.
 */
#include "platform/headless/SettingsOverrides.h"

#include <algorithm>

#include "core/base/Strings.h"
#include "core/settings/Settings.h"

namespace vesmar {
namespace {

bool IsSettingsSection(std::string_view section) {
  return UpperCase(section) == UpperCase(SettingsSection);
}

}  // namespace

void SettingsOverrides::Override(std::string_view key, std::string value) {
  // A second override of the same key replaces the first.
  values_[UpperCase(key)] = {std::string(key), std::move(value)};
}

void SettingsOverrides::OverridePicture(const std::string& path) {
  // The count of 1 goes with the single entry image#1.
  Override("impat", "1");
  Override("number of images", "1");
  Override("image#1", path);
}

bool SettingsOverrides::IsOverridden(std::string_view key) const {
  return values_.contains(UpperCase(key));
}

std::string SettingsOverrides::ReadString(std::string_view section, std::string_view key,
                                          std::string_view fallback) {
  if (IsSettingsSection(section)) {
    if (auto found = values_.find(UpperCase(key)); found != values_.end()) {
      return found->second.second;
    }
  }
  return inner_.ReadString(section, key, fallback);
}

std::optional<std::vector<std::string>> SettingsOverrides::ReadKeyNames(std::string_view section) {
  std::optional<std::vector<std::string>> names = inner_.ReadKeyNames(section);
  // A section without a list stays without one, overrides or not.
  if (!names || !IsSettingsSection(section)) return names;
  for (const auto& [upper, entry] : values_) {
    const bool listed = std::ranges::any_of(
        *names, [&](const std::string& name) { return UpperCase(name) == upper; });
    // A key already listed in another case is not added twice.
    if (!listed) names->push_back(entry.first);
  }
  return names;
}

}  // namespace vesmar
