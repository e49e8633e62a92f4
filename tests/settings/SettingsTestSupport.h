// Helpers shared by the settings tests: a private folder per test, whole-file
// reads and writes, and readable output for a Settings record.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/settings/Settings.h"
#include "support/TempFolder.h"

namespace vesmar {

inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{speed " << s.speed << ", size " << s.size << ", impat " << int(s.impat) << ", patmode "
      << int(s.patmode) << ", imageCount " << s.imageCount << ", fixedOrder " << s.fixedOrder
      << ", dir \"" << s.dir << "\", images [";
  for (const std::string& image : s.images) *os << '"' << image << "\" ";
  *os << "]}";
}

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
