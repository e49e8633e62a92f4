// The profile store: named string values in sections of an INI file, with the
// semantics of the Windows profile functions (case-insensitive section and
// key names, values trimmed, values read back to at most 2047 characters).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesmar {

inline constexpr size_t MaxProfileValue = 2047;

// Called with a key line's trimmed name and its value as read back. The views
// last only for the call.
using KeyVisitor = std::function<void(std::string_view name, std::string_view value)>;

// One key of a batch of writes and the value it gets.
struct KeyValue {
  std::string key;
  std::string value;
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // The value of the key, or `fallback` when the file, section or key is
  // missing or unreadable. Never throws.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) = 0;
  // The key names of the section in file order (empty when the file or the
  // section is missing), or nothing when this store cannot list them.
  virtual std::optional<std::vector<std::string>> ReadKeyNames(std::string_view /*section*/) {
    return std::nullopt;
  }
  // The whole section in one read, for a reader that wants many keys: calls
  // `visit` for each key line in file order. A name the section holds twice
  // comes twice; only its first visit carries the value ReadString reads, as
  // only its first line counts. A missing or unreadable file or section visits
  // nothing. Returns false, having visited nothing, when this store cannot
  // list its keys. Never throws but what `visit` throws.
  //
  // This default lists the names with ReadKeyNames and reads each one with
  // ReadString, so a store built on per-key profile calls has it as is (and
  // another process may change the file in between); a store that holds the
  // file's text does it in one pass over one reading of the file.
  virtual bool ReadSection(std::string_view section, const KeyVisitor& visit);
  // Writes one key. Throws WriteError "Unable to write to <FileName()>" when
  // the file cannot be written; keys written earlier stay written.
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // Writes the keys in their order, leaving the file as WriteString called
  // for each of them in turn would, and throws what that would throw, with
  // the keys before the failing one written. This default does exactly that;
  // a store that holds the file's text makes it one replacement of the file.
  virtual void WriteStrings(std::string_view section, std::span<const KeyValue> values);
  // The file's name as messages show it.
  virtual std::string FileName() const = 0;
};

}  // namespace vesmar
