// An INI file held as its lines, read and changed with the semantics of the
// Windows profile functions, and written back so that every line we did not
// change keeps its exact bytes.
//
// Reading: section names ("[Name]") and key names ("key=value") are matched
// case-insensitively (ASCII) after trimming; only the first section of a name
// counts, and in it the first line of the key. The value is trimmed, loses one
// pair of enclosing double or single quotes, and is cut to MaxProfileValue
// characters. Lines before the first section, comments (";") and lines
// without "=" hold no keys. LF, CRLF and a lone CR each end a line; a line
// "[Name" without its "]" is no section header (and no key).
//
// Writing replaces the value of an existing key in place (the text up to and
// including its "=", and the blanks after it, stay as they were), appends a new key after the last
// non-blank line of its section, and appends a new section at the end of the
// file. New lines take the line ending of the file's first line (LF for a new
// file); every other line keeps its own.
//
// Names and values that would change the file's structure are refused rather
// than sanitised, so nothing is ever stored under a name other than the one
// asked for: see IsWritable.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/ProfileStore.h"

namespace vesmar {

class IniDocument {
 public:
  // An empty document with LF line endings.
  IniDocument() = default;
  // Any bytes are accepted; what is not a section or key line is kept as text.
  explicit IniDocument(std::string_view text);

  // The value as the profile functions read it back, or `fallback` when the
  // section or key is missing.
  std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const;

  // Calls `visit` for each key line of the first section of that name, in
  // file order, with its trimmed name and its value as Read gives it when the
  // line is the first of its name.
  void VisitSection(std::string_view section, const KeyVisitor& visit) const;

  // VisitSection over `text` as the constructor would read it, without
  // keeping its lines: one pass, and no memory for the lines it skips.
  static void ScanSection(std::string_view text, std::string_view section, const KeyVisitor& visit);

  // The trimmed key names of the first section of that name, in file order,
  // repeated names included; empty when the section is missing.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // False for a section name that is empty after trimming or holds "]"; a key
  // name that is empty after trimming, holds "=" or begins with "[" or ";";
  // and any of the three holding a line break or a NUL character.
  static bool IsWritable(std::string_view section, std::string_view key, std::string_view value);

  // Sets the key (trimmed) to `value`, written verbatim. Returns false and
  // leaves the document untouched when IsWritable refuses the arguments.
  [[nodiscard]] bool Write(std::string_view section, std::string_view key, std::string_view value);

  // Sets the keys in their order as that many Writes would, in one pass over
  // the section: stops at the first key that IsWritable refuses and returns
  // how many were set.
  [[nodiscard]] size_t Write(std::string_view section, std::span<const KeyValue> values);

  // The whole file.
  std::string Text() const;

  bool UsesCrlf() const { return eol_ == "\r\n"; }

 private:
  struct Line {
    std::string text;      // without its line ending
    std::string_view eol;  // "\n", "\r\n", "\r", or empty for an unterminated last line
  };
  // A line's text for parsing: without the UTF-8 byte-order mark on line 0.
  std::string_view Content(size_t index) const;
  // Index of the first section header of that name, if any.
  std::optional<size_t> FindSection(std::string_view section) const;
  // One past the section's last line (the next header or the end).
  size_t SectionEnd(size_t header) const;
  std::optional<size_t> FindKey(size_t header, std::string_view key) const;
  // Inserts a line before `index`, terminating the line before it if needed.
  void InsertLine(size_t index, std::string text);
  // Appends an empty section of that name, apart from what is before it;
  // the index of its header.
  size_t AppendSection(std::string_view section);

  std::vector<Line> lines_;
  std::string_view eol_ = "\n";
  bool bom_ = false;
};

}  // namespace vesmar
