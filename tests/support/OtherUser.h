// A piece of a test run as an ordinary user: as root, a child process takes
// the id of the unprivileged "nobody" (65534) and meets the permission and
// ownership checks that root would pass through.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vesmar {

inline constexpr uid_t NobodyId = 65534;

inline bool IsRoot() { return ::geteuid() == 0; }

// Runs `body` in a child process as NobodyId (user and group) and returns
// what it returns (0..124); 125 when the child could not change its ids, 126
// when `body` threw, -1 when the child died of a signal. Needs root.
inline int RunAsNobody(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0) {
      ::_exit(125);
    }
    int result = 126;
    try {
      result = body();
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `body` as a user whom file modes bind: this process when it is not
// root, else a child through RunAsNobody.
inline int AsOrdinaryUser(const std::function<int()>& body) {
  return IsRoot() ? RunAsNobody(body) : body();
}

}  // namespace vesmar
