#include "core/settings/IniDocument.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "core/base/Strings.h"

namespace vesmar {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

struct RawLine {
  std::string_view text;  // without its line ending
  std::string_view eol;   // "\n", "\r\n", "\r", or empty for an unterminated last line
};

// Splits text into lines as the profile functions do: LF, CRLF and a lone CR
// (old Mac files) each end a line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  std::optional<RawLine> Next() {
    // Text that ends in a line break yields no extra empty line: "a\n" is one line, and empty text
    // is none.
    if (pos_ >= text_.size()) return std::nullopt;
    const size_t br = text_.find_first_of("\r\n", pos_);
    RawLine line;
    if (br == std::string_view::npos) {
      line = {text_.substr(pos_), ""};
      pos_ = text_.size();
    } else {
      // The bounds test comes before the look at the next character, so a CR that ends the text
      // counts as a lone CR.
      const bool crlf = text_[br] == '\r' && br + 1 < text_.size() && text_[br + 1] == '\n';
      // The ending is a view of a literal, not of the input, so a document can keep it after the
      // text it was parsed from is gone.
      const std::string_view eol = crlf ? "\r\n" : text_[br] == '\r' ? "\r" : "\n";
      line = {text_.substr(pos_, br - pos_), eol};
      pos_ = br + eol.size();
    }
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string_view WithoutBom(std::string_view firstLine) {
  if (firstLine.starts_with(Utf8Bom)) firstLine.remove_prefix(Utf8Bom.size());
  return firstLine;
}

// The name of a section header line: the text between "[" and the first "]",
// trimmed. A line without "]" names no section.
std::optional<std::string_view> SectionName(std::string_view line) {
  // Whatever follows the first "]" is ignored, so "[ A ] x" names section "A"; "[]" is a header
  // with an empty name.
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view name;  // trimmed
  size_t valueStart;      // offset just past the "="
};

std::optional<KeyLine> KeyOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Searched in the untrimmed line, since valueStart must be an offset into the line the caller
  // holds: " a = b" gives name "a" and valueStart 4.
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = Trim(line.substr(0, eq));
  if (name.empty()) return std::nullopt;
  return KeyLine{name, eq + 1};
}

std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote character from being taken as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The value of a key line as the profile functions read it back.
std::string_view ValueOf(std::string_view line, const KeyLine& key) {
  // The order matters: trimming exposes the quotes, blanks inside them survive, and the quotes do
  // not count toward the length limit.
  return Unquote(Trim(line.substr(key.valueStart))).substr(0, MaxProfileValue);
}

// Gives a key line a new value: the key as the file spells it, the "=" and
// the blanks after it stay.
void ReplaceValue(std::string& line, std::string_view value) {
  const size_t start = line.find_first_not_of(" \t", KeyOf(line)->valueStart);
  line.replace(std::min(start, line.size()), std::string::npos, value);
}

bool HasLineBreakOrNul(std::string_view text) {
  // The explicit length 3 is needed because a view built from the bare literal would stop at the
  // NUL and never search for it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  LineReader reader(text);
  while (std::optional<RawLine> line = reader.Next()) {
    lines_.push_back({std::string(line->text), line->eol});
  }
  // A single line without an ending says nothing about the file's style, so the LF default stays.
  if (!lines_.empty() && !lines_.front().eol.empty()) eol_ = lines_.front().eol;
  // A byte-order mark from an editor must not hide the first section.
  bom_ = !lines_.empty() && lines_.front().text.starts_with(Utf8Bom);
}

void IniDocument::ScanSection(std::string_view text, std::string_view section,
                              const KeyVisitor& visit) {
  const std::string_view wanted = Trim(section);
  bool first = true, inside = false;
  LineReader reader(text);
  while (std::optional<RawLine> line = reader.Next()) {
    const std::string_view content = first ? WithoutBom(line->text) : line->text;
    first = false;
    // Headers are tested before keys, so the next header of whatever name ends the wanted section
    // and stops the scan early.
    if (std::optional<std::string_view> name = SectionName(content)) {
      if (inside) return;  // only the first section of a name counts
      inside = SameText(*name, wanted);
    } else if (inside) {
      if (std::optional<KeyLine> key = KeyOf(content)) visit(key->name, ValueOf(content, *key));
    }
  }
}

