// The user's folders as the freedesktop conventions find them: the home,
// the configuration folder and the pictures folder.
#pragma once

#include <optional>
#include <string>

namespace vesmar {

// $HOME, else the home of the user's account; empty when neither is known.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config, with the
// two values given (null for an unset one); empty when neither gives an
// absolute path.
std::optional<std::string> ConfigFolderFor(const char* xdgConfigHome, const char* home);

// The folder for the user's pictures: the one XDG_PICTURES_DIR names in the
// user-dirs file of the configuration folder, when it exists, else the home
// (empty when that is not known either).
std::string PicturesFolder();
// PicturesFolder with the configuration folder and the home given.
std::string PicturesFolderFor(const std::optional<std::string>& configFolder,
                              const std::string& home);

}  // namespace vesmar
