/*
 * Reads a locker's command line, settles which window it means and runs the saver there.
 * ParseHostedCommandLine collects the target and settings, ResolveHostedWindow turns the target
 * into an id, and HostedSaverView connects that window to a SaverRun. After Start, the view's
 * timer drives the run's ticks and the window's events drive its painting and reshaping; these
 * callbacks do nothing before Start, after the run has ended or once the window is gone.
 */
#include "platform/linux/HostedSaver.h"

#include <cctype>

#include "core/base/Errors.h"
#include "core/base/Strings.h"
#include "core/settings/SettingsOptions.h"

namespace vesmar {

namespace {

bool IsWindowIdOption(const std::string& a) { return a == "--window-id" || a == "-window-id"; }
bool IsRootOption(const std::string& a) { return a == "--root" || a == "-root"; }

// "-speed" stands for "--speed", as XScreenSaver's own savers take both.
std::string DoubleDash(const std::string& name) {
  // "-speed" becomes "--speed"; "--speed" and a lone "-" stay as they are.
  return name.size() > 1 && name[0] == '-' && name[1] != '-' ? "-" + name : name;
}

}  // namespace

bool IsHostedCommandLine(const std::vector<std::string>& args) {
  return !args.empty() && (IsWindowIdOption(args[0]) || IsRootOption(args[0]));
}

HostedArguments ParseHostedCommandLine(const std::vector<std::string>& args) {
  HostedArguments found;
  for (size_t i = 0; i < args.size(); ++i) {
    // An empty argument, a lone "-" and a word without a dash are all refused here.
    if (args[i].size() < 2 || args[i][0] != '-') {
      throw UsageError("unexpected argument '" + args[i] + "'");
    }
    OptionArgument option = SplitOption(args[i]);
    option.name = DoubleDash(option.name);
    if (option.name == "--root") {
      if (option.value) throw UsageError("--root takes no value");
      // The window id wins in either order: a later "--root" leaves it alone, and a later
      // "--window-id" replaces Root.
      if (found.target != HostedArguments::Target::WindowId) {
        found.target = HostedArguments::Target::Root;
      }
    } else if (option.name == "--window-id") {
      found.windowId = OptionValue(option, args, i);
      found.target = HostedArguments::Target::WindowId;
    } else if (IsSettingsOption(option.name)) {
      ReadSettingsOption(option, args, i, found.settings);
    } else {
      throw UsageError("unknown option '" + args[i] + "'");
    }
  }
  return found;
}

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  // The largest 29-bit number, 536870911 or 0x1fffffff.
  constexpr int32_t kLargestId = (1 << 29) - 1;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // Digits only: no blanks, signs or "$" that the run-time conversion takes.
  if (digits.empty() || digits.size() > 10 ||
      !std::isxdigit(static_cast<unsigned char>(digits[0]))) {
    return std::nullopt;
  }
  // The conversion marks hexadecimal with "$", so "0x1a" is passed as "$1a" and gives 26.
  const std::optional<int32_t> value = TryStrToInt(hex ? "$" + digits : digits);
  if (!value || *value < 0 || *value > kLargestId) return std::nullopt;
  return static_cast<unsigned long>(*value);
}

unsigned long ResolveHostedWindow(const HostedArguments& args, const char* screensaverWindow,
                                  unsigned long rootWindow) {
  std::string text;
  if (args.target == HostedArguments::Target::WindowId) {
    text = args.windowId;
  } else if (screensaverWindow != nullptr && screensaverWindow[0] != '\0') {
    text = screensaverWindow;
  } else {
    // A target still Unset, from a command line with neither window option, is treated like
    // "--root".
    return rootWindow;
  }
  const std::optional<unsigned long> id = ParseWindowId(text);
  // A bad XSCREENSAVER_WINDOW ends up here as well; it does not fall back to the root window.
  if (!id) throw Error("'" + text + "' is not a valid window id.");
  return *id;
}

HostedSaverView::HostedSaverView(XConnection& connection, unsigned long window, MainLoop& loop)
    : loop_(loop), window_(connection, static_cast<Window>(window)), timer_([this] {
        // Tick's result says whether this tick belongs to a picture change; the mark is set while
        // the tick still runs, so that it is counted for this one.
        if (Running() && run_->Tick()) timer_.MarkPictureChange();
      }) {
  window_.OnExposed = [this] {
    if (Running()) run_->Paint();
  };
  window_.OnResized = [this] {
    if (Running()) run_->Reshape(window_.Width(), window_.Height());
  };
  // Without its window the run has nothing to draw on, so the main loop ends.
  window_.OnGone = [this] { loop_.Quit(); };
}

void HostedSaverView::Start(SaverRun& run) {
  // Set before the run starts, because Running(), and with it the callbacks, depends on it. The
  // run is not owned and must live as long as events can arrive.
  run_ = &run;
  run.Start(Size{window_.Width(), window_.Height()});
  // The locker's window is normally mapped already and sends no exposure.
  if (Running()) run.Paint();
}

void HostedSaverView::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  if (!window_.Exists()) return;
  window_.Blit(pixels, changed);
}

}  // namespace vesmar
