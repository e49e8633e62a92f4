// A settings store that puts a few values of its own in front of another
// store. Reads of an overridden key of the "Vesmar" section are answered
// here; every other read, and every write, goes to the wrapped store. Since
// the saver re-reads its settings at each picture change, overriding at the
// store (instead of in the loaded record) keeps the values for the whole run,
// and the file itself never changes. Both programs' command lines set their
// settings for one run this way (SettingsOptions.h reads them).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ProfileStore.h"

namespace vesmar {

// The settings a command line sets for one run; each one left empty is the
// file's. (Each is initialised, so that a designated initializer may leave it
// out.)
struct OverriddenSettings {
  std::optional<int32_t> speed = std::nullopt;
  std::optional<int32_t> tileSize = std::nullopt;
  std::optional<uint8_t> pattern = std::nullopt;
  // The one entry of the picked list: a picture file or a folder of them.
  std::optional<std::string> picture = std::nullopt;
  std::optional<bool> keepAspect = std::nullopt;

  friend bool operator==(const OverriddenSettings&, const OverriddenSettings&) = default;
};

class SettingsOverrides : public ProfileStore {
 public:
  // Uses `inner` without owning it.
  explicit SettingsOverrides(ProfileStore& inner) : inner_(inner) {}

  // Answers `key` (any case) with `value` from now on.
  void Override(std::string_view key, std::string value);
  // The picked list holding only `path`: "impat" 1, "number of images" 1,
  // "image#1" the path.
  void OverridePicture(const std::string& path);
  void OverridePattern(uint8_t patmode);
  void OverrideTileSize(int32_t size);
  void OverrideSpeed(int32_t speed);
  void OverrideKeepAspect(bool keep);
  // Each value that `settings` holds, through the five above.
  void Apply(const OverriddenSettings& settings);
  bool IsOverridden(std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  // The wrapped store's names with the overridden keys added where missing,
  // so a reader that skips absent keys still asks for them.
  std::optional<std::vector<std::string>> ReadKeyNames(std::string_view section) override;
  // The wrapped store's section with the overridden keys in place of its own.
  bool ReadSection(std::string_view section, const KeyVisitor& visit) override;
  void WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override {
    inner_.WriteString(section, key, value);
  }
  void WriteStrings(std::string_view section, std::span<const KeyValue> values) override {
    inner_.WriteStrings(section, values);
  }
  std::string FileName() const override { return inner_.FileName(); }

 private:
  ProfileStore& inner_;
  // Upper-cased key to the key as given and its value.
  std::map<std::string, std::pair<std::string, std::string>> values_;
};

}  // namespace vesmar
