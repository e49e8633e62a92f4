// The profile store: named string values in sections of an INI file, with the
// semantics of the Windows profile functions (case-insensitive section and
// key names, values trimmed, values read back to at most 2047 characters).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesmar {

inline constexpr size_t MaxProfileValue = 2047;

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // The value of the key, or `fallback` when the file, section or key is
  // missing or unreadable. Never throws.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) = 0;
  // The key names of the section in file order (empty when the file or the
  // section is missing), or nothing when this store cannot list them. Lets a
  // reader skip keys it knows to be absent instead of probing each one.
  virtual std::optional<std::vector<std::string>> ReadKeyNames(std::string_view /*section*/) {
    return std::nullopt;
  }
  // Writes one key. Throws WriteError "Unable to write to <FileName()>" when
  // the file cannot be written; keys written earlier stay written.
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // The file's name as messages show it.
  virtual std::string FileName() const = 0;
};

}  // namespace vesmar
