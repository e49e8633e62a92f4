/*
 * Settles at opening which store the program gets: the INI file, or one without a file when
 * DefaultSettingsPath throws, so a missing folder surfaces only at the first write.
 */
#include "platform/posix/SettingsStore.h"

#include "core/base/Errors.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {

std::string NoSettingsFile::ReadString(std::string_view, std::string_view,
                                       std::string_view fallback) {
  return std::string(fallback);
}

std::optional<std::vector<std::string>> NoSettingsFile::ReadKeyNames(std::string_view) {
  // Empty but present, just as IniFileStore answers for a missing file.
  return std::vector<std::string>{};
}

void NoSettingsFile::WriteString(std::string_view, std::string_view, std::string_view) {
  throw WriteError("Unable to write to " + FileName() + ": " + reason_);
}

std::string NoSettingsFile::FileName() const { return "control.ini"; }

std::unique_ptr<ProfileStore> OpenSettingsStore(LockWait wait) {
  try {
    // The constructor opens nothing, so a missing or unreadable file still gets an IniFileStore.
    auto store = std::make_unique<IniFileStore>(DefaultSettingsPath());
    store->SetLockWait(std::move(wait));
    return store;
  } catch (const Error& e) {
    return std::make_unique<NoSettingsFile>(e.what());
  }
}

}  // namespace vesmar
