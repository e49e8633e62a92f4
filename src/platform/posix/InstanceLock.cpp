#include "platform/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vesmar {

InstanceLock::~InstanceLock() { ::close(fd_); }

InstanceOutcome AcquireInstanceLock(const std::string& path,
                                    std::unique_ptr<InstanceGuard>& guard) {
  // O_NOFOLLOW: in a shared temporary folder a planted link must not make us
  // create or lock some other file. O_NONBLOCK: nor may a planted FIFO block.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return InstanceOutcome::Unavailable;
  // A file someone else made there first could be held by them for ever, to
  // keep us from starting: not ours, not our guard.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return InstanceOutcome::Unavailable;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? InstanceOutcome::AlreadyRunning : InstanceOutcome::Unavailable;
  }
  guard = std::make_unique<InstanceLock>(fd);
  return InstanceOutcome::Acquired;
}

std::string InstanceLockPathFor(const std::string& name, const char* xdgRuntimeDir,
                                const char* tmpDir, unsigned uid) {
  auto absolute = [](const char* dir) { return dir != nullptr && dir[0] == '/'; };
  if (absolute(xdgRuntimeDir)) return std::string(xdgRuntimeDir) + "/" + name;
  const std::string dir = absolute(tmpDir) ? tmpDir : "/tmp";
  return dir + "/" + name + "-" + std::to_string(uid);
}

std::string InstanceLockPath(const std::string& name) {
  return InstanceLockPathFor(name, std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"),
                             static_cast<unsigned>(::getuid()));
}

}  // namespace vesmar
