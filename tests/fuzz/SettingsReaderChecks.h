// What the settings reader must do with any bytes, shared by the libFuzzer
// target and the plain test that replays its seed corpus: read them without
// a fault, and keep its invariants. A broken invariant throws
// std::logic_error saying which.
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Strings.h"
#include "core/settings/IniDocument.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"

namespace vesmar {

namespace settingschecks {

// A store that cannot list its keys, so that LoadSettings asks it key by key.
class KeyByKeyStore : public MemoryProfileStore {
 public:
  using MemoryProfileStore::MemoryProfileStore;
  std::optional<std::vector<std::string>> ReadKeyNames(std::string_view) override {
    return std::nullopt;
  }
  bool ReadSection(std::string_view, const KeyVisitor&) override { return false; }
};

// Above this, reading key by key would only slow the search down.
constexpr int32_t MaxCountToCompare = 2000;

inline void Require(bool holds, const char* what) {
  if (!holds) throw std::logic_error(what);
}

using Keys = std::vector<std::pair<std::string, std::string>>;

inline KeyVisitor Into(Keys& keys) {
  return [&keys](std::string_view name, std::string_view value) { keys.emplace_back(name, value); };
}

}  // namespace settingschecks

inline void CheckSettingsReader(std::string_view text) {
  using namespace settingschecks;
  const IniDocument document(text);
  Require(document.Text() == text, "the document does not give back the bytes it read");

  // The one-pass scan sees what the document sees, and each name's first
  // visit carries what Read gives.
  Keys scanned, visited;
  IniDocument::ScanSection(text, SettingsSection, Into(scanned));
  document.VisitSection(SettingsSection, Into(visited));
  Require(scanned == visited, "the scan and the document list different keys");
  std::set<std::string> seen;
  for (const auto& [name, value] : scanned) {
    Require(value.size() <= MaxProfileValue, "a value longer than the profile buffer");
    if (seen.insert(UpperCase(name)).second) {
      Require(document.Read(SettingsSection, name, "(missing)") == value,
              "a first visit differs from Read");
    }
  }

  MemoryProfileStore store(text);
  Settings settings;
  LoadSettings(store, settings);
  Require(settings.imageCount == static_cast<int32_t>(settings.images.size()),
          "imageCount is not the number of pictures loaded");
  for (const std::string& image : settings.images) {
    Require(!image.empty() && image.size() <= MaxProfileValue, "a picture path out of bounds");
  }
  const int32_t count = ReadProfileInteger(store, SettingsSection, ImageCountKey, 0);
  if (count <= MaxCountToCompare) {
    KeyByKeyStore keyByKey(text);
    Settings probed;
    LoadSettings(keyByKey, probed);
    Require(probed == settings, "one pass and key by key load different records");
  }

  // A write lands where a read finds it, also after the text is read again.
  IniDocument written(text);
  if (written.Write(SettingsSection, SpeedKey, "11")) {
    Require(IniDocument(written.Text()).Read(SettingsSection, SpeedKey, "") == "11",
            "a written key does not read back");
  }
}

}  // namespace vesmar
