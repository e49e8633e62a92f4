// The box of an error that escaped a handler. It does not open inside that
// handler: a message box runs a message loop of its own, in which the
// saver's timer would tick again inside the tick that failed, and a second
// error there would open a second box inside the first, and so on. Report
// posts the error to a message-only window of its own, and the box opens
// from the message loop, once the handler has returned; the timer goes on
// ticking while it is up.
//
// One box at a time: an error reported while one is up or about to open is
// dropped, and shows when it comes again after the box was answered.
#pragma once

#include <functional>
#include <string>

#include "host/RunHost.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

class ErrorBox : public Window {
 public:
  // `show` runs the box for a message, modally. Throws Error when the window
  // cannot be made.
  ErrorBox(Host& host, std::function<void(const std::string&)> show);

  void Report(const std::string& message);
  // True while the box is up: the input of the program's windows is the
  // box's, and their loss of the activation to it is no event of theirs.
  bool Showing() const { return showing_; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::function<void(const std::string&)> show_;
  std::string pending_;
  bool posted_ = false;
  bool showing_ = false;
};

}  // namespace vesmar::win32
