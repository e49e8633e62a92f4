#include "platform/linux/HostedSaver.h"

#include <cctype>
#include <cstring>

#include "core/base/Errors.h"
#include "core/base/Strings.h"
#include "core/forms/Dispatch.h"

namespace vesmar {

namespace {

bool IsWindowIdOption(const std::string& a) { return a == "--window-id" || a == "-window-id"; }
bool IsRootOption(const std::string& a) { return a == "--root" || a == "-root"; }

}  // namespace

bool IsHostedCommandLine(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (IsWindowIdOption(a) || IsRootOption(a)) return true;
  }
  return false;
}

HostedArguments FindHostedArguments(const std::vector<std::string>& args) {
  HostedArguments found;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsWindowIdOption(a)) {
      if (i + 1 >= args.size()) throw Error("The option " + a + " needs a window id.");
      found.target = HostedArguments::Target::WindowId;
      found.windowId = args[++i];
    } else if (IsRootOption(a) &&
               found.target != HostedArguments::Target::WindowId) {
      found.target = HostedArguments::Target::Root;
    }
  }
  return found;
}

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  constexpr int32_t kLargestId = (1 << 29) - 1;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // Digits only: no blanks, signs or "$" that the run-time conversion takes.
  if (digits.empty() || digits.size() > 10 || !std::isxdigit(static_cast<unsigned char>(digits[0]))) {
    return std::nullopt;
  }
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
    return rootWindow;
  }
  const std::optional<unsigned long> id = ParseWindowId(text);
  if (!id) throw Error("'" + text + "' is not a valid window id.");
  return *id;
}

HostedSaverView::HostedSaverView(Host& host, GdkDisplay* display, unsigned long window,
                                 MainLoop& loop)
    : host_(host),
      loop_(loop),
      window_(display, static_cast<Window>(window)),
      timer_([this] { Forward([this] { form_->Timer1Timer(); }); }) {
  bitmap_.SetTrackChanges(true);
  window_.OnExposed = [this] { Forward([this] { form_->FormPaint(); }); };
  window_.OnResized = [this] {
    if (OnResized) OnResized(window_.Width(), window_.Height());
    Forward([this] { form_->FormShow(); });
    Forward([this] { form_->FormPaint(); });
  };
  window_.OnGone = [this] { loop_.Quit(); };
}

template <class Handler>
void HostedSaverView::Forward(Handler&& handler) {
  if (form_ == nullptr || !window_.Exists()) return;
  Dispatch(host_, std::forward<Handler>(handler));
  window_.Blit(bitmap_, bitmap_.TakeChanges());
  window_.Flush();
}

void HostedSaverView::Start(Tmainscreen& form) {
  form_ = &form;
  Forward([this] { form_->Show(); });
  // The locker's window is normally mapped already and sends no exposure.
  Forward([this] { form_->FormPaint(); });
}

void HostedSaverView::SetBounds(int, int, int width, int height) {
  // The window is the locker's: only our picture of it follows the size.
  if (bitmap_.Width() == width && bitmap_.Height() == height) return;
  bitmap_.SetSize(width, height);
  for (int y = 0; y < bitmap_.Height(); ++y) std::memset(bitmap_.ScanLine(y), 0, bitmap_.RowBytes());
  bitmap_.MarkChanged(bitmap_.Bounds());
}

}  // namespace vesmar
