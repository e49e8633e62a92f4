/*
 * Holds one error's text while a posted message travels to its own window, so that show_ normally
 * runs from the message loop; posted_ and showing_ turn further errors away meanwhile.
 */
#include "platform/win32/ErrorBox.h"

#include <utility>

namespace vesmar::win32 {

namespace {

constexpr UINT kShowBox = WM_APP + 1;

}  // namespace

ErrorBox::ErrorBox(Host& host, std::function<void(const std::string&)> show)
    : Window(host), show_(std::move(show)) {
  Create(Style{"VesmarErrorBox", "", 0, 0, HWND_MESSAGE, Rect{0, 0, 0, 0}, nullptr});
}

void ErrorBox::Report(const std::string& message) {
  if (posted_ || showing_) return;
  pending_ = message;
  posted_ = ::PostMessageA(Handle(), kShowBox, 0, 0) != FALSE;
  // Without room in the queue the box opens here, as it would have anyway.
  if (!posted_) HandleMessage(kShowBox, 0, 0);
}

LRESULT ErrorBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kShowBox) return Default(message, wParam, lParam);
  posted_ = false;
  if (showing_) return 0;
  showing_ = true;
  // Clears showing_ even when show_ throws; otherwise Report would drop every later error.
  struct Shown {
    bool& showing;
    ~Shown() { showing = false; }
  } shown{showing_};
  show_(pending_);
  return 0;
}

}  // namespace vesmar::win32
