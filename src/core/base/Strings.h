// The run-time library's string helpers as the program relies on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesmar {

// a..z made upper case, every other character unchanged.
char UpperCase(char c);
std::string UpperCase(std::string_view text);

// Equal once both are upper-cased as UpperCase does.
bool SameText(std::string_view a, std::string_view b);

// The integer conversion of the run-time: optional leading blanks, an optional
// sign, then decimal digits, or hexadecimal digits after a leading "$".
// Nothing may follow the digits. Empty when the text is not such an integer
// or does not fit 32 bits.
std::optional<int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but throws ConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// Leading and trailing blanks and control characters removed: a view into
// `text`, so it lives only as long as the characters it looks at.
std::string_view Trim(std::string_view text);

// The part of a path from its last "." on, the dot included; empty when no
// "." follows the last path separator ("\", "/" or ":").
std::string ExtractFileExt(std::string_view path);

// The folder part of a path, up to and including its last separator.
std::string ExtractFilePath(std::string_view path);

}  // namespace vesmar
