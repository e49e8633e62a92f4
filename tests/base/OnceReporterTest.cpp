/*
 * Checks that a reporter holds back a repeated message only once its callback has returned true
 * for it, and that Forget clears that memory.
 */
#include "core/base/OnceReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesmar {
namespace {

TEST(OnceReporter, AMessageThatComesAgainIsShownOnce) {
  std::vector<std::string> shown;
  OnceReporter reporter([&](const std::string& message) {
    shown.push_back(message);
    return true;
  });
  for (const char* message : {"a", "b", "a", "a", "b", "c"}) reporter.Report(message);
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
  reporter.Forget();
  reporter.Report("a");
  EXPECT_EQ(shown.back(), "a") << "a fresh start shows it again";
  // Three distinct messages plus the "a" repeated after Forget make four calls.
  EXPECT_EQ(shown.size(), 4u);
}

// A message the owner could not show now is shown when it comes again.
TEST(OnceReporter, AMessageNotShownIsTriedAgain) {
  std::vector<std::string> tried;
  bool canShow = false;
  OnceReporter reporter([&](const std::string& message) {
    tried.push_back(message);
    return canShow;
  });
  reporter.Report("a");
  reporter.Report("a");
  canShow = true;
  reporter.Report("a");
  reporter.Report("a");
  // Two refused tries and the accepted third make 3; the fourth report no longer reaches the
  // callback.
  EXPECT_EQ(tried.size(), 3u);
}

}  // namespace
}  // namespace vesmar
