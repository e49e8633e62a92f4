// MATE's screen saver on the theme entry as installed: with the vesmar theme
// selected alone, its activation starts vesmar, which draws into the window
// that the screen saver names in XSCREENSAVER_WINDOW, and its deactivation
// ends it. The daemon runs on a D-Bus session of its own with its settings
// in dconf under the test's folder.
//
// The screen saver runs a theme's program only from a few fixed folders
// (XScreenSaver's among them), so the test runs it in a mount namespace of
// its own where the installed folder stands in for XScreenSaver's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "InstalledTree.h"
#include "XSession.h"

namespace vesmar::xtest {
namespace {

namespace fs = std::filesystem;

// The value of `name` in the environment of process `pid`.
std::optional<std::string> EnvironmentOf(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
  for (std::string entry; std::getline(in, entry, '\0');) {
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

// The vesmar processes whose HOME is `home`: the test's own, whatever
// folder their executable is in.
std::vector<pid_t> VesmarsOf(const std::string& home) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", error)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (ReadWholeFile("/proc/" + name + "/comm") == "vesmar\n" &&
        EnvironmentOf(pid, "HOME") == home) {
      found.push_back(pid);
    }
  }
  return found;
}

// The command name of the parent of `pid`.
std::string ParentName(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string state;
  pid_t parent = 0;
  rest >> state >> parent;
  return ReadWholeFile("/proc/" + std::to_string(parent) + "/comm");
}

TEST(MateScreensaver, ActivationRunsTheThemeInItsWindowAndDeactivationEndsIt) {
  InstalledTree tree;
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  ASSERT_TRUE(fs::exists(tree / (VESMAR_MATE_THEMES_FULL "/vesmar.desktop")));
  const std::string programs = tree / VESMAR_XSCREENSAVER_PROGRAMS_FULL;
  ASSERT_TRUE(fs::exists(programs + "/vesmar"));
  XServer server;
  Session session(server);
  const std::string& dir = session.Folder();
  const std::string mount = getuid() == 0 ? "-m" : "-rm";
  Process mate(
      {"unshare", mount, "sh", "-c",
       std::string("mount --bind \"$0\" /usr/libexec/xscreensaver && ") +
           "exec dbus-run-session -- sh \"$1\" \"$2\"",
       programs, VESMAR_MATE_SESSION_SCRIPT, dir},
      session.Environment({"GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS",
                           "XDG_DATA_DIRS=" + tree / VESMAR_INSTALL_DATADIR + ":/usr/share",
                           "PATH=" + tree / VESMAR_INSTALL_BINDIR + ":/usr/bin:/bin"}),
      dir + "/mate");
  const auto daemonLog = [&] {
    return ReadWholeFile(dir + "/daemon.log") + mate.Stdout() + mate.Stderr();
  };
  ASSERT_TRUE(WaitFor([&] { return !mate.Running() || fs::exists(dir + "/active"); }))
      << daemonLog();
  ASSERT_TRUE(mate.Running()) << daemonLog();

  std::vector<pid_t> savers;
  ASSERT_TRUE(WaitFor([&] { return !(savers = VesmarsOf(dir)).empty(); }))
      << "the screen saver never started vesmar: " << daemonLog();
  ASSERT_EQ(savers.size(), 1u);
  EXPECT_EQ(ParentName(savers[0]), "mate-screensave\n");
  const std::optional<std::string> window = EnvironmentOf(savers[0], "XSCREENSAVER_WINDOW");
  ASSERT_TRUE(window.has_value()) << "vesmar runs without the screen saver's window";
  const Window w = std::stoul(*window, nullptr, 0);
  ASSERT_TRUE(WaitFor([&] {
    const Bitmap shot = server.Capture(w);
    return CountPixels(shot, Rect{0, 0, shot.Width(), shot.Height()},
                       [](Colour c) { return !IsBlack(c); }) > shot.Width() * shot.Height() / 2;
  })) << "vesmar never drew into the screen saver's window "
      << *window;

  std::ofstream(dir + "/deactivate").close();
  EXPECT_TRUE(WaitFor([&] { return VesmarsOf(dir).empty(); }))
      << "vesmar still runs after the deactivation: " << daemonLog();
  std::ofstream(dir + "/exit").close();
  EXPECT_EQ(mate.WaitExit(), 0) << daemonLog();
}

}  // namespace
}  // namespace vesmar::xtest
