// The single-instance lock lives beside the settings code in the POSIX back
// end; these are its cases of files that are not ours.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/InstanceLock.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

// As found: without XDG_RUNTIME_DIR, another user who made
// "VesmarSemaphore-<uid>" first and held a lock on it kept the saver from
// starting. Their file is not our guard: the run goes on unguarded.
TEST(InstanceLock, SomeoneElsesLockFileLeavesTheRunUnguarded) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a file of another user";
  TempFolder folder;
  const std::string path = folder / "VesmarSemaphore-0";
  const int theirs = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(::fchown(theirs, NobodyId, NobodyId), 0);
  ASSERT_EQ(::flock(theirs, LOCK_EX), 0);
  std::unique_ptr<InstanceGuard> guard;
  EXPECT_EQ(AcquireInstanceLock(path, guard), InstanceOutcome::Unavailable);
  EXPECT_EQ(guard, nullptr);
  ::close(theirs);
  EXPECT_EQ(AcquireInstanceLock(path, guard), InstanceOutcome::Unavailable)
      << "not ours even when no one holds it";
}

TEST(InstanceLock, OnlyARegularFileIsALock) {
  TempFolder folder;
  const std::string fifo = folder / "VesmarSemaphore";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);  // a blocked open ends the test
  std::unique_ptr<InstanceGuard> guard;
  EXPECT_EQ(AcquireInstanceLock(fifo, guard), InstanceOutcome::Unavailable);
  ::alarm(0);
  EXPECT_EQ(guard, nullptr);
  // Our own file is the lock, as before.
  EXPECT_EQ(AcquireInstanceLock(folder / "ours", guard), InstanceOutcome::Acquired);
  EXPECT_NE(guard, nullptr);
}

}  // namespace
}  // namespace vesmar
