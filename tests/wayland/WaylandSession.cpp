/*
 * Runs a headless sway or weston for a test and drives it from outside, through command-line tools
 * and a small test client. The constructor prepares a runtime folder, launches the compositor and
 * waits until it answers; from then on socket_ and ipc_ say where it listens, and Environment
 * passes both to the programs run against it. Pointer and output changes go through swaymsg, keys
 * through wtype or the test client, and pictures through grim or weston's screenshooter. The
 * counter runs_ keeps the files of successive runs apart. Under root only the compositor changes
 * user, so its folders are opened or handed over first.
 */
#include <gtest/gtest.h>

#include "WaylandSession.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/base/Files.h"
#include "core/codecs/PngDecode.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace vesmar::wltest {

namespace fs = std::filesystem;
using xtest::kDeadline;
using xtest::WaitFor;

namespace {

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// An entry "NAME=value" replaces the variable, and a bare "NAME" only removes it: with no '=' the
// whole entry is taken as the name and nothing is pushed back.
void SetVariable(std::vector<std::string>& env, const std::string& entry) {
  const std::size_t eq = entry.find('=');
  const std::string name = entry.substr(0, eq);
  // The '=' is part of the comparison, so removing DISPLAY leaves a variable such as DISPLAY_X
  // alone; starting at position 0 spares WAYLAND_DISPLAY as well.
  std::erase_if(
      env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
  if (eq != std::string::npos) env.push_back(entry);
}

// Looks in these three folders and not at PATH, so a program installed elsewhere counts as
// missing.
bool OnPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The compositor refuses to run as root: as root the test runs it as
// nobody, in folders nobody may use.
bool AsRoot() { return ::geteuid() == 0; }

// Sets mode 0755 exactly, whatever the folder was created with. Without the execute bit for
// others, nobody could not pass through it to the configuration and the runtime folder inside.
void OpenToAll(const std::string& folder) {
  fs::permissions(folder,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
}

// Does nothing unless the test runs as root, since only then does the compositor run as another
// user. A missing account and a refused chown both throw.
void GiveToNobody(const std::string& path) {
  if (!AsRoot()) return;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
    throw std::runtime_error("cannot give " + path + " to nobody");
  }
}

// setpriv replaces itself with the program it is given, so signals sent to the started process
// reach the compositor itself. The supplementary groups are cleared because changing the user and
// group ids alone would leave root's in place.
std::vector<std::string> AsCompositorUser(std::vector<std::string> argv) {
  if (!AsRoot()) return argv;
  std::vector<std::string> run{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

}  // namespace

// Fills in `why` only when it returns false, and names the first thing found missing; `why` must
// therefore not be null.
bool CanRunCompositor(Compositor compositor, std::string* why) {
  const std::vector<std::string> programs =
      compositor == Compositor::Sway ? std::vector<std::string>{"sway", "swaymsg", "grim", "wtype"}
                                     : std::vector<std::string>{"weston", "weston-screenshooter"};
  for (const std::string& p : programs) {
    if (!OnPath(p)) {
      *why = p + " is not installed";
      return false;
    }
  }
  if (AsRoot() && (!OnPath("setpriv") || ::getpwnam("nobody") == nullptr)) {
    *why = "as root the compositor runs as nobody, through setpriv";
    return false;
  }
  return true;
}

Desktop::Desktop(Compositor compositor, const std::vector<Size>& outputs)
    : compositor_(compositor) {
  OpenToAll(dir_.Path());
  runtime_ = dir_.Path() + "/run";
  fs::create_directories(runtime_);
  // The XDG rules want a runtime folder that belongs to its user and is closed to everybody else,
  // hence owner-only access first and the change of owner after it.
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  GiveToNobody(runtime_);
  if (compositor == Compositor::Sway) {
    StartSway(outputs);
  } else {
    StartWeston(outputs);
  }
}

// The device client goes first, while its compositor is still there to be disconnected from. The
// compositor then gets SIGTERM and up to ten seconds to leave before the folders are removed.
Desktop::~Desktop() {
  devices_.reset();
  if (server_) {
    server_->Signal(SIGTERM);
    server_->WaitExit(std::chrono::seconds(10));
  }
}

void Desktop::StartSway(const std::vector<Size>& outputs) {
  // The first output is made by the headless back end; the others come
  // once it runs. No bar, no wallpaper, no key bindings: a bare desktop.
  const std::string config = dir_.Path() + "/sway.conf";
  // The unnamed stream closes at the end of this statement, so the file is complete before sway
  // reads it. An empty list of outputs throws from at(0).
  std::ofstream(config) << "output HEADLESS-1 mode " << outputs.at(0).Width << "x"
                        << outputs.at(0).Height << " position 0 0\n"
                        << "focus_follows_mouse no\n";
  // Under root the file belongs to root while sway runs as nobody, who can read it only through
  // the permission for others.
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                  fs::perm_options::replace);
  std::vector<std::string> env = CurrentEnvironment();
  // The bare names are removed, so that sway does not pick up the display or the sway socket of
  // the session the tests were started from.
  for (const std::string& e :
       {"HOME=" + dir_.Path(), "XDG_RUNTIME_DIR=" + runtime_, std::string("WLR_BACKENDS=headless"),
        std::string("WLR_RENDERER=pixman"), std::string("WLR_LIBINPUT_NO_DEVICES=1"),
        std::string("WAYLAND_DISPLAY"), std::string("DISPLAY"), std::string("SWAYSOCK"),
        std::string("XDG_CONFIG_HOME=") + dir_.Path(), std::string("LSAN_OPTIONS"),
        std::string("ASAN_OPTIONS")}) {
    SetVariable(env, e);
  }
  server_ = std::make_unique<Process>(AsCompositorUser({"sway", "-c", config}), env,
                                      dir_.Path() + "/sway");
  // Ready once its socket and its IPC socket are there.
  const bool started = WaitFor([&] {
    if (!server_->Running()) return false;
    for (const auto& entry : fs::directory_iterator(runtime_)) {
      const std::string name = entry.path().filename().string();
      // The socket has a lock file beside it: "wayland-1" is taken, "wayland-1.lock" is passed
      // over.
      if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) {
        socket_ = entry.path().string();
      }
      if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path().string();
    }
    // The order matters: swaymsg is tried only once both paths are known, because Command needs
    // ipc_ and the tool's environment needs socket_.
    return !socket_.empty() && !ipc_.empty() && Command({"-t", "get_version"});
  });
  if (!started) throw std::runtime_error("sway did not start: " + server_->Stderr());
  for (std::size_t i = 1; i < outputs.size(); ++i) AddOutput(outputs[i]);
  StartDevices();
}

// Only the first size is used. ipc_ stays empty, so whatever goes through Command, such as the
// pointer, the outputs and window areas, works with sway alone.
void Desktop::StartWeston(const std::vector<Size>& outputs) {
  // Chosen here rather than searched for as with sway; the file name must match the --socket
  // argument below.
  socket_ = runtime_ + "/wayland-weston";
  std::vector<std::string> env = CurrentEnvironment();
  for (const std::string& e :
       {"HOME=" + dir_.Path(), "XDG_RUNTIME_DIR=" + runtime_, std::string("WAYLAND_DISPLAY"),
        std::string("DISPLAY"), std::string("LSAN_OPTIONS"), std::string("ASAN_OPTIONS")}) {
    SetVariable(env, e);
  }
  // --debug offers the screenshooter, which reads the pixels that pixman
  // draws (the headless back end draws none of its own).
  server_ = std::make_unique<Process>(
      AsCompositorUser({"weston", "--backend=headless-backend.so", "--use-pixman",
                        "--shell=desktop-shell.so", "--socket=wayland-weston", "--idle-time=0",
                        "--debug", "--width=" + std::to_string(outputs.at(0).Width),
                        "--height=" + std::to_string(outputs.at(0).Height)}),
      env, dir_.Path() + "/weston");
  const bool started = WaitFor([&] {
    return server_->Running() && fs::exists(socket_) &&
           RunTool({"weston-info"}) /* answers once the shell is up */;
  });
  if (!started) throw std::runtime_error("weston did not start: " + server_->Stderr());
}

// The client is kept in devices_ for as long as the session lasts, unlike the tools that run once
// and exit.
void Desktop::StartDevices() {
  devices_ =
      std::make_unique<Process>(std::vector<std::string>{VESMAR_WAYLAND_TEST_CLIENT, "devices"},
                                Environment(), home_.Path() + "/devices");
  if (!WaitFor([&] { return devices_->Stdout().find("ready") != std::string::npos; })) {
    throw std::runtime_error("the virtual devices did not come: " + devices_->Stderr());
  }
  // The seat has them once the compositor says so.
  WaitFor([&] {
    std::string seats;
    return Command({"-t", "get_seats"}, &seats) &&
           seats.find("\"capabilities\": 3") != std::string::npos;
  });
}

// Entries in `extra` follow the session's own, since a test may pass another WAYLAND_DISPLAY to
// point the program at a socket that does not exist.
std::vector<std::string> Desktop::Environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> set{"WAYLAND_DISPLAY=" + socket_, "DISPLAY", "GDK_BACKEND",
                               "SWAYSOCK=" + ipc_, "VESMAR_TICK_STATS"};
  set.insert(set.end(), extra.begin(), extra.end());
  return xtest::ProgramEnvironment(home_.Path(), set);
}

