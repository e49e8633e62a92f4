// Support for the integration tests: a private Xvfb server for each test
// (bare, or with the openbox window manager, as a desktop has one), the real
// vesmar program and the input tool xdotool as child processes with
// deadlines, and screen captures. Every wait polls for its condition until a
// generous deadline, so that the tests hold under parallel load and under the
// sanitizers, where everything is slower.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/pixels/Bitmap.h"

namespace vesmar::xtest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long any condition may take to come true.
inline constexpr auto kDeadline = 60s;

// Polls `condition` every few milliseconds until it holds or `limit` passes.
bool WaitFor(const std::function<bool()>& condition, Clock::duration limit = kDeadline);

// A folder that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A child process. Killed (SIGKILL) and reaped when destroyed still running.
class Process {
 public:
  // `env` replaces the environment; standard output and error go to files
  // beside each other at `logStem`.out and .err; `passFd`, when given,
  // becomes the child's descriptor 3.
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& logStem, int passFd = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit code (128 + n for a signal n), or empty when still running
  // after `limit`.
  std::optional<int> WaitExit(Clock::duration limit = kDeadline);
  void Signal(int signal);
  std::string Stdout() const;
  std::string Stderr() const;

 private:
  bool Reap(bool block);
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string logStem_;
};

struct XServerOptions {
  int width = 640;
  int height = 480;
  int depth = 24;
  // Runs openbox on the server, and waits until it manages the screen.
  bool windowManager = false;
  // Runs Xorg with its dummy video driver in place of Xvfb (which has one
  // monitor only), with one RandR output of each size side by side from the
  // left, the first one primary: monitors as a desktop has them. The sizes
  // must be modes the driver knows (640x480, 800x600, 1024x768, 1280x1024,
  // 1600x1200, ...); width and height are then the screen's. Needs root.
  std::vector<Size> monitors = {};
  // Offers MIT-SHM (shared-memory images), as a local server does; off, the
  // server is like one on another machine.
  bool sharedMemory = true;
};

// Whether monitor servers (XServerOptions::monitors) can run here.
bool CanRunMonitorServer(std::string* why);

// A private X server on a free display, with a connection of the test's own.
class XServer {
 public:
  explicit XServer(const XServerOptions& options = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Name() const { return name_; }
  Display* X() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixels of `window` (the root window: the screen), as a bitmap.
  Bitmap Capture(Window window);
  Bitmap CaptureScreen() { return Capture(Root()); }
  // A mapped window of the test's own, black, at the given place.
  Window CreateWindow(int x, int y, int width, int height);
  // The parent of `window`; None for the root window.
  Window Parent(Window window);
  // Whether `window` is a window (a server query).
  bool WindowExists(Window window);
  // The children of `window`, from the bottom of the stack up.
  std::vector<Window> Children(Window window);
  // Whether a pop-up of `window` shows: a viewable override-redirect window
  // transient for it, as a chooser's completion list is.
  bool PopupShows(Window window);
  // The window's rectangle on the screen.
  Rect ScreenRect(Window window);
  // The rectangle of the top-level window that holds `window` (a window
  // manager's frame around it, if there is one).
  Rect FrameRect(Window window);
  // Asks the program of `window` to close it (WM_DELETE_WINDOW), as a
  // window's close button does.
  void RequestClose(Window window);
  // Whether the keyboard focus is on `window` or inside it.
  bool FocusIsIn(Window window);
  // The key presses `window` received (it must have selected them), read
  // after every request made so far has been handled.
  int KeyPressesReceived(Window window);
  bool HasWindowManager() const { return windowManager_ != nullptr; }
  // The monitors as RandR reports them, in its order (the primary first).
  std::vector<Rect> Monitors();
  // Of a server with monitors: turns output `index` (from 0) on over `area`,
  // whose size must be a mode the driver knows, or off, as a monitor plugged
  // in or out; returns once RandR reports the change.
  void SetMonitor(int index, std::optional<Rect> area);
  // Ends the server at once, as a crashed or closed session does; the test's
  // own connection goes first.
  void Kill();

 private:
  void StartWindowManager();
  std::vector<std::string> XorgCommand();
  // The monitors with their names.
  std::vector<std::pair<std::string, Rect>> ListMonitors();
  void SetUpMonitors(const std::vector<Size>& monitors);
  // Runs xrandr on the server to its end; its standard output.
  std::optional<std::string> Xrandr(const std::vector<std::string>& args);

  TempDir dir_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  std::string name_;
  Display* display_ = nullptr;
  int width_;
  int height_;
};

// Runs vesmar and the tools with the environment of a test: the display, and
// a home, settings folder and runtime folder of its own (so that parallel
// tests never see each other's single-instance lock or settings).
class Session {
 public:
  explicit Session(XServer& server) : server_(server) {}
  XServer& Server() { return server_; }
  const std::string& Folder() const { return dir_.Path(); }

