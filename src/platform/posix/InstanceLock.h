// The single-instance guard on POSIX systems: an advisory lock (flock) on a
// file named after the guard. The kernel drops the lock when the process ends
// in any way, so a crashed saver never blocks the next one; the file itself
// stays and is reused.
#pragma once

#include <memory>
#include <string>

#include "host/RunHost.h"

namespace vesmar {

class InstanceLock : public InstanceGuard {
 public:
  explicit InstanceLock(int fd) : fd_(fd) {}
  ~InstanceLock() override;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  int fd_;
};

// Locks the file `path`: Acquired (and `guard` holds the lock), AlreadyRunning
// when another process holds it, Unavailable when the file cannot be opened
// or locked for another reason, and when it is a link, not a regular file or
// not owned by the user (then the run goes on unguarded).
InstanceOutcome AcquireInstanceLock(const std::string& path, std::unique_ptr<InstanceGuard>& guard);

// Where the guard named `name` lives: $XDG_RUNTIME_DIR/<name> when that
// variable holds an absolute path; otherwise in the temporary folder ($TMPDIR,
// else /tmp), where the user id is appended, "<name>-<uid>", so that users
// sharing the folder neither block nor lock out each other.
std::string InstanceLockPath(const std::string& name);

// InstanceLockPath with the variables and user id given (null for unset).
std::string InstanceLockPathFor(const std::string& name, const char* xdgRuntimeDir,
                                const char* tmpDir, unsigned uid);

}  // namespace vesmar
