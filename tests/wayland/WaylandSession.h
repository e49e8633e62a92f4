// Support for the Wayland tests: a private headless compositor for each test
// (sway, or weston where the test wants one without the layer shell), with
// the test's own virtual keyboard and pointer on its seat, the real vesmar
// as a child process, and screenshots of the outputs by grim. The processes,
// deadlines and pixel tests are the X11 tests' (XSession.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "integration/XSession.h"

namespace vesmar::wltest {

using xtest::Process;
using xtest::TempDir;

enum class Compositor { Sway, Weston };

// An output of the compositor: its name and its place on the desktop.
struct Output {
  std::string name;
  Rect area;
};

// Whether the compositor can run here (its program and the tools).
bool CanRunCompositor(Compositor compositor, std::string* why);

class Desktop {
 public:
  // Starts the compositor with one output of each size, side by side from
  // the left (weston: one output, of the first size), and the test's
  // virtual devices.
  explicit Desktop(Compositor compositor, const std::vector<Size>& outputs = {{640, 480}});
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The compositor's socket, as WAYLAND_DISPLAY names it.
  const std::string& Socket() const { return socket_; }
  // The environment of a client: the compositor, a home, settings folder and
  // runtime folder of its own, no X display; `extra` as Session::Environment
  // takes it.
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;
  const std::string& Folder() const { return home_.Path(); }

  std::unique_ptr<Process> StartVesmar(const std::vector<std::string>& args,
                                       const std::vector<std::string>& extraEnv = {});
  // A toplevel window of the test's own that has the keyboard focus; its
  // standard output has a line "key NAME" for each key it received.
  std::unique_ptr<Process> StartFocusedWindow();
  static int KeysReceived(const Process& window);
  // A locker's overlay surface of the test's own, once it is mapped ("shown"
  // on its standard output; "ready" follows once it has the keyboard).
  std::unique_ptr<Process> StartLocker();

  // sway only: the outputs, in the compositor's order; a new output of
  // `size` right of the others (its name); an output removed; a command to
  // the compositor.
  std::vector<Output> Outputs();
  std::string AddOutput(Size size);
  void RemoveOutput(const std::string& name);
  bool Command(const std::vector<std::string>& args, std::string* output = nullptr);
  // The content of the window titled `title` on the desktop, as sway lays
  // it out; empty while there is none.
  std::optional<Rect> WindowArea(const std::string& title);
  // Moves the pointer by (dx, dy), or to (x, y); presses the first button.
  bool MovePointer(int dx, int dy);
  bool SetPointer(int x, int y);
  bool Click();

  // Types `text` (or the named key, as wtype's -k takes it).
  bool Type(const std::string& text);
  bool PressKey(const std::string& name);
  // Presses the key of an evdev code (KEY_ENTER is 28) on a keyboard of the
  // test's own, US or of `layouts` (such as "us,ru") in group `group`:
  // wtype's Return, which it types on a keymap it makes up, does not
  // activate a dialog's default button.
  bool PressKeyCode(int code, const std::string& layouts = {}, int group = 0);
  // The pixels of one output (by name), or of the whole desktop.
  std::optional<Bitmap> Screenshot(const std::string& output = {});

  // Ends the compositor at once, as a crash does.
  void Kill();
  void WriteSettings(const std::string& text);

 private:
  bool RunTool(const std::vector<std::string>& argv, std::string* output = nullptr);
  // A client of the test's own in `role`, once it says `state`.
  std::unique_ptr<Process> StartClient(const std::string& role, const std::string& state);
  void StartSway(const std::vector<Size>& outputs);
  void StartWeston(const std::vector<Size>& outputs);
  void StartDevices();

  Compositor compositor_;
  TempDir dir_;
  TempDir home_;
  std::string runtime_;
  std::string socket_;
  std::string ipc_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> devices_;
  int runs_ = 0;
};

}  // namespace vesmar::wltest
