// The boxes of the errors that escape the handlers, for the Linux back ends
// (X11 and Wayland): each opens from the main loop once the handler that
// failed has returned (the saver's timer above all, which goes on ticking
// while the box is up), over whatever shows by then, and one at a time: an
// error met while one is up or about to open is only printed, and is shown
// when it comes again after the box has been answered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/DialogParent.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/Toolkit.h"

namespace vesmar {

// The text with its Windows line ends ("\r\n") made plain line ends.
std::string PlainLineEnds(const std::string& text);

// On standard error as "vesmar: MESSAGE", with plain line ends: a box may
// be hidden behind a locker or unreadable on a display of few colours.
void PrintError(const std::string& message);

class ErrorBoxes {
 public:
  // Where a box opens, asked as it opens: its parent, and, when it opens
  // over the saver's windows, what tells them that it opened and, once it
  // is answered, that it closed.
  struct Place {
    DialogParent parent;
    std::function<void()> opened;
    std::function<void()> closed;
  };

  ErrorBoxes(MainLoop& loop, std::function<Place()> place);
  ~ErrorBoxes() { Close(); }
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  // A box for `message`, soon, shown by `toolkit`; false when one is up or
  // about to open.
  bool Open(Toolkit& toolkit, const std::string& message);
  // Closes the box, or drops the pending error, at the end of a run.
  void Close();

 private:
  static gboolean OpenIdle(gpointer self);

  MainLoop& loop_;
  std::function<Place()> place_;
  std::string pending_;
  Toolkit* toolkit_ = nullptr;
  guint idle_ = 0;
  std::unique_ptr<OpenMessageBox> box_;
};

}  // namespace vesmar
