// GoogleTest before Xlib, whose macros (None, Bool) it would not survive.
#include <gtest/gtest.h>

#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/base/Files.h"
#include "core/codecs/Bmp.h"

// POSIX leaves this declaration to the program; CurrentEnvironment walks the array up to its null
// end.
extern char** environ;

namespace vesmar::xtest {

namespace fs = std::filesystem;

// The condition is tested before the clock, so it runs at least once, even with a limit of zero,
// and once more after the last sleep. The limit is looked at between tests, so a slow condition
// (one that starts a tool, or waits itself) can overrun it.
bool WaitFor(const std::function<bool()>& condition, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// mkdtemp writes the chosen name over the X's, so it needs a writable buffer, and path_ is taken
// from that buffer afterwards.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vesmar-it-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code form keeps a failed removal from throwing out of a destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file; callers that must
// tell them apart have to check for the file themselves.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logStem, int passFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (logStem + ".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (logStem + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The copy made by dup2 has no close-on-exec flag, so descriptor 3 stays open in the child while
  // the original, opened with that flag, closes there.
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn; the cast is there because
  // the call takes char* though it does not write through them.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp gives its error as the return value, not in errno, so pid has a meaning when rc
  // is 0 and at no other time.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// An entry with a value replaces the variable, and a bare name removes it: "DISPLAY=:5" drops
// "DISPLAY=:0" and is appended, while "DISPLAY" just drops it. Matching on the name with its "="
// keeps HOME from also removing a longer name such as HOMEPAGE.
void SetVariable(std::vector<std::string>& env, const std::string& entry) {
  const size_t eq = entry.find('=');
  const std::string name = entry.substr(0, eq);
  std::erase_if(
      env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
  if (eq != std::string::npos) env.push_back(entry);
}

// An unset variable and one set to nothing both come back empty.
std::string Variable(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env) {
    if (e.compare(0, name.size() + 1, name + "=") == 0) return e.substr(name.size() + 1);
  }
  return {};
}

// Records a test failure and returns, so the test goes on after the request that failed. X errors
// arrive with later traffic, so the failure may show up some calls after its cause.
int FailOnError(Display* display, XErrorEvent* e) {
  char text[256] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  ADD_FAILURE() << "X error: " << text << " (request " << static_cast<int>(e->request_code) << ")";
  return 0;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& logStem, int passFd)
    : logStem_(logStem) {
  pid_ = Spawn(argv, env, logStem, passFd);
}

// Kills what still runs and then blocks until it is reaped, so no zombie is left. A Process that
// goes out of scope therefore ends its program.
Process::~Process() {
  if (Running()) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
}

// waitpid hands out an exit status once, so status_ keeps it and later calls answer from there. A
// death by signal is coded as shells do it: SIGTERM, 15, gives 128 + 15 = 143. Without `block`, a
// child that still runs gives false at once.
bool Process::Reap(bool block) {
  if (status_) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r != pid_) return false;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool Process::Running() { return !Reap(false); }

// Empty when the limit passes first; the process is then still running and still owned by this
// object.
std::optional<int> Process::WaitExit(Clock::duration limit) {
  WaitFor([this] { return Reap(false); }, limit);
  return status_;
}

// Running() reaps an ended child first, and after that nothing is sent. Until it is reaped the pid
// stays reserved, so the signal cannot hit another process that was given the same number.
void Process::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

// The ASSERT leaves just this function when the process still runs; the calling test goes on after
// the failure is recorded.
void ExpectEndsWith(Process& p, int code) {
  const std::optional<int> exit = p.WaitExit();
  ASSERT_TRUE(exit.has_value()) << "still running: " << p.Stderr();
  EXPECT_EQ(*exit, code) << p.Stderr();
}

// The log is read afresh at each call, so a running program's output so far can be polled, as
// tests do while they wait for a message.
std::string Process::Stdout() const { return ReadWholeFile(logStem_ + ".out"); }
std::string Process::Stderr() const { return ReadWholeFile(logStem_ + ".err"); }

// Starts the server, learns its display number through a pipe, connects, and then lays out the
// monitors before a window manager starts. If a step throws, ~XServer does not run, but the
// destructor of server_ still kills the server process.
XServer::XServer(const XServerOptions& options) : width_(options.width), height_(options.height) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Away from the low numbers, so that the child's fd 3 is a real copy.
  const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 100);
  ::close(fds[1]);
  // Width, height and depth as Xvfb wants them: 1024, 768 and 24 give "1024x768x24".
  const std::string screen =
      std::to_string(width_) + "x" + std::to_string(height_) + "x" + std::to_string(options.depth);
  std::vector<std::string> argv{"Xvfb", "-displayfd", "3",   "-screen", "0",
                                screen, "-nolisten",  "tcp", "-noreset"};
  if (!options.sharedMemory) argv.insert(argv.end(), {"-extension", "MIT-SHM"});
  // The server gets the write end as descriptor 3, the number that -displayfd names in both
  // command lines. This process closes its own copy right afterwards; otherwise a server that dies
  // would not bring the pipe to its end, and the loop below would wait out the whole deadline.
  server_ = std::make_unique<Process>(options.monitors.empty() ? argv : XorgCommand(),
                                      CurrentEnvironment(), dir_.Path() + "/xvfb", writeEnd);
  ::close(writeEnd);
  std::string number;
  const auto end = Clock::now() + kDeadline;
  // The number may come in pieces, so it counts as complete at its newline: "1" could be the start
  // of "12\n". The short poll lets the deadline be checked while nothing arrives.
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number.substr(0, number.find('\n'));
  // The assignment sits inside the condition, so after the wait display_ holds either the open
  // connection or null, which the next line checks.
  WaitFor([this] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; });
  if (display_ == nullptr) throw std::runtime_error("cannot connect to " + name_);
  // Xlib's own handler would end the whole test program, leaving the
  // servers and the programs under test running.
  XSetErrorHandler(&FailOnError);
  // A key the test presses is one press: on a busy machine the release may
  // come later than the server's repeat delay, and a repeat would type into
  // whatever the press opened (the S key's save dialog).
  XKeyboardControl keyboard{};
  keyboard.auto_repeat_mode = AutoRepeatModeOff;
  XChangeKeyboardControl(display_, KBAutoRepeatMode, &keyboard);
  XSync(display_, False);
  if (!options.monitors.empty()) SetUpMonitors(options.monitors);
  if (options.windowManager) StartWindowManager();
}

