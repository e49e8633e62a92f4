/*
 * Runs the system's save dialog for a bitmap name, after bringing the filter text into the form
 * that dialog reads.
 */
#include "platform/win32/SaveDialog.h"

#include <commdlg.h>

#include <vector>

namespace vesmar::win32 {

std::string DialogFilter(std::string_view filter) {
  std::string out(filter);
  for (char& c : out) {
    if (c == '|') c = '\0';
  }
  // "A|*.a" becomes A, NUL, *.a, NUL, NUL: one NUL ends the last pattern, the other the list.
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

std::optional<std::string> RunBitmapSaveDialog(HWND owner) {
  const std::string filter = DialogFilter("Bitmaps (*.bmp)|*.bmp");
  // The dialog reads this buffer too: a leading NUL means no name is suggested.
  std::vector<char> file(32768, '\0');
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = "bmp";
  // OFN_NOCHANGEDIR keeps the current folder of the process as it was, whichever folder the user
  // browses to.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER |
              OFN_NOCHANGEDIR;
  if (!::GetSaveFileNameA(&ofn)) return std::nullopt;
  return std::string(file.data());
}

}  // namespace vesmar::win32