  // The environment for a child; `extra` entries ("NAME=value") are added,
  // and "NAME" alone removes the variable.
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

  std::unique_ptr<Process> StartVesmar(const std::vector<std::string>& args,
                                       const std::vector<std::string>& extraEnv = {});
  // A window of the test's own that has the keyboard focus and selects key
  // presses, as the terminal the user typed in would.
  Window CreateFocusedWindow();

  // Runs xdotool to its end; true when it succeeded. `output` gets its
  // standard output.
  bool Xdotool(const std::vector<std::string>& args, std::string* output = nullptr);
  // The first window whose name matches `pattern` (a regular expression), by
  // xdotool's search, once one is mapped.
  std::optional<Window> FindWindow(const std::string& pattern);
  // Types `path` (or `typed`, when given) into the save dialog `dialog` and
  // confirms it; the bitmap then saved at `path`, or empty when none was.
  std::optional<Bitmap> SaveInDialog(Window dialog, const std::string& path,
                                     const std::string& typed = {});
  // Writes the settings file.
  void WriteSettings(const std::string& text);

 private:
  XServer& server_;
  TempDir dir_;
  int runs_ = 0;
};

// The environment of a program under test: this process's, with a home,
// settings, runtime, data and cache folder of its own under `home` (so that
// parallel tests never see each other's single-instance lock or settings),
// no accessibility bridge, the toolkit's settings in memory and its caches
// left out of the leak check; then `set` ("NAME=value", or "NAME" alone to
// remove it), in order.
std::vector<std::string> ProgramEnvironment(const std::string& home,
                                            const std::vector<std::string>& set);

// The whole environment of a program run without a display: a home, settings
// folder and runtime folder of its own under `folder` (so that neither the
// user's settings nor a saver of the user's, with its single-instance lock,
// changes what the test sees), the search path, and the sanitizers' options.
std::vector<std::string> DisplaylessEnvironment(const std::string& folder);

// Expects `p` to end, within the deadline, with exit code `code`.
void ExpectEndsWith(Process& p, int code);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The part `area` of `from`.
Bitmap Crop(const Bitmap& from, const Rect& area);
// Whether two bitmaps have the same size and pixels.
bool Same(const Bitmap& a, const Bitmap& b);

// The colours of grout: the base colour and its speckles, all with red 16
// over green and green 16 over blue.
bool IsGrout(Colour c);
bool IsBlack(Colour c);
// How many pixels of `area` of `b` satisfy `test`.
int CountPixels(const Bitmap& b, const Rect& area, bool (*test)(Colour));
// Whether grout covers the `side` x `side` squares in the four corners.
bool CornersAreGrout(const Bitmap& b, int side = 40);
// How many whole 4 x 4 cells of `b` (from the top left) are lighter at their
// top-left pixel than at their bottom-right one: the preview's bevel.
int BevelledCells(const Bitmap& b);

}  // namespace vesmar::xtest
