// The build as `cmake --install` lays it out, under a folder of the test's
// own (DESTDIR), for the tests that run the desktops' own programs on what a
// user would have installed.
#pragma once

#include <string>

#include "XSession.h"

namespace vesmar::xtest {

class InstalledTree {
 public:
  // Installs the build; a failed install fails the test that asked for it.
  InstalledTree();
  // Where an installed file is: `path` is its full path once installed.
  std::string operator/(const std::string& path) const { return dir_.Path() + "/root" + path; }
  // Whether the install went through.
  bool Ok() const { return ok_; }
  const std::string& Log() const { return log_; }

 private:
  TempDir dir_;
  bool ok_ = false;
  std::string log_;
};

// Runs `command` to its end and returns its exit code (-1 when it is still
// running at the deadline); `output` gets its standard output and error.
int RunToEnd(const std::vector<std::string>& command, const std::vector<std::string>& env,
             const std::string& logStem, std::string* output = nullptr);

}  // namespace vesmar::xtest
