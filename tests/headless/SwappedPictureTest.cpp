// A picture swapped for a FIFO while vesmar-render opens it, as found: a
// helper process renames a FIFO and a regular file over the picture by turns
// while the program runs again and again. An open that waits on the FIFO
// never returns; every run must end, with the picture shown or refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "headless/HeadlessTestSupport.h"

namespace vesmar {
namespace {

using namespace headlesstest;
using namespace std::chrono_literals;

#ifdef VESMAR_RENDER_BIN

// A child process that swaps `path` between a FIFO and a hard link of
// `original` until it is ended.
class Swapper {
 public:
  Swapper(const TempFolder& dir, const std::string& original, const std::string& path) {
    const std::string fifo = dir / "swap.fifo";
    const std::string copy = dir / "swap.copy";
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) {
        if (::mkfifo(fifo.c_str(), 0600) == 0) std::rename(fifo.c_str(), path.c_str());
        if (::link(original.c_str(), copy.c_str()) == 0) std::rename(copy.c_str(), path.c_str());
      }
    }
  }
  ~Swapper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Runs vesmar-render with `args` (output to /dev/null); its exit code, or -1
// when it has not ended by the deadline (it is then killed).
int RunWithDeadline(const std::vector<std::string>& args, std::chrono::seconds deadline) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) ::_exit(127);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(VESMAR_RENDER_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VESMAR_RENDER_BIN, argv.data());
    ::_exit(127);
  }
  if (pid < 0) return -2;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST(SwappedPicture, ARunNeverWaitsOnAFifoRenamedOverThePicture) {
  TempFolder dir;
  const std::string original = WriteQuadrantBmp(dir, "original.bmp");
  const std::string picture = dir / "picture.bmp";
  ASSERT_EQ(::link(original.c_str(), picture.c_str()), 0);
  WriteText(dir / "control.ini", "[Vesmar]\n");
  const Swapper swapper(dir, original, picture);
  ASSERT_TRUE(swapper.Running());

  const std::vector<std::string> args = {
      "--settings", dir / "control.ini", "--screen", "64x48",        "--seed", "1", "--ticks",
      "2",          "--picture",         picture,    dir / "out.png"};
  int seen[2] = {0, 0};  // runs that showed it, runs that refused it
  for (int run = 0; run < 300; ++run) {
    // Far more than a run of two ticks on a tiny screen takes, also under
    // the sanitizers on a busy machine: only a run that waits for ever is over.
    const int code = RunWithDeadline(args, 60s);
    ASSERT_NE(code, -1) << "run " << run << " was still waiting after a minute";
    ASSERT_TRUE(code == 0 || code == 1) << "run " << run << " ended with " << code;
    ++seen[code];
  }
  // The race was run: both kinds of file were met.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

#endif

}  // namespace
}  // namespace vesmar
