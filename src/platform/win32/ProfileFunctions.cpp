/*
 * Turns each read or write of a setting into one call of the system's profile functions on
 * fileName_, with no cache in between.
 */
#include "platform/win32/ProfileFunctions.h"

#include <vector>

#include "core/base/Errors.h"
#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

std::string ProfileFunctions::ReadString(std::string_view section, std::string_view key,
                                         std::string_view fallback) {
  // The extra character is for the closing NUL; a value longer than MaxProfileValue comes back
  // cut.
  std::vector<char> buffer(MaxProfileValue + 1);
  // A string_view need not end in a NUL, which the system call requires, hence the copies.
  const std::string s(section), k(key), f(fallback);
  const DWORD n = ::GetPrivateProfileStringA(s.c_str(), k.c_str(), f.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), fileName_.c_str());
  // The count returned leaves out the closing NUL.
  return std::string(buffer.data(), n);
}

void ProfileFunctions::WriteString(std::string_view section, std::string_view key,
                                   std::string_view value) {
  const std::string s(section), k(key), v(value);
  if (!::WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), fileName_.c_str())) {
    throw WriteError("Unable to write to " + fileName_);
  }
}

}  // namespace vesmar::win32
