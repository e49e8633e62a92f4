/*
 * Scans shell-style assignments without a shell: UserDirFromText cuts the text into lines, and
 * FolderOfLine consumes each from the front, giving up at the first mismatch.
 */
#include "core/base/UserDirs.h"

#include <optional>

namespace vesmar {

namespace {

constexpr std::string_view kHome = "$HOME";

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

bool Take(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// The folder of one line, when it sets `name` in one of the two forms.
std::optional<std::string> FolderOfLine(std::string_view line, std::string_view name,
                                        std::string_view home) {
  SkipBlanks(line);
  if (!Take(line, name)) return std::nullopt;
  SkipBlanks(line);
  // Also rejects a longer name that merely begins with `name`.
  if (!Take(line, "=")) return std::nullopt;
  SkipBlanks(line);
  if (!Take(line, "\"")) return std::nullopt;
  std::string folder;
  // Only a whole "$HOME" counts: "$HOMES/x" falls to the next branch and is refused, having no
  // leading "/".
  if (line.starts_with(kHome) &&
      (line.size() == kHome.size() || line[kHome.size()] == '/' || line[kHome.size()] == '"')) {
    line.remove_prefix(kHome.size());
    folder = home;
  } else if (!line.starts_with("/")) {
    return std::nullopt;
  }
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') return folder;
    // Stepping onto the quoted character keeps an escaped quote from ending the value: a\"b gives
    // a"b.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    folder += line[i];
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::string UserDirFromText(std::string_view text, std::string_view name, std::string_view home) {
  std::string found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // For an unterminated last line, npos + 1 would wrap to 0 and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A later malformed line leaves the earlier find standing.
    if (std::optional<std::string> folder = FolderOfLine(line, name, home)) found = *folder;
  }
  return found;
}

}  // namespace vesmar
