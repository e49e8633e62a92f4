/*
 * Holds the overridden values in one map, which the Override methods fill and the reads consult on
 * every call. Keys are upper-cased both when stored and when looked up, so matching ignores case,
 * while the spelling as given stays beside the value for listings. Nothing read is cached, so an
 * override takes effect from the next read on.
 */
#include "core/settings/SettingsOverrides.h"

#include <algorithm>
#include <utility>

#include "core/base/Strings.h"
#include "core/settings/Settings.h"

namespace vesmar {
namespace {

bool IsSettingsSection(std::string_view section) { return SameText(section, SettingsSection); }

}  // namespace

void SettingsOverrides::Override(std::string_view key, std::string value) {
  // A second override of the same key replaces both spelling and value, so the last one wins.
  values_[UpperCase(key)] = {std::string(key), std::move(value)};
}

void SettingsOverrides::OverridePicture(const std::string& path) {
  Override(ImpatKey, "1");
  Override(ImageCountKey, "1");
  Override(ImageKey(1), path);
}

void SettingsOverrides::OverridePattern(uint8_t patmode) {
  Override(PatmodeKey, std::to_string(patmode));
}

void SettingsOverrides::OverrideTileSize(int32_t size) { Override(SizeKey, std::to_string(size)); }

void SettingsOverrides::OverrideSpeed(int32_t speed) { Override(SpeedKey, std::to_string(speed)); }

void SettingsOverrides::OverrideKeepAspect(bool keep) { Override(KeepAspectKey, keep ? "1" : "0"); }

void SettingsOverrides::Apply(const OverriddenSettings& settings) {
  // An empty field skips its call, so an override set earlier stays in force.
  if (settings.picture) OverridePicture(*settings.picture);
  if (settings.pattern) OverridePattern(*settings.pattern);
  if (settings.tileSize) OverrideTileSize(*settings.tileSize);
  if (settings.speed) OverrideSpeed(*settings.speed);
  if (settings.keepAspect) OverrideKeepAspect(*settings.keepAspect);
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
  // No list stays no list, but an empty one still gains the overridden keys.
  if (!names || !IsSettingsSection(section)) return names;
  for (const auto& value : values_) {
    const std::string& upper = value.first;
    const bool listed = std::ranges::any_of(
        *names, [&](const std::string& name) { return UpperCase(name) == upper; });
    if (!listed) names->push_back(value.second.first);
  }
  return names;
}

bool SettingsOverrides::ReadSection(std::string_view section, const KeyVisitor& visit) {
  if (!IsSettingsSection(section)) return inner_.ReadSection(section, visit);
  const bool listed =
      inner_.ReadSection(section, [&](std::string_view name, std::string_view value) {
        // Drops each line of an overridden name, repeated ones included, so the visitor meets that
        // key once, from the loop below.
        if (!IsOverridden(name)) visit(name, value);
      });
  if (!listed) return false;
  // These come after the wrapped store's keys, in upper-cased key order.
  for (const auto& [upper, entry] : values_) visit(entry.first, entry.second);
  return true;
}

}  // namespace vesmar
