// A profile store held in memory: the INI text of one file without the file.
// For tests and for a run that must not touch the user's settings.
#pragma once

#include <string>

#include "core/settings/IniDocument.h"
#include "host/ProfileStore.h"

namespace vesmar {

class MemoryProfileStore : public ProfileStore {
 public:
  explicit MemoryProfileStore(std::string_view text = {}, std::string fileName = "control.ini");

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  std::optional<std::vector<std::string>> ReadKeyNames(std::string_view section) override;
  bool ReadSection(std::string_view section, const KeyVisitor& visit) override;
  // Throws WriteError for what IniDocument::IsWritable refuses.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void WriteStrings(std::string_view section, std::span<const KeyValue> values) override;
  std::string FileName() const override { return fileName_; }

  // The file as it would be on disk.
  std::string Text() const { return document_.Text(); }

 private:
  IniDocument document_;
  std::string fileName_;
};

}  // namespace vesmar