// Writes the reason to *why, which must not be null, when the answer is false, and leaves it alone
// when it is true.
bool CanRunMonitorServer(std::string* why) {
  if (::geteuid() != 0) {
    *why = "Xorg runs its dummy driver for root only";
    return false;
  }
  for (const char* file : {"/usr/lib/xorg/modules/drivers/dummy_drv.so", "/usr/bin/xrandr"}) {
    if (!fs::exists(file)) {
      *why = std::string(file) + " is missing";
      return false;
    }
  }
  return true;
}

// Writes the configuration into dir_ and returns the command that uses it. The temporary stream
// closes at the end of its statement, so the file is complete before the server starts. No size is
// passed here; SetUpMonitors sets width_ and height_ later.
std::vector<std::string> XServer::XorgCommand() {
  // Room for any layout of a few monitors; no input devices but the
  // server's own (xdotool's).
  std::ofstream(dir_.Path() + "/xorg.conf") << R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 131072
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
)";
  fs::create_directories(dir_.Path() + "/xorg.conf.d");
  return {"Xorg",
          "-displayfd",
          "3",
          "-config",
          dir_.Path() + "/xorg.conf",
          "-configdir",
          dir_.Path() + "/xorg.conf.d",
          "-noreset",
          "-nolisten",
          "tcp",
          "-logfile",
          dir_.Path() + "/xorg.log"};
}

// What the tool printed, or nothing when it failed or did not end in time: an empty exit status
// also differs from 0. Each call overwrites the log of the one before.
std::optional<std::string> XServer::Xrandr(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xrandr", "-display", name_};
  argv.insert(argv.end(), args.begin(), args.end());
  Process tool(argv, CurrentEnvironment(), dir_.Path() + "/xrandr");
  if (tool.WaitExit() != 0) return std::nullopt;
  return tool.Stdout();
}

