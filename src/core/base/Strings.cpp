/*
 * Works on text byte by byte, changing case for ASCII letters only. SameText folds both sides
 * through the single-character UpperCase, and StrToInt leaves the parsing to TryStrToInt, turning
 * its empty result into an exception. The path helpers scan backwards and share IsSeparator, so
 * they agree on where the last component starts.
 */
#include "core/base/Strings.h"

#include "core/base/Errors.h"

namespace vesmar {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCase(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  }
  return true;
}

std::optional<int32_t> TryStrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  // Rejects empty or blank text and a lone sign or "$".
  if (i == text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Tested after each digit, so value stays below 2^32 and the next multiply cannot overflow 64
    // bits, however long the text.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    // Hexadecimal spans the full 32 bits and wraps to negative, as the run-time does.
    uint32_t bits = static_cast<uint32_t>(value);
    // Negates modulo 2^32: "-$1" gives 0xFFFFFFFF, returned as -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (negative) {
    // 2147483648 is allowed only with a minus sign; it is negated in 64 bits because int32_t
    // cannot hold it as a positive number.
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::string_view Trim(std::string_view text) {
  // Bytes are compared as unsigned, so those from 0x80 up are kept even where char is signed.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

static bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string ExtractFileExt(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] == '.') return std::string(path.substr(i));
    // In "a.b/c" the scan stops at the slash, so the folder's dot starts no extension.
    if (IsSeparator(path[i])) break;
  }
  return {};
}

std::string ExtractFilePath(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) return std::string(path.substr(0, i + 1));
  }
  return {};
}

}  // namespace vesmar