// Each start gets its own number in the output path, so two runs in one test do not share their
// output files.
std::unique_ptr<Process> Desktop::StartVesmar(const std::vector<std::string>& args,
                                              const std::vector<std::string>& extraEnv) {
  std::vector<std::string> argv{VESMAR_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<Process>(argv, Environment(extraEnv),
                                   home_.Path() + "/vesmar" + std::to_string(++runs_));
}

std::unique_ptr<Process> Desktop::StartFocusedWindow() { return StartClient("window", "ready"); }

// Waits for "shown" and not for "ready": a locker started under the saver gets the keyboard, and
// says "ready", only after the saver has ended.
std::unique_ptr<Process> Desktop::StartLocker() { return StartClient("locker", "shown"); }

std::unique_ptr<Process> Desktop::StartClient(const std::string& role, const std::string& state) {
  auto window =
      std::make_unique<Process>(std::vector<std::string>{VESMAR_WAYLAND_TEST_CLIENT, role},
                                Environment(), home_.Path() + "/" + role + std::to_string(++runs_));
  if (!WaitFor([&] { return window->Stdout().find(state) != std::string::npos; })) {
    throw std::runtime_error("the test's " + role + " never came: " + window->Stderr());
  }
  return window;
}

// Counts how often "key " occurs in all the client has printed so far, so "key a" and "key b" on
// two lines give 2. Keys from before the saver started would count too.
int Desktop::KeysReceived(const Process& window) {
  const std::string out = window.Stdout();
  int keys = 0;
  for (std::size_t at = out.find("key "); at != std::string::npos; at = out.find("key ", at + 1)) {
    ++keys;
  }
  return keys;
}

// A tool that does not exit in time yields no code, which compares unequal to 0 and so counts as
// failure. The output is handed over even when the tool fails.
bool Desktop::RunTool(const std::vector<std::string>& argv, std::string* output) {
  Process tool(argv, Environment(), home_.Path() + "/tool" + std::to_string(++runs_));
  const std::optional<int> code = tool.WaitExit();
  if (output != nullptr) *output = tool.Stdout();
  return code == 0;
}

bool Desktop::Command(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> argv{"swaymsg", "-s", ipc_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunTool(argv, output);
}

std::optional<Rect> Desktop::WindowArea(const std::string& title) {
  // The container's "rect" and the window's "window_rect" within it come
  // before its "name".
  std::string tree;
  if (!Command({"-t", "get_tree", "-r"}, &tree)) return std::nullopt;
  const std::size_t name = tree.find("\"name\": \"" + title + "\"");
  if (name == std::string::npos) return std::nullopt;
  const auto field = [&](const std::string& key) -> std::optional<Rect> {
    // Searching backwards from the title finds the nearest such field before it, which belongs to
    // the same window. The opening quote in the pattern keeps "rect" from matching inside
    // "window_rect".
    const std::size_t at = tree.rfind("\"" + key + "\": {", name);
    int x = 0, y = 0, w = 0, h = 0;
    // Two quotes, a colon and a space add 4 to the key's length, so reading starts at the brace:
    // at offset 8 for "rect". All four numbers must be read, or the field counts as absent.
    if (at == std::string::npos ||
        std::sscanf(tree.c_str() + at + key.size() + 4,
                    " { \"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d", &x, &y, &w,
                    &h) != 4) {
      return std::nullopt;
    }
    return Rect{x, y, x + w, y + h};
  };
  const std::optional<Rect> outer = field("rect");
  const std::optional<Rect> inner = field("window_rect");
  if (!outer || !inner) return std::nullopt;
  // The inner rectangle is relative to the outer one: an outer corner at 100,50 and an inner one
  // at 2,20 with size 320x310 give (102,70)-(422,380).
  return Rect{outer->Left + inner->Left, outer->Top + inner->Top,
              outer->Left + inner->Left + inner->Width(),
              outer->Top + inner->Top + inner->Height()};
}

// A failed query gives an empty list, the same as having no outputs, so callers that wait simply
// ask again.
std::vector<Output> Desktop::Outputs() {
  // Blocks such as "Output HEADLESS-2 '...'\n  Current mode: 800x600 @ ...\n
  // Position: 640,0"; an output turned off has no mode.
  std::string text;
  if (!Command({"-p", "-t", "get_outputs"}, &text)) return {};
  std::vector<Output> outputs;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Output ", 0) == 0) {
      std::istringstream words(line.substr(7));
      outputs.push_back(Output{});
      words >> outputs.back().name;
    } else if (!outputs.empty()) {
      // Mode and position may come in either order, as each keeps what the other has set: 800x600
      // gives (0,0)-(800,600), and position 640,0 then moves it to (640,0)-(1440,600).
      int w = 0, h = 0, x = 0, y = 0;
      Rect& area = outputs.back().area;
      if (std::sscanf(line.c_str(), "  Current mode: %dx%d", &w, &h) == 2) {
        area = Rect{area.Left, area.Top, area.Left + w, area.Top + h};
      } else if (std::sscanf(line.c_str(), "  Position: %d,%d", &x, &y) == 2) {
        area = Rect{x, y, x + area.Width(), y + area.Height()};
      }
    }
  }
  // Without a mode line the width and height stay 0, so an output that is turned off drops out
  // here.
  std::erase_if(outputs, [](const Output& o) { return o.area.IsEmpty(); });
  return outputs;
}