std::string_view IniDocument::Content(size_t index) const {
  std::string_view text = lines_[index].text;
  // The mark is hidden only from parsing; it stays in the stored line, so Text() writes it back.
  return index == 0 && bom_ ? WithoutBom(text) : text;
}

std::optional<size_t> IniDocument::FindSection(std::string_view section) const {
  std::string_view wanted = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string_view> name = SectionName(Content(i));
    if (name && SameText(*name, wanted)) return i;
  }
  return std::nullopt;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !SectionName(Content(i))) ++i;
  // For the last section this is lines_.size(), so it also serves as an insertion point or loop
  // bound.
  return i;
}

std::optional<size_t> IniDocument::FindKey(size_t header, std::string_view key) const {
  std::string_view wanted = Trim(key);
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
  // Dereferencing KeyOf needs no test here, because FindKey returns only lines that KeyOf accepts.
  return std::string(ValueOf(text, *KeyOf(text)));
}

void IniDocument::VisitSection(std::string_view section, const KeyVisitor& visit) const {
  if (std::optional<size_t> header = FindSection(section)) {
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
      std::string_view text = Content(i);
      if (std::optional<KeyLine> k = KeyOf(text)) visit(k->name, ValueOf(text, *k));
    }
  }
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  VisitSection(section, [&](std::string_view name, std::string_view) { names.emplace_back(name); });
  return names;
}

bool IniDocument::IsWritable(std::string_view section, std::string_view key,
                             std::string_view value) {
  std::string_view s = Trim(section), k = Trim(key);
  // The arguments are tested as given, not trimmed, so a line break at either end is refused as
  // well.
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
  const KeyValue one{std::string(key), std::string(value)};
  return Write(section, std::span(&one, 1)) == 1;
}

size_t IniDocument::Write(std::string_view section, std::span<const KeyValue> values) {
  // Where each key of the section is: a line of the file, or one of the new
  // lines, which all go after the section's last non-blank line, in order, as
  // each new key written one by one lands right after the one before.
  struct Place {
    bool added;
    size_t index;
  };
  std::unordered_map<std::string, Place> places;
  std::vector<Line> added;
  std::optional<size_t> header;
  size_t last = 0;
  size_t written = 0;
  for (const KeyValue& v : values) {
    if (!IsWritable(section, v.key, v.value)) break;
    if (!header) {
      header = FindSection(section);
      if (!header) header = AppendSection(section);
      last = *header;
      for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
        const std::string_view text = Content(i);
        if (!Trim(text).empty()) last = i;
        // Only the first line of a name counts.
        if (std::optional<KeyLine> k = KeyOf(text))
          places.try_emplace(UpperCase(k->name), Place{false, i});
      }
    }
    const auto [at, isNew] = places.try_emplace(UpperCase(Trim(v.key)), Place{true, added.size()});
    if (isNew) {
      added.push_back(Line{std::string(Trim(v.key)) + "=" + v.value, eol_});
    } else {
      ReplaceValue(at->second.added ? added[at->second.index].text : lines_[at->second.index].text,
                   v.value);
    }
    ++written;
  }
  if (!added.empty()) {
    if (lines_[last].eol.empty()) lines_[last].eol = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1),
                  std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  }
  return written;
}

size_t IniDocument::AppendSection(std::string_view section) {
  // Keep sections apart by a blank line, as a person editing the file would.
  if (!lines_.empty() && !Trim(Content(lines_.size() - 1)).empty()) InsertLine(lines_.size(), "");
  std::string headerLine(1, '[');
  headerLine.append(Trim(section)).append(1, ']');
  InsertLine(lines_.size(), std::move(headerLine));
  return lines_.size() - 1;
}

void IniDocument::InsertLine(size_t index, std::string text) {
  // Without this, a line added after an unterminated last line would run on from it in Text().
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
