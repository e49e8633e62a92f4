// A settings file as the dialog saves it, with a list of pictures, in a
// folder of its own that goes with it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/settings/Settings.h"

namespace vesmar {

// The path of the n-th picture of the benchmarks' lists.
inline std::string PicturePath(int n) {
  return "/home/u/Pictures/2019/holiday/IMG_" + std::to_string(n) + ".jpg";
}

inline std::vector<std::string> PicturePaths(int count) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) paths.push_back(PicturePath(n));
  return paths;
}

class SettingsFile {
 public:
  explicit SettingsFile(int pictures) : path_(folder_.File("control.ini")) {
    std::ofstream out(path_, std::ios::binary);
    out << "[Vesmar]\nspeed=1\nsize=16\nimpat=1\npatmode=1\norder=1\ndir=/home/u/Pictures/\n"
        << "number of images=" << pictures << '\n';
    for (int n = 1; n <= pictures; ++n) out << ImageKey(n) << '=' << PicturePath(n) << '\n';
  }
  const std::string& Path() const { return path_; }
  size_t Bytes() const { return static_cast<size_t>(std::filesystem::file_size(path_)); }

 private:
  TempFolder folder_;
  std::string path_;
};

}  // namespace vesmar