std::vector<std::pair<std::string, Rect>> XServer::ListMonitors() {
  // Lines such as " 1: +DUMMY1 800/212x600/159+1024+0  DUMMY1".
  std::vector<std::pair<std::string, Rect>> monitors;
  // A failed query reads as no monitors, and SetMonitor's polling simply asks again.
  std::istringstream lines(Xrandr({"--listmonitors"}).value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string number, flags, geometry, name;
    // The heading "Monitors: 2" has too few words and is skipped. The last character of `number`
    // is looked at after all four words were read, so it is not empty then.
    if (!(words >> number >> flags >> geometry >> name) || number.back() != ':') continue;
    int w = 0, h = 0, x = 0, y = 0, mmw = 0, mmh = 0;
    // "800/212x600/159+1024+0" gives w 800, h 600, x 1024 and y 0, hence Rect{1024, 0, 1824, 600}.
    // The numbers after the slashes are millimetres, read just to get past them.
    if (std::sscanf(geometry.c_str(), "%d/%dx%d/%d+%d+%d", &w, &mmw, &h, &mmh, &x, &y) == 6) {
      monitors.emplace_back(name, Rect{x, y, x + w, y + h});
    }
  }
  return monitors;
}

std::vector<Rect> XServer::Monitors() {
  std::vector<Rect> areas;
  for (const auto& [name, area] : ListMonitors()) areas.push_back(area);
  return areas;
}

namespace {
std::string ModeName(const Rect& area) {
  return std::to_string(area.Width()) + "x" + std::to_string(area.Height());
}
std::string Position(const Rect& area) {
  return std::to_string(area.Left) + "x" + std::to_string(area.Top);
}
std::string OutputName(int index) { return "DUMMY" + std::to_string(index); }
}  // namespace

// Turns the output on at `area`, or off when there is none, and returns once RandR's own list
// agrees, so a test can rely on the new layout right after the call. Throws when xrandr refuses or
// the list does not follow in time.
void XServer::SetMonitor(int index, std::optional<Rect> area) {
  const std::string output = OutputName(index);
  if (area) {
    // The driver's outputs but the first have no modes until given one;
    // giving it again fails, and changes nothing.
    Xrandr({"--addmode", output, ModeName(*area)});
    if (!Xrandr({"--output", output, "--mode", ModeName(*area), "--pos", Position(*area)})) {
      throw std::runtime_error("xrandr cannot turn " + output + " on at " + ModeName(*area));
    }
  } else if (!Xrandr({"--output", output, "--off"})) {
    throw std::runtime_error("xrandr cannot turn " + output + " off");
  }
  // An output still listed must have exactly the wanted area, so while one is being turned off it
  // counts as not done yet. An output not listed is the end state for turning off, and not done
  // yet for turning on.
  const bool reported = WaitFor([&] {
    for (const auto& [name, now] : ListMonitors()) {
      if (name == output) {
        return area && now.Left == area->Left && now.Top == area->Top && now.Right == area->Right &&
               now.Bottom == area->Bottom;
      }
    }
    return !area;
  });
  if (!reported) throw std::runtime_error("RandR never reported the change of " + output);
}

// Places the monitors side by side from the left, tops aligned: 800x600 and 1024x768 become
// Rect{0, 0, 800, 600} and Rect{800, 0, 1824, 768}. The position in the list is also the output's
// number.
void XServer::SetUpMonitors(const std::vector<Size>& monitors) {
  int left = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const Rect area{left, 0, left + monitors[i].Width, monitors[i].Height};
    SetMonitor(static_cast<int>(i), area);
    left = area.Right;
  }
  Xrandr({"--output", OutputName(0), "--primary"});
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  // Asks the server for the root's size after the layout change; Xlib's DisplayWidth would still
  // give the size from when the connection was opened.
  XGetGeometry(display_, Root(), &root, &x, &y, &w, &h, &border, &depth);
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
}