// Places the new output to the right of all others: beside one of 640x480, a size of 800x600 must
// end up at (640,0)-(1440,600). Tests rely on this when they point at 640 + x to reach the second
// output.
std::string Desktop::AddOutput(Size size) {
  const std::vector<Output> before = Outputs();
  int right = 0;
  for (const Output& o : before) right = std::max(right, o.area.Right);
  if (!Command({"create_output"})) throw std::runtime_error("sway made no output");
  std::string name;
  // The new output is recognised as the one whose name was not in the list taken before the
  // command, so that list has to be read first.
  WaitFor([&] {
    for (const Output& o : Outputs()) {
      if (std::none_of(before.begin(), before.end(),
                       [&](const Output& b) { return b.name == o.name; })) {
        name = o.name;
      }
    }
    return !name.empty();
  });
  if (name.empty()) throw std::runtime_error("the new output never showed");
  const Rect want{right, 0, right + size.Width, size.Height};
  Command({"output", name, "mode", std::to_string(size.Width) + "x" + std::to_string(size.Height),
           "position", std::to_string(right), "0"});
  // Returns only when sway reports exactly the wanted area, so a test never works with the
  // output's first, default mode or place.
  const bool placed = WaitFor([&] {
    for (const Output& o : Outputs()) {
      if (o.name == name) return o.area == want;
    }
    return false;
  });
  if (!placed) throw std::runtime_error("the new output " + name + " was never placed");
  return name;
}

