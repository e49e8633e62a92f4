#include "platform/linux/DisplayServer.h"

namespace vesmar {

namespace {

std::string FileNameSafe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    if (!plain) c = '_';
  }
  return out;
}

}  // namespace

std::string ServerTag(std::string_view display) {
  // The number follows the last colon: a host may hold colons of its own.
  const size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return FileNameSafe(display);
  std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (host == "unix") host = {};
  if (host.empty()) return FileNameSafe(number);
  return FileNameSafe(host) + "-" + FileNameSafe(number);
}

}  // namespace vesmar
