// Helpers shared by the settings tests: a private folder per test, whole-file
// reads and writes, and readable output for a Settings record.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "core/settings/Settings.h"

namespace vesmar {

inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{speed " << s.speed << ", size " << s.size << ", impat " << int(s.impat) << ", patmode "
      << int(s.patmode) << ", imageCount " << s.imageCount << ", fixedOrder " << s.fixedOrder
      << ", dir \"" << s.dir << "\", images [";
  for (const std::string& image : s.images) *os << '"' << image << "\" ";
  *os << "]}";
}

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    // create_directory makes the folder only if no other test has it.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / ("vesmar-settings-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

inline std::string Fixture(const std::string& name) {
  return ReadText(std::string(VESMAR_FIXTURES) + "/settings/" + name);
}

}  // namespace vesmar
