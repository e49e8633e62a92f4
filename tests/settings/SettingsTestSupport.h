// Helpers shared by the settings tests: readable output for a Settings
// record and the settings fixtures; folders and text files from tests/support.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/settings/Settings.h"
#include "support/TempFolder.h"
#include "support/TextFiles.h"

namespace vesmar {

inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{speed " << s.speed << ", size " << s.size << ", impat " << int(s.impat) << ", patmode "
      << int(s.patmode) << ", imageCount " << s.imageCount << ", fixedOrder " << s.fixedOrder
      << ", dir \"" << s.dir << "\", images [";
  for (const std::string& image : s.images) *os << '"' << image << "\" ";
  *os << "]}";
}

inline std::string Fixture(const std::string& name) {
  return ReadText(std::string(VESMAR_FIXTURES) + "/settings/" + name);
}

}  // namespace vesmar
