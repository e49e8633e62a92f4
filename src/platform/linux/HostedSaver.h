// The saver drawn into a window that a screen locker owns: XScreenSaver's
// and XSecureLock's convention of "--root" (the window named by
// XSCREENSAVER_WINDOW, else the root window) and "--window-id N".
//
// Flow: a SaverRun runs over a view of the foreign window. The screen is the
// window: its size stands for the screen size, and a change of size reshapes
// the run so that the work canvas is rebuilt for it. Input is the locker's
// business and never reaches the run; the run ends when the window is
// destroyed or the process gets SIGTERM or SIGINT.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/SaverRun.h"
#include "core/settings/SettingsOverrides.h"
#include "platform/linux/ForeignWindow.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

// What a locker's command line asks for: the window, before the environment
// is read, and the settings it sets for this run.
struct HostedArguments {
  enum class Target { Unset, Root, WindowId };
  Target target = Target::Unset;
  std::string windowId;  // the value after --window-id
  OverriddenSettings settings;
};

// Whether the command line asks for a run in a locker's window: its first
// argument is "--root", "-root", "--window-id" or "-window-id". As with the
// screen-saver arguments, only the first argument chooses the mode, so
// "/c -root" is still the settings.
bool IsHostedCommandLine(const std::vector<std::string>& args);

// Reads a hosted command line: "--root", "--window-id N" and the settings
// options (SettingsOptions.h) in any order, each also with one dash, as
// XScreenSaver's users write them, and with "=VALUE" in place of the next
// argument. A locker's settings tool may pass both "--root" and
// "--window-id"; the window id wins. The last of an option given twice
// counts. Throws UsageError for anything else, a missing value or a bad one.
HostedArguments ParseHostedCommandLine(const std::vector<std::string>& args);

// A window id in decimal or in hexadecimal after "0x"; empty when the text is
// neither or does not fit an X id (29 bits).
std::optional<unsigned long> ParseWindowId(const std::string& text);

// The window to draw into: the id given, or for --root the value of
// XSCREENSAVER_WINDOW (`screensaverWindow`, null when unset) or else
// `rootWindow`. Throws Error naming the bad value.
unsigned long ResolveHostedWindow(const HostedArguments& args, const char* screensaverWindow,
                                  unsigned long rootWindow);

class HostedSaverView : public SaverWindowView {
 public:
  HostedSaverView(XConnection& connection, unsigned long window, MainLoop& loop);

  bool Exists() const { return window_.Exists(); }
  int Width() const { return window_.Width(); }
  int Height() const { return window_.Height(); }

  // Starts the run at the window's size and paints it, then follows the
  // window.
  void Start(SaverRun& run);

  // The window is the locker's: it stays where it is.
  void SetBounds(int, int, int, int) override {}
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;
  void SetTimerInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
  void SetTimerEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
  // No input reaches the run, so there is no cursor of ours to hide and no
  // screenshot to save.
  void SetCursorShown(bool) override {}
  Point CursorPos() override { return Point{}; }
  std::optional<std::string> RunSaveDialog() override { return std::nullopt; }
  void Hide() override {}
  void EndApplication() override { loop_.Quit(); }

 private:
  bool Running() const { return run_ != nullptr && window_.Exists() && !run_->Ended(); }

  MainLoop& loop_;
  SaverRun* run_ = nullptr;
  ForeignWindow window_;
  TimerSource timer_;
};

}  // namespace vesmar
