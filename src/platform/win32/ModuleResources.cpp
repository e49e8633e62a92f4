#include "platform/win32/ModuleResources.h"

#include <string>

#include "core/base/Errors.h"

namespace vesmar::win32 {

std::vector<uint8_t> ReadModuleResource(int id, HMODULE module) {
  HMODULE self = module != nullptr ? module : ::GetModuleHandleA(nullptr);
  // Loaded resources belong to the module and need no release.
  const LPCSTR rcData = MAKEINTRESOURCEA(10);  // RT_RCDATA, in the ANSI form
  HRSRC found = ::FindResourceA(self, MAKEINTRESOURCEA(id), rcData);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(self, found) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw Error("There is no built-in picture " + std::to_string(id) + ".");
  const auto* begin = static_cast<const uint8_t*>(bytes);
  return std::vector<uint8_t>(begin, begin + ::SizeofResource(self, found));
}

}  // namespace vesmar::win32
