/*
 * Runs a command to its end and keeps its output, and with that installs the build into a
 * temporary folder, leaving the result for the test to check.
 */
#include "InstalledTree.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace vesmar::xtest {

int RunToEnd(const std::vector<std::string>& command, const std::vector<std::string>& env,
             const std::string& logStem, std::string* output) {
  Process process(command, env, logStem);
  const std::optional<int> code = process.WaitExit();
  if (output != nullptr) *output = process.Stdout() + process.Stderr();
  return code.value_or(-1);
}

InstalledTree::InstalledTree() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // An inherited DESTDIR is left out so that it cannot compete with the one added below.
    if (std::string(*e).rfind("DESTDIR=", 0) != 0) env.emplace_back(*e);
  }
  // operator/ appends to this same `/root`, so the two must change together.
  env.push_back("DESTDIR=" + dir_.Path() + "/root");
  ok_ = RunToEnd({VESMAR_CMAKE_COMMAND, "--install", VESMAR_BUILD_DIR}, env,
                 dir_.Path() + "/install", &log_) == 0;
}

}  // namespace vesmar::xtest
