// What a run of the real program leaves of the user's session: the
// single-instance guard holds per X server (a saver on one display never
// keeps one on another from starting, and a second start on the same display
// says why it ends), and the saver's runs start no helper process of the
// desktop, with a session bus or without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "XSession.h"

namespace vesmar::xtest {
namespace {

namespace fs = std::filesystem;

struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string environment;  // NUL-separated entries
  std::string commandLine;
};

// What a process's file holds; empty once the process has gone, which it may
// do while it is read (the stream library throws on such a failed read).
std::string ReadProcFile(const fs::path& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// Every process that is still alive (zombies have neither environment nor
// command line, and are left out).
std::vector<ProcessInfo> Processes() {
  std::vector<ProcessInfo> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    ProcessInfo p;
    p.pid = static_cast<pid_t>(std::stol(name));
    p.commandLine = ReadProcFile(entry.path() / "cmdline");
    if (p.commandLine.empty()) continue;
    std::replace(p.commandLine.begin(), p.commandLine.end(), '\0', ' ');
    p.environment = ReadProcFile(entry.path() / "environ");
    // "pid (name) state ppid ...", where the name may hold blanks and ")".
    const std::string stat = ReadProcFile(entry.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    rest >> state >> p.parent;
    found.push_back(std::move(p));
  }
  return found;
}

bool HasEntry(const ProcessInfo& p, const std::string& entry) {
  size_t at = 0;
  while (at < p.environment.size()) {
    const size_t end = std::min(p.environment.find('\0', at), p.environment.size());
    if (p.environment.compare(at, end - at, entry) == 0) return true;
    at = end + 1;
  }
  return false;
}

std::vector<ProcessInfo> Matching(const std::function<bool(const ProcessInfo&)>& test) {
  std::vector<ProcessInfo> found;
  for (ProcessInfo& p : Processes()) {
    if (test(p)) found.push_back(std::move(p));
  }
  return found;
}

std::string Describe(const std::vector<ProcessInfo>& processes) {
  std::string out;
  for (const ProcessInfo& p : processes)
    out += "\n  " + std::to_string(p.pid) + " " + p.commandLine;
  return out;
}

// Ends what a failing run left behind, so that it does not outlive the test.
void EndAll(const std::vector<ProcessInfo>& processes) {
  for (const ProcessInfo& p : processes) ::kill(p.pid, SIGTERM);
}

std::string AlreadyRunning(const XServer& server) {
  return "vesmar: Vesmar's saver or settings dialog already runs on display " + server.Name() +
         "; this one ends.\n";
}

bool ShowsGrout(XServer& server, Window w) {
  const Rect r = server.ScreenRect(w);
  return CountPixels(server.Capture(w), Rect{0, 0, r.Width(), r.Height()}, IsGrout) >
         r.Width() * r.Height() / 2;
}

bool ShowsPreviewCells(XServer& server, Window w) {
  const Rect r = server.ScreenRect(w);
  const int x = r.Width() / 2;
  const int y = r.Height() / 2;
  return CountPixels(server.Capture(w), Rect{x - 8, y - 8, x + 8, y + 8},
                     [](Colour c) { return !IsBlack(c); }) > 0;
}

// Without XDG_RUNTIME_DIR, both servers' runs share one temporary folder, as
// two displays of one user do.
TEST(InstanceGuard, HoldsPerDisplayAndASecondStartSaysWhyItEnds) {
  XServer first;
  XServer second;
  Session one(first);
  Session two(second);
  const TempDir shared;
  const std::vector<std::string> env{"XDG_RUNTIME_DIR", "TMPDIR=" + shared.Path()};

  auto saver = one.StartVesmar({"/S"}, env);
  ASSERT_TRUE(WaitFor([&] { return !saver->Running() || ShowsGrout(first, first.Root()); }));
  ASSERT_TRUE(saver->Running()) << saver->Stderr();

  auto elsewhere = two.StartVesmar({"/S"}, env);
  EXPECT_TRUE(WaitFor([&] { return !elsewhere->Running() || ShowsGrout(second, second.Root()); }));
  EXPECT_TRUE(elsewhere->Running()) << "a saver on another display keeps this one from starting";

  for (const char* mode : {"/s", "/c"}) {
    auto again = one.StartVesmar({mode}, env);
    ExpectEndsWith(*again, 0);
    EXPECT_EQ(again->Stderr(), AlreadyRunning(first)) << mode;
    EXPECT_EQ(again->Stdout(), "") << mode;
  }
  EXPECT_TRUE(saver->Running());
  EXPECT_TRUE(elsewhere->Running());
}

// A saver's run of each kind, as a locker or the user starts it.
struct SaverRunCase {
  std::string name;
  // The arguments, given the test's window (for the modes that draw into a
  // window of another program).
  std::function<std::vector<std::string>(Window)> args;
  // Whether the run has drawn: its start-up, with the toolkit's, is done.
  std::function<bool(XServer&, Window)> drawn;
};

void PrintTo(const SaverRunCase& c, std::ostream* out) { *out << c.name; }

std::vector<SaverRunCase> SaverRuns() {
  const auto onScreen = [](XServer& s, Window) { return ShowsGrout(s, s.Root()); };
  return {
      {"root", [](Window) { return std::vector<std::string>{"--root"}; }, onScreen},
      {"window_id",
       [](Window w) {
         return std::vector<std::string>{"--window-id", std::to_string(w)};
       },
       ShowsGrout},
      {"preview",
       [](Window w) {
         return std::vector<std::string>{"/p", std::to_string(w)};
       },
       ShowsPreviewCells},
      {"saver", [](Window) { return std::vector<std::string>{"/s"}; }, onScreen},
  };
}

class HelperProcesses : public ::testing::TestWithParam<SaverRunCase> {
 protected:
  HelperProcesses() : session(server) {}

  // The environment of `env -i DISPLAY=... vesmar`: the display and a home
  // only (and the sanitizers' options, when they are set), with an entry of
  // its own that every process the run starts inherits.
  std::vector<std::string> BareEnvironment(const std::string& marker,
                                           const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env{"DISPLAY=" + server.Name(), "HOME=" + session.Folder(),
                                 "TMPDIR=" + session.Folder(), marker};
    for (const std::string& e : session.Environment()) {
      for (const char* name : {"ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="}) {
        if (e.starts_with(name)) env.push_back(e);
      }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  // An environment entry no other test's process holds.
  std::string Marker(const std::string& what) const {
    return "VESMAR_HELPER_TEST=" + std::to_string(::getpid()) + "-" + GetParam().name + "-" + what;
  }

  // Runs the case until it has drawn, then ends it as a locker does.
  void RunToItsEnd(const std::vector<std::string>& env, const std::string& marker) {
    const SaverRunCase& c = GetParam();
    const Window w = server.CreateWindow(20, 20, 200, 150);
    std::vector<std::string> argv{VESMAR_BINARY};
    for (const std::string& a : c.args(w)) argv.push_back(a);
    Process vesmar(argv, env, session.Folder() + "/run-" + c.name);
    ASSERT_TRUE(WaitFor([&] { return !vesmar.Running() || c.drawn(server, w); }));
    ASSERT_TRUE(vesmar.Running()) << vesmar.Stderr();
    const auto others = Matching(
        [&](const ProcessInfo& p) { return HasEntry(p, marker) && p.pid != vesmar.Pid(); });
    EXPECT_TRUE(others.empty()) << "started while it ran:" << Describe(others);
    vesmar.Signal(SIGTERM);
    ExpectEndsWith(vesmar, 128 + SIGTERM);
    EXPECT_EQ(vesmar.Stderr(), "");
  }

  XServer server;
  Session session;
};

TEST_P(HelperProcesses, NoneIsLeftWithoutASessionBus) {
  const std::string marker = Marker("run");
  RunToItsEnd(BareEnvironment(marker), marker);
  const auto left = Matching([&](const ProcessInfo& p) { return HasEntry(p, marker); });
  EXPECT_TRUE(left.empty()) << "left behind:" << Describe(left);
  EndAll(left);
}

// The desktop's own bus starts what its clients ask for (the accessibility
// bus, dconf), each service with the bus's environment: a saver's run asks
// for nothing.
TEST_P(HelperProcesses, TheDesktopsBusIsAskedToStartNothing) {
  const std::string socket = session.Folder() + "/bus";
  const std::string busMarker = Marker("bus");
  Process bus({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket},
              session.Environment({busMarker}), session.Folder() + "/dbus");
  ASSERT_TRUE(WaitFor([&] { return !bus.Running() || fs::exists(socket); })) << bus.Stderr();
  ASSERT_TRUE(bus.Running()) << bus.Stderr();
  const std::string marker = Marker("run");
  RunToItsEnd(BareEnvironment(marker, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket}), marker);
  const auto started = Matching([&](const ProcessInfo& p) {
    return (HasEntry(p, busMarker) && p.pid != bus.Pid()) || HasEntry(p, marker);
  });
  EXPECT_TRUE(started.empty()) << "started for the run:" << Describe(started);
  EndAll(started);
}

INSTANTIATE_TEST_SUITE_P(Modes, HelperProcesses, ::testing::ValuesIn(SaverRuns()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vesmar::xtest