// Falls back to disabling when unplugging is refused. Either way the output counts as gone,
// because Outputs leaves out those without a mode.
void Desktop::RemoveOutput(const std::string& name) {
  // A headless output goes for good when it is unplugged.
  if (!Command({"output", name, "unplug"})) Command({"output", name, "disable"});
  const bool gone = WaitFor([&] {
    const std::vector<Output> now = Outputs();
    return std::none_of(now.begin(), now.end(), [&](const Output& o) { return o.name == name; });
  });
  if (!gone) throw std::runtime_error("the output " + name + " never went");
}

bool Desktop::MovePointer(int dx, int dy) {
  // "--": a negative step is no option of swaymsg's.
  return Command({"--", "seat", "seat0", "cursor", "move", std::to_string(dx), std::to_string(dy)});
}

// The coordinates span the whole layout of outputs, not a single one.
bool Desktop::SetPointer(int x, int y) {
  return Command({"seat", "seat0", "cursor", "set", std::to_string(x), std::to_string(y)});
}

bool Desktop::Click() {
  return Command({"seat", "seat0", "cursor", "press", "button1"}) &&
         Command({"seat", "seat0", "cursor", "release", "button1"});
}

bool Desktop::Type(const std::string& text) { return RunTool({"wtype", "-d", "20", text}); }

