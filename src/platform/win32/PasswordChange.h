// The password change of Windows: PwdChangePasswordA of MPR.DLL from the
// system folder shows the system's dialog for the screen-saver password.
#pragma once

#include <string>

namespace vesmar::win32 {

// Loads MPR.DLL and looks up PwdChangePasswordA; once the library is loaded,
// reads `parentArgument` as the owner window (throws ConvertError when it is
// not an integer) and calls the entry, when found, for the key "SCRSAVE".
// Returns silently when the library cannot be loaded or the entry is missing.
void ChangeScreenSaverPassword(const std::string& parentArgument);

}  // namespace vesmar::win32
