// One run of the configuration dialog, driven by whatever hosts it: the GTK
// dialog of the configure run, the headless render of its client area, the
// tests. A host creates its window, hands it to a DialogRun (which creates
// the form, and the form its artwork) and calls the entry points below as
// its own events come; it never calls the form's handlers itself.
//
// Every entry reports an error that escapes the form through the host (as
// the platform's application object would) and carries on; after every
// entry what the form drew is handed to the window's Present. Nothing runs
// once the dialog has closed.
#pragma once

#include <cstdint>

#include "core/forms/Tconfigscreen.h"
#include "core/render/Program.h"
#include "host/ConfigDialogView.h"
#include "host/Input.h"

namespace vesmar {

class DialogRun {
 public:
  // The dialog of a program that start-up has prepared. Throws what the
  // artwork throws (no usable font).
  DialogRun(Program& program, ConfigDialogView& window);
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;

  // Shows the dialog.
  void Start();
  // The pointer over the client area, in client coordinates.
  void PointerMoved(Point position);
  void ButtonPressed(Point position, MouseButton button);
  void ButtonReleased(Point position, MouseButton button);
  // What the user did to a windowed control.
  void ScrollBarMoved(DialogControl bar, int64_t position);
  void ScrollBarStepped(DialogControl bar, ScrollStep step);
  void ListSelectionChanged(int index);
  void RadioButtonClicked(DialogControl radio);
  void ButtonClicked(DialogControl button);
  // The window's close box.
  void CloseBox();
  // A key that the focused control did not take.
  void KeyPressed(Key key);

  bool Ended() const { return form_.ApplicationEnded(); }
  Tconfigscreen& Form() { return form_; }
  const Tconfigscreen& Form() const { return form_; }
  // The client area as the form drew it.
  const Bitmap& ClientArea() const { return form_.Surface().Pixels(); }

 private:
  template <class Handler>
  void Run(Handler&& handler);

  Program& program_;
  ConfigDialogView& window_;
  Tconfigscreen form_;
};

}  // namespace vesmar
