// The common dialogs the program runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// A filter as the forms write it, "Name|*.ext|Other|*.x", in the form the
// common dialogs take: every "|" a NUL, and two NULs at the end.
std::string DialogFilter(std::string_view filter);

// The user's "My Pictures" folder, else the user's profile folder; empty
// when the shell knows neither.
std::string PicturesFolder();

// The save dialog for bitmaps, owned by `owner`: it opens in
// PicturesFolder() (the system's choice when empty), offers
// "Bitmaps (*.bmp)|*.bmp", default extension "bmp", asks before
// overwriting, no read-only box, resizable. The chosen file, or empty when
// the user cancelled.
std::optional<std::string> RunBitmapSaveDialog(HWND owner);

// The full paths in what an explorer-style open dialog with multiple
// selection returns: the folder, then each file's name, every one ended by
// a NUL and the last by two; or, for one file, its full path alone. A name
// that is a full path itself (typed so into the dialog) is kept as it is,
// one from a drive's root ("\\pics\\a.jpg") goes on the folder's drive.
// Reads up to the two NULs (or the end of `result`).
std::vector<std::string> SplitChosenFiles(std::string_view result);

// The open dialog's filter: JPEG files, then bitmaps, then PNG files.
inline constexpr std::string_view PictureOpenFilter =
    "JPEG Image File (*.jpg, *.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "PNG Image File (*.png)|*.png";

// The open dialog for pictures, owned by `owner`: several files may be
// chosen, it opens in `initialFolder` (the system's choice when empty),
// offers PictureOpenFilter, has no read-only box, and takes typed
// names of files that do not exist. The chosen paths in the dialog's
// order, or empty when the user cancelled.
std::optional<std::vector<std::string>> RunPictureOpenDialog(HWND owner,
                                                             const std::string& initialFolder);

}  // namespace vesmar::win32