void XServer::StartWindowManager() {
  std::vector<std::string> env = CurrentEnvironment();
  // A configuration and session of its own: the defaults, nothing of the
  // user's.
  for (const std::string& e :
       {"DISPLAY=" + name_, "HOME=" + dir_.Path(), "XDG_CONFIG_HOME=" + dir_.Path() + "/config",
        "XDG_CACHE_HOME=" + dir_.Path() + "/cache", std::string("SESSION_MANAGER")}) {
    // SESSION_MANAGER has no "=", so SetVariable removes it, where the others are set.
    SetVariable(env, e);
  }
  windowManager_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                             env, dir_.Path() + "/openbox");
  // It manages the screen once it has put up its check window.
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  const bool managing = WaitFor([&] {
    if (!windowManager_->Running()) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display_, Root(), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data);
    // An absent property also returns Success, but with type None, so the type and the count have
    // to be checked too.
    const bool found = rc == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return found;
  });
  if (!managing) throw std::runtime_error("openbox did not start: " + windowManager_->Stderr());
  // While it still starts it may drop a window that is mapped: it is ready
  // once it has mapped one.
  const Window probe = XCreateSimpleWindow(display_, Root(), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, probe, StructureNotifyMask);
  XEvent e;
  // Each round asks for the map again and waits half a second for MapNotify, because a request
  // made too early may be lost. Mapping a window that is already mapped does nothing.
  const bool ready = WaitFor([&] {
    XMapWindow(display_, probe);
    XSync(display_, False);
    return WaitFor([&] { return XCheckTypedWindowEvent(display_, probe, MapNotify, &e) != 0; },
                   500ms);
  });
  XDestroyWindow(display_, probe);
  XSync(display_, False);
  if (!ready) throw std::runtime_error("openbox maps no window: " + windowManager_->Stderr());
}

// The window manager ends while its server is still there, and the connection is closed before the
// server goes: XCloseDisplay on a dead server is a fatal I/O error in Xlib, which would exit the
// test program.
XServer::~XServer() {
  if (windowManager_) {
    windowManager_->Signal(SIGTERM);
    windowManager_->WaitExit(10s);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
  server_->Signal(SIGTERM);
  server_->WaitExit(10s);  // then killed, if it must be
}

// Afterwards display_ is null, so methods that talk to the server must not be called any more; the
// destructor copes with it.
void XServer::Kill() {
  // The server goes with every window in place, as a display that is lost
  // does: closing the test's connection would first destroy its windows (a
  // preview's box), which ends a run normally, before the server is gone.
  if (display_ != nullptr) {
    XSetCloseDownMode(display_, RetainPermanent);
    XCloseDisplay(display_);
  }
  display_ = nullptr;
  server_->Signal(SIGKILL);
  server_->WaitExit(10s);
}

// XGetImage needs a viewable window that lies wholly on the screen; otherwise it fails, the X
// error is recorded, and this throws. Pixels are taken as 0xRRGGBB: 0x102030 becomes red 16, green
// 32, blue 48.
Bitmap XServer::Capture(Window window) {
  XWindowAttributes a{};
  XGetWindowAttributes(display_, window, &a);
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("XGetImage failed");
  Bitmap b(a.width, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      b.SetPixel(x, y,
                 Rgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                     static_cast<int>(p & 0xFF)));
    }
  }
  XDestroyImage(image);
  return b;
}

Window XServer::CreateWindow(int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  Window w = XCreateSimpleWindow(display_, Root(), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                 BlackPixel(display_, screen));
  // Selected before the window is mapped, or MapNotify could pass unseen. The mask is cleared
  // again at the end, so that later structure events do not pile up unread in the queue.
  XSelectInput(display_, w, StructureNotifyMask);
  XMapWindow(display_, w);
  XSync(display_, False);
  // Mapped once the server says so.
  XEvent e;
  if (!WaitFor([&] { return XCheckTypedWindowEvent(display_, w, MapNotify, &e) != 0; })) {
    throw std::runtime_error("the test's window was never mapped");
  }
  XSelectInput(display_, w, NoEventMask);
  return w;
}