bool Desktop::PressKey(const std::string& name) { return RunTool({"wtype", "-k", name}); }

// Takes an evdev key code, so the key is chosen by its place on the keyboard and not by its
// letter. `group` counts the layouts from 0: with "us,ru", 1 is the Russian one. Without layouts
// it is not passed on.
bool Desktop::PressKeyCode(int code, const std::string& layouts, int group) {
  std::vector<std::string> argv{VESMAR_WAYLAND_TEST_CLIENT, "key", std::to_string(code)};
  if (!layouts.empty()) argv.insert(argv.end(), {layouts, std::to_string(group)});
  return RunTool(argv);
}

// Any failure gives nullopt instead of throwing, so that callers can poll until a picture comes.
// Under sway an empty name captures all outputs together; under weston the name is not used.
std::optional<Bitmap> Desktop::Screenshot(const std::string& output) {
  const std::string path = home_.Path() + "/shot" + std::to_string(++runs_) + ".png";
  if (compositor_ == Compositor::Sway) {
    std::vector<std::string> argv{"grim"};
    if (!output.empty()) argv.insert(argv.end(), {"-o", output});
    argv.push_back(path);
    if (!RunTool(argv)) return std::nullopt;
  } else {
    // weston's screenshooter writes into the folder it runs in.
    const std::string folder = home_.Path() + "/shots" + std::to_string(runs_);
    fs::create_directories(folder);
    std::vector<std::string> env = Environment();
    // The folder reaches the shell as $0 and not as part of the script, so its characters need no
    // escaping. With exec the exit code is the screenshooter's own.
    Process tool({"sh", "-c", "cd \"$0\" && exec weston-screenshooter", folder}, env,
                 folder + "/tool");
    if (tool.WaitExit() != 0) return std::nullopt;
    // The screenshooter picks its own file name, so whatever PNG it left is moved to the path read
    // below. If there is none, loading throws and the result is nullopt.
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".png") fs::rename(entry.path(), path);
    }
  }
  try {
    return LoadPngFile(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// SIGKILL cannot be caught, so the compositor has no chance to say goodbye to its clients: they
// see the connection break.
void Desktop::Kill() {
  devices_.reset();
  server_->Signal(SIGKILL);
  server_->WaitExit(std::chrono::seconds(10));
}

// Replaces the whole file, and has to come before StartVesmar if the program is to find these
// settings when it starts.
void Desktop::WriteSettings(const std::string& text) {
  fs::create_directories(home_.Path() + "/config/vesmar");
  std::ofstream(home_.Path() + "/config/vesmar/control.ini") << text;
}

}  // namespace vesmar::wltest
