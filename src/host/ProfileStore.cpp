/*
 * Builds whole-section reads and writes from the single-key calls that a derived store supplies.
 */
#include "host/ProfileStore.h"

namespace vesmar {

bool ProfileStore::ReadSection(std::string_view section, const KeyVisitor& visit) {
  std::optional<std::vector<std::string>> names = ReadKeyNames(section);
  // An empty list still returns true, with no visits made.
  if (!names) return false;
  for (const std::string& name : *names) visit(name, ReadString(section, name, ""));
  return true;
}

void ProfileStore::WriteStrings(std::string_view section, std::span<const KeyValue> values) {
  for (const KeyValue& v : values) WriteString(section, v.key, v.value);
}

}  // namespace vesmar