namespace {
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// While one lives, X errors of the test's connection (a window that is gone
// already) are ignored rather than ending the test.
class ErrorsIgnored {
 public:
  // Xlib has one error handler for the whole process. Keeping the previous one lets these objects
  // nest, as when PopupShows calls Children: the inner one puts back the ignoring handler, and the
  // outer one the reporting handler.
  explicit ErrorsIgnored(Display* x) : x_(x), old_(XSetErrorHandler(&IgnoreErrors)) {}
  ~ErrorsIgnored() {
    // Requests are answered later than they are made; the round trip brings in their errors while
    // they are still ignored, before the old handler returns.
    XSync(x_, False);
    XSetErrorHandler(old_);
  }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* x_;
  XErrorHandler old_;
};
}  // namespace

bool XServer::WindowExists(Window window) {
  const ErrorsIgnored ignored(display_);
  XWindowAttributes a{};
  return XGetWindowAttributes(display_, window, &a) != 0;
}

// A popup here is a viewable child of the root that bypasses the window manager and names `window`
// as the one it is transient for. A child that vanishes during the loop fails its query and is
// passed over.
bool XServer::PopupShows(Window window) {
  const ErrorsIgnored ignored(display_);
  for (const Window child : Children(Root())) {
    XWindowAttributes a{};
    Window owner = None;
    if (XGetWindowAttributes(display_, child, &a) != 0 && a.override_redirect &&
        a.map_state == IsViewable && XGetTransientForHint(display_, child, &owner) &&
        owner == window)
      return true;
  }
  return false;
}

// From the bottom of the stack to the top, as XQueryTree gives them; empty for a window that is
// gone.
std::vector<Window> XServer::Children(Window window) {
  const ErrorsIgnored ignored(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return {};
  std::vector<Window> all(children, children + count);
  if (children != nullptr) XFree(children);
  return all;
}

Rect XServer::ScreenRect(Window window) {
  const ErrorsIgnored ignored(display_);
  XWindowAttributes a{};
  if (XGetWindowAttributes(display_, window, &a) == 0) return Rect{};
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be a window manager's frame,
  // so the origin is translated to the root's coordinates.
  XTranslateCoordinates(display_, window, Root(), 0, 0, &x, &y, &child);
  return Rect{x, y, x + a.width, y + a.height};
}

// None for the root as well as for a window that is gone, which ends the loops that climb with it.
Window XServer::Parent(Window window) {
  const ErrorsIgnored ignored(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return None;
  if (children != nullptr) XFree(children);
  return parent;
}

// Without a frame the loop does not move, and the result is the window's own rectangle.
Rect XServer::FrameRect(Window window) {
  // Up to the child of the root.
  for (Window parent = Parent(window); parent != None && parent != Root();
       parent = Parent(parent)) {
    window = parent;
  }
  return ScreenRect(window);
}

// Sends the message a window manager sends for its close button and does not wait for the answer;
// the program decides what to do with it. With an empty event mask it goes to the client that
// created the window.
void XServer::RequestClose(Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const ErrorsIgnored ignored(display_);  // the window may be gone already
  XSendEvent(display_, window, False, NoEventMask, &e);
}

// True also when a descendant has the focus, since toolkits may focus an inner window. PointerRoot
// is a special value rather than a window and must not be climbed from.
bool XServer::FocusIsIn(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == PointerRoot) return false;
  for (Window w = focus; w != None; w = Parent(w)) {
    if (w == window) return true;
  }
  return false;
}

// Takes the events out of the queue, so a second call counts just the presses since the first. The
// window must have KeyPressMask selected on this connection, as CreateFocusedWindow does.
int XServer::KeyPressesReceived(Window window) {
  XSync(display_, False);
  int count = 0;
  XEvent e;
  while (XCheckTypedWindowEvent(display_, window, KeyPress, &e)) ++count;
  return count;
}

// Three layers, the later ones winning: this process's environment, folders of its own under
// `home`, then `set`. A bare name in `set` removes a variable, even one given here, as a test does
// with XDG_RUNTIME_DIR.
std::vector<std::string> ProgramEnvironment(const std::string& home,
                                            const std::vector<std::string>& set) {
  std::vector<std::string> env = CurrentEnvironment();
  fs::create_directories(home + "/config");
  fs::create_directories(home + "/run");
  // The XDG rules want the runtime folder to be open to its owner alone.
  fs::permissions(home + "/run", fs::perms::owner_all, fs::perm_options::replace);
  for (const std::string& e :
       {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home + "/run",
        "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache",
        std::string("NO_AT_BRIDGE=1"), std::string("GSETTINGS_BACKEND=memory")}) {
    SetVariable(env, e);
  }
#ifdef VESMAR_LSAN_SUPPRESSIONS
  // The toolkit keeps caches for the life of the process; only our own leaks
  // are of interest.
  std::string lsan = Variable(env, "LSAN_OPTIONS");
  // Options are separated by colons, so those already set are kept and these are added after them.
  lsan += std::string(lsan.empty() ? "" : ":") + "suppressions=" VESMAR_LSAN_SUPPRESSIONS +
          ":print_suppressions=0";
  SetVariable(env, "LSAN_OPTIONS=" + lsan);
#endif
  for (const std::string& e : set) SetVariable(env, e);
  return env;
}

// The bare names are removed, so that what the user's session has set for them does not reach the
// program. `extra` comes last and can override even DISPLAY.
std::vector<std::string> Session::Environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> set{"DISPLAY=" + server_.Name(), "GDK_BACKEND", "XSCREENSAVER_WINDOW",
                               "VESMAR_TICK_STATS"};
  set.insert(set.end(), extra.begin(), extra.end());
  return ProgramEnvironment(dir_.Path(), set);
}

