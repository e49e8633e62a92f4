/*
 * Answers profile reads and writes from one IniDocument in memory, turning a write the document
 * refuses into a WriteError that names the file.
 */
#include "core/settings/MemoryProfileStore.h"

#include "core/base/Errors.h"

namespace vesmar {

MemoryProfileStore::MemoryProfileStore(std::string_view text, std::string fileName)
    : document_(text), fileName_(std::move(fileName)) {}

std::string MemoryProfileStore::ReadString(std::string_view section, std::string_view key,
                                           std::string_view fallback) {
  return document_.Read(section, key, fallback);
}

std::optional<std::vector<std::string>> MemoryProfileStore::ReadKeyNames(std::string_view section) {
  return document_.KeyNames(section);
}

bool MemoryProfileStore::ReadSection(std::string_view section, const KeyVisitor& visit) {
  document_.VisitSection(section, visit);
  // True even for a missing section: LoadSettings then takes its defaults instead of asking key by
  // key.
  return true;
}

void MemoryProfileStore::WriteString(std::string_view section, std::string_view key,
                                     std::string_view value) {
  if (!document_.Write(section, key, value)) throw WriteError("Unable to write to " + fileName_);
}

void MemoryProfileStore::WriteStrings(std::string_view section, std::span<const KeyValue> values) {
  // The document stops at the first key it refuses, so a short count means failure; the keys
  // before it stay set.
  if (document_.Write(section, values) < values.size()) {
    throw WriteError("Unable to write to " + fileName_);
  }
}

}  // namespace vesmar
