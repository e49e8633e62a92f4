#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

std::string JoinSystemPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += name;
  return path;
}

std::string SystemFolder() {
  char buffer[MAX_PATH] = {};
  const UINT n = ::GetSystemDirectoryA(buffer, MAX_PATH);
  // A result that does not fit the buffer is the size it would need.
  return n < MAX_PATH ? std::string(buffer, n) : std::string();
}

UniqueModule LoadSystemLibrary(std::string_view name) {
  // Without the system folder a bare name would be looked up along the
  // search path, where anyone may have put a library of that name.
  const std::string folder = SystemFolder();
  if (folder.empty()) return UniqueModule();
  return UniqueModule(::LoadLibraryA(JoinSystemPath(folder, name).c_str()));
}

}  // namespace vesmar::win32