// Built from nothing instead of copied, so neither DISPLAY nor another variable of the user's
// session gets in; the sanitizers' options are carried over when they are set.
std::vector<std::string> DisplaylessEnvironment(const std::string& folder) {
  fs::create_directories(folder + "/config");
  fs::create_directories(folder + "/run");
  fs::permissions(folder + "/run", fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> env{"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                               "XDG_RUNTIME_DIR=" + folder + "/run", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// The counter gives each run its own log files, such as vesmar1.err, so the output of an earlier
// run stays readable. The caller owns the process, and dropping the pointer kills it.
std::unique_ptr<Process> Session::StartVesmar(const std::vector<std::string>& args,
                                              const std::vector<std::string>& extraEnv) {
  std::vector<std::string> argv{VESMAR_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<Process>(argv, Environment(extraEnv),
                                   dir_.Path() + "/vesmar" + std::to_string(++runs_));
}

Window Session::CreateFocusedWindow() {
  Display* x = server_.X();
  const Window w = server_.CreateWindow(0, 0, 200, 100);
  XSelectInput(x, w, KeyPressMask);
  // A window manager may take a moment to give the new window its frame;
  // until then it is not viewable, and cannot have the focus.
  bool focused = false;
  {
    const ErrorsIgnored ignored(x);
    // Focusing a window that is not yet viewable is an X error, hence the ignored errors and the
    // new try each round until the focus is really there.
    focused = WaitFor([&] {
      XSetInputFocus(x, w, RevertToParent, CurrentTime);
      return server_.FocusIsIn(w);
    });
  }
  if (!focused) throw std::runtime_error("the test's window never got the focus");
  return w;
}

// True for exit status 0 alone; a tool that does not end in time counts as failed and is killed on
// return. `output` may be null, and is filled on failure too.
bool Session::Xdotool(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  Process tool(argv, Environment(), dir_.Path() + "/xdotool" + std::to_string(++runs_));
  const std::optional<int> code = tool.WaitExit();
  if (output != nullptr) *output = tool.Stdout();
  return code == 0;
}

std::optional<Window> Session::FindWindow(const std::string& pattern) {
  std::optional<Window> found;
  WaitFor([&] {
    std::string out;
    if (!Xdotool({"search", "--onlyvisible", "--name", pattern}, &out)) return false;
    // xdotool prints one window id per line and stoul stops at the line's end, so the first match
    // is taken.
    found = static_cast<Window>(std::stoul(out));
    return true;
  });
  return found;
}

// `typed` is for text that differs from the resulting path, such as a name without its folder;
// when empty, `path` is typed. The file must not exist beforehand, or no Return is pressed and the
// old file is loaded.
std::optional<Bitmap> Session::SaveInDialog(Window dialog, const std::string& path,
                                            const std::string& typed) {
  if (!Xdotool({"windowfocus", "--sync", std::to_string(dialog)})) return std::nullopt;
  if (!Xdotool({"type", "--delay", "30", typed.empty() ? path : typed})) return std::nullopt;
  // The first Return may only close the chooser's completion list: press it
  // again, but only while the dialog plainly stays open. A Return sent while
  // the dialog is closing could reach the saver, and a key ends the saver.
  const std::string dialogId = std::to_string(dialog);
  const auto dialogOpen = [&] {
    return server_.WindowExists(dialog) && server_.ScreenRect(dialog).Width() > 1;
  };
  // At most five presses, with up to three seconds after each for the file to appear or the dialog
  // to go.
  for (int attempt = 0; attempt < 5 && !FileExists(path) && dialogOpen(); ++attempt) {
    Xdotool({"key", "--window", dialogId, "Return"});
    WaitFor([&] { return FileExists(path) || !dialogOpen(); }, 3s);
  }
  std::optional<Bitmap> saved;
  // The file can be there before it is fully written, so a failed load counts as not ready and is
  // tried again until the wait ends.
  WaitFor([&] {
    if (!FileExists(path)) return false;
    try {
      saved = LoadBmpFile(path);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  });
  return saved;
}

// Lies under the XDG_CONFIG_HOME that Environment gives the program. Each call replaces the whole
// file.
void Session::WriteSettings(const std::string& text) {
  fs::create_directories(dir_.Path() + "/config/vesmar");
  std::ofstream(dir_.Path() + "/config/vesmar/control.ini") << text;
}

// `area` is not clipped here, unlike in CountPixels, so the caller has to keep it inside the
// bitmap.
Bitmap Crop(const Bitmap& from, const Rect& area) {
  Bitmap part(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      part.SetPixel(x, y, from.GetPixel(area.Left + x, area.Top + y));
    }
  }
  return part;
}

// The sizes are compared first, because the loop uses the height and row length of `a` for both
// bitmaps.
bool Same(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.RowBytes(), b.ScanLine(y))) return false;
  }
  return true;
}

// Recognises a family of shades by its steps, not one colour: red 16 above green, green 16 above
// blue, red at least 144. Rgb(192, 176, 160) passes; Rgb(128, 112, 96) is too dark, and a grey has
// no steps.
bool IsGrout(Colour c) {
  const int r = RedOf(c);
  const int g = GreenOf(c);
  const int b = BlueOf(c);
  return r >= 144 && r - g == 16 && g - b == 16;
}

bool IsBlack(Colour c) { return c == Rgb(0, 0, 0); }

// The area is cut to the bitmap first, so parts outside it add nothing and a caller may pass a
// rectangle that sticks out.
int CountPixels(const Bitmap& b, const Rect& area, bool (*test)(Colour)) {
  const Rect r = Intersect(area, b.Bounds());
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) n += test(b.GetPixel(x, y)) ? 1 : 0;
  }
  return n;
}

