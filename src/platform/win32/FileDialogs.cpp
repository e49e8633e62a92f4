#include "platform/win32/FileDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {

namespace {

// Room for many names chosen at once; a choice that does not fit fails the
// dialog, as a cancel would.
constexpr size_t kChosenFilesRoom = 65536;

// What the two dialogs share: the owner, the filter with its first entry
// chosen, and the buffer for the chosen names.
OPENFILENAMEA DialogFields(HWND owner, const std::string& filter, std::vector<char>& names) {
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = names.data();
  ofn.nMaxFile = static_cast<DWORD>(names.size());
  return ofn;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name typed into the dialog may be a full path already: it stands as it
// is. One from the root of a drive takes the folder's drive.
std::string ChosenPath(std::string_view folder, std::string_view name) {
  const bool fromDrive = name.size() >= 3 && name[1] == ':' && IsSeparator(name[2]);
  const bool fromServer = name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
  if (fromDrive || fromServer) return std::string(name);
  if (!name.empty() && IsSeparator(name[0]) && folder.size() >= 2 && folder[1] == ':') {
    return std::string(folder.substr(0, 2)) + std::string(name);
  }
  return JoinSystemPath(folder, name);
}

}  // namespace

std::string DialogFilter(std::string_view filter) {
  std::string out(filter);
  for (char& c : out) {
    if (c == '|') c = '\0';
  }
  // These count as part of the string, so "A|*.a" becomes A, NUL, *.a, NUL, NUL.
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

std::string PicturesFolder() {
  // SHGetFolderPath is in every shell from Windows 2000 on (the known-folder
  // functions only from Vista). The profile folder stands in for a user
  // without a pictures folder.
  for (const int folder : {CSIDL_MYPICTURES, CSIDL_PROFILE}) {
    char path[MAX_PATH] = {};
    if (::SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK &&
        path[0] != '\0') {
      return path;
    }
  }
  return std::string();
}

std::optional<std::string> RunBitmapSaveDialog(HWND owner) {
  const std::string filter = DialogFilter("Bitmaps (*.bmp)|*.bmp");
  const std::string folder = PicturesFolder();
  std::vector<char> file(32768, '\0');
  OPENFILENAMEA ofn = DialogFields(owner, filter, file);
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrDefExt = "bmp";
  ofn.Flags =
      OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!::GetSaveFileNameA(&ofn)) return std::nullopt;
  return std::string(file.data());
}

std::vector<std::string> SplitChosenFiles(std::string_view result) {
  std::vector<std::string_view> parts;
  while (!result.empty() && result.front() != '\0') {
    const size_t end = result.find('\0');
    parts.push_back(result.substr(0, end));
    if (end == std::string_view::npos) break;
    result.remove_prefix(end + 1);
  }
  if (parts.size() <= 1) return {parts.begin(), parts.end()};
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(ChosenPath(parts[0], parts[i]));
  return paths;
}

std::optional<std::vector<std::string>> RunPictureOpenDialog(HWND owner,
                                                             const std::string& initialFolder) {
  const std::string filter = DialogFilter(PictureOpenFilter);
  std::vector<char> chosen(kChosenFilesRoom, '\0');
  OPENFILENAMEA ofn = DialogFields(owner, filter, chosen);
  ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!::GetOpenFileNameA(&ofn)) return std::nullopt;
  // The view takes the whole buffer, because one made from the pointer alone would stop at the
  // first NUL, right after the folder.
  return SplitChosenFiles(std::string_view(chosen.data(), chosen.size()));
}

}  // namespace vesmar::win32
