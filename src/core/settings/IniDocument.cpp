#include "core/settings/IniDocument.h"

#include <algorithm>

#include "core/settings/ProfileStore.h"

namespace vesmar {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Blanks and control characters, as the profile functions trim them.
std::string_view TrimView(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The name of a section header line: the text between "[" and the first "]"
// (or the end of the line when "]" is missing), trimmed.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  return TrimView(t.substr(0, t.find(']')));
}

struct KeyLine {
  std::string_view name;  // trimmed
  size_t valueStart;      // offset just past the "="
};

std::optional<KeyLine> KeyOf(std::string_view line) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = TrimView(line.substr(0, eq));
  if (name.empty()) return std::nullopt;
  return KeyLine{name, eq + 1};
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') {
    eol_ = "\r\n";
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t br = text.find('\n', pos);
    if (br == std::string_view::npos) {
      lines_.push_back({std::string(text.substr(pos)), ""});
      break;
    }
    size_t end = br;
    const bool crlf = end > pos && text[end - 1] == '\r';
    if (crlf) --end;
    lines_.push_back({std::string(text.substr(pos, end - pos)), crlf ? "\r\n" : "\n"});
    pos = br + 1;
  }
  // A byte-order mark from an editor must not hide the first section.
  if (!lines_.empty() && lines_.front().text.starts_with(Utf8Bom)) {
    bom_ = true;
  }
}

std::string_view IniDocument::Content(size_t index) const {
  std::string_view text = lines_[index].text;
  if (index == 0 && bom_) text.remove_prefix(Utf8Bom.size());
  return text;
}

std::optional<size_t> IniDocument::FindSection(std::string_view section) const {
  std::string_view wanted = TrimView(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string_view> name = SectionName(Content(i));
    if (name && SameText(*name, wanted)) return i;
  }
  return std::nullopt;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !SectionName(Content(i))) ++i;
  return i;
}

std::optional<size_t> IniDocument::FindKey(size_t header, std::string_view key) const {
  std::string_view wanted = TrimView(key);
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    std::optional<KeyLine> k = KeyOf(Content(i));
    if (k && SameText(k->name, wanted)) return i;
  }
  return std::nullopt;
}

std::string IniDocument::Read(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
  std::optional<size_t> header = FindSection(section);
  std::optional<size_t> line = header ? FindKey(*header, key) : std::nullopt;
  if (!line) return std::string(fallback);
  std::string_view text = Content(*line);
  std::string_view value = Unquote(TrimView(text.substr(KeyOf(text)->valueStart)));
  return std::string(value.substr(0, MaxProfileValue));
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (std::optional<size_t> header = FindSection(section)) {
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
      if (std::optional<KeyLine> k = KeyOf(Content(i))) names.emplace_back(k->name);
    }
  }
  return names;
}

bool IniDocument::IsWritable(std::string_view section, std::string_view key,
                             std::string_view value) {
  std::string_view s = TrimView(section), k = TrimView(key);
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    return false;
  }
  if (s.empty() || s.find(']') != std::string_view::npos) return false;
  if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';') {
    return false;
  }
  return true;
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsWritable(section, key, value)) return false;
  std::string keyLine = std::string(TrimView(key)) + "=" + std::string(value);
  std::optional<size_t> header = FindSection(section);
  if (!header) {
    // Keep sections apart by a blank line, as a person editing the file would.
    if (!lines_.empty() && !TrimView(Content(lines_.size() - 1)).empty()) {
      InsertLine(lines_.size(), "");
    }
    std::string headerLine(1, '[');
    headerLine.append(TrimView(section)).append(1, ']');
    InsertLine(lines_.size(), std::move(headerLine));
    InsertLine(lines_.size(), std::move(keyLine));
    return true;
  }
  if (std::optional<size_t> line = FindKey(*header, key)) {
    std::string& text = lines_[*line].text;
    // The key as the file spells it, and the blanks around "=", stay. A key
    // line always follows its header, so it never starts with the BOM.
    size_t start = text.find_first_not_of(" \t", KeyOf(text)->valueStart);
    text.replace(std::min(start, text.size()), std::string::npos, value);
    return true;
  }
  size_t last = *header;
  for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
    if (!TrimView(Content(i)).empty()) last = i;
  }
  InsertLine(last + 1, std::move(keyLine));
  return true;
}

void IniDocument::InsertLine(size_t index, std::string text) {
  if (index > 0 && lines_[index - 1].eol.empty()) lines_[index - 1].eol = eol_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Line{std::move(text), eol_});
}

std::string IniDocument::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

}  // namespace vesmar
