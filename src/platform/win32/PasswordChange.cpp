/*
 * Looks up the password function at run time, so that the program also starts on systems without
 * it.
 */
#include "platform/win32/PasswordChange.h"

#include <cstdint>

#include "core/base/Strings.h"
#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

namespace {

using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);

}  // namespace

void ChangeScreenSaverPassword(const std::string& parentArgument) {
  // Held until the function returns, so that the library is still loaded while the entry runs.
  const UniqueModule library = LoadSystemLibrary("MPR.DLL");
  if (!library) return;
  const auto change = FindEntry<PwdChangePasswordFn>(library.Get(), "PwdChangePasswordA");
  // Window handles are 32-bit values, also in 64-bit Windows.
  const auto parent = reinterpret_cast<HWND>(
      static_cast<uintptr_t>(static_cast<uint32_t>(StrToInt(parentArgument))));
  if (change != nullptr) change("SCRSAVE", parent, 0, 0);
}

}  // namespace vesmar::win32
