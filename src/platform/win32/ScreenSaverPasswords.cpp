/*
 * Reads from the registry whether a password is wanted, and has the system's verifier ask for it.
 * OpenSetting must succeed before PasswordRequired can answer true; Verify does not depend on the
 * key.
 */
#include "platform/win32/ScreenSaverPasswords.h"

#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

namespace {

using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND);

}  // namespace

bool ScreenSaverPasswords::OpenSetting() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  key_.Reset(key);
  return true;
}

bool ScreenSaverPasswords::PasswordRequired() {
  if (!key_) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegQueryValueExA(key_.Get(), "ScreenSaveUsePassword", nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    return false;
  }
  // Only a four-byte REG_DWORD other than 0 counts as switched on.
  return type == REG_DWORD && size == sizeof value && value != 0;
}

// Empty means that no verifier could be called, which differs from false, a password that was not
// accepted.
std::optional<bool> ScreenSaverPasswords::Verify() {
  const UniqueModule library = LoadSystemLibrary(library_);
  if (!library) return std::nullopt;
  const auto verify = FindEntry<VerifyScreenSavePwdFn>(library.Get(), "VerifyScreenSavePwd");
  if (verify == nullptr) return std::nullopt;
  // The saver window can receive messages while the call runs; it reads this flag to keep input
  // from the run.
  verifying_ = true;
  const BOOL accepted = verify(owner_);
  verifying_ = false;
  return accepted != FALSE;
}

}  // namespace vesmar::win32
