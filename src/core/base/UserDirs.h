// The user-dirs file of the freedesktop desktops ($XDG_CONFIG_HOME/
// user-dirs.dirs), which names the user's folders for pictures, music and
// the like, one line each: NAME="$HOME/sub/folder" or NAME="/absolute/path",
// with "\" quoting the next character and "#" starting a comment line.
#pragma once

#include <string>
#include <string_view>

namespace vesmar {

// The folder that the file's text gives for `name` ("XDG_PICTURES_DIR"),
// "$HOME" made `home`; of several lines the last counts, as when the shell
// reads the file. Empty when no line gives it in one of the two forms.
std::string UserDirFromText(std::string_view text, std::string_view name, std::string_view home);

}  // namespace vesmar