bool CornersAreGrout(const Bitmap& b, int side) {
  const int w = b.Width();
  const int h = b.Height();
  for (const Rect& corner : {Rect{0, 0, side, side}, Rect{w - side, 0, w, side},
                             Rect{0, h - side, side, h}, Rect{w - side, h - side, w, h}}) {
    // CountPixels clips, so a bitmap smaller than `side` yields fewer than side * side pixels and
    // the answer is false.
    if (CountPixels(b, corner, IsGrout) != side * side) return false;
  }
  return true;
}

// Counts the 4 by 4 cells whose top left pixel is brighter, by the sum of its channels, than the
// bottom right one; a flat cell adds 0. Incomplete cells at the right and bottom are left out: a
// width of 10 gives cells at x 0 and 4.
int BevelledCells(const Bitmap& b) {
  int bevelled = 0;
  for (int y = 0; y + 4 <= b.Height(); y += 4) {
    for (int x = 0; x + 4 <= b.Width(); x += 4) {
      const Colour tl = b.GetPixel(x, y);
      const Colour br = b.GetPixel(x + 3, y + 3);
      bevelled += RedOf(tl) + GreenOf(tl) + BlueOf(tl) > RedOf(br) + GreenOf(br) + BlueOf(br);
    }
  }
  return bevelled;
}

}  // namespace vesmar::xtest
