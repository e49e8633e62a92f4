/*
 * Finds the home, derives the configuration folder from it, and looks up the pictures folder in a
 * file there. The functions ending in "For" take these values as arguments, while the others fetch
 * them from the environment or the user's account. No folder is created here.
 */
#include "platform/posix/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/base/UserDirs.h"

namespace vesmar {

namespace fs = std::filesystem;

std::string HomeFolder() {
  // A HOME that is set but empty is returned as it is, without asking the account.
  if (const char* home = std::getenv("HOME")) return home;
  // A process started without HOME (by a service or a locker) still has the
  // home of its user's account.
  const struct passwd* account = ::getpwuid(::getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

std::optional<std::string> ConfigFolderFor(const char* xdgConfigHome, const char* home) {
  // A relative or empty value counts as unset: "conf" with home "/home/u" gives "/home/u/.config".
  if (xdgConfigHome && xdgConfigHome[0] == '/') return fs::path(xdgConfigHome).string();
  if (home && home[0] == '/') return (fs::path(home) / ".config").string();
  return std::nullopt;
}

std::string PicturesFolderFor(const std::optional<std::string>& configFolder,
                              const std::string& home) {
  if (!configFolder) return home;
  std::string text;
  try {
    const std::vector<uint8_t> bytes = ReadFileBytes(*configFolder + "/user-dirs.dirs");
    text.assign(bytes.begin(), bytes.end());
  } catch (const ReadError&) {
    return home;  // no such file: the desktop names no folders
  }
  const std::string folder = UserDirFromText(text, "XDG_PICTURES_DIR", home);
  std::error_code error;
  // With the error code passed, a folder that cannot be examined gives false instead of an
  // exception, and so the home.
  return !folder.empty() && fs::is_directory(folder, error) ? folder : home;
}

std::string PicturesFolder() {
  const std::string home = HomeFolder();
  return PicturesFolderFor(ConfigFolderFor(std::getenv("XDG_CONFIG_HOME"), home.c_str()), home);
}

}  // namespace vesmar
