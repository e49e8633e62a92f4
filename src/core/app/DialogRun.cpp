/*
 * Passes the events of the dialog's host on to the matching handlers of the form. The entry points
 * wrap the call in a lambda and give it to Run, which holds the shared steps: the check for an
 * ended dialog, the dispatch and the presenting of the surface.
 */
#include "core/app/DialogRun.h"

#include <utility>

#include "host/Dispatch.h"

namespace vesmar {

// Both references are kept, so the program and the window must outlive the run.
DialogRun::DialogRun(Program& program, ConfigDialogView& window)
    : program_(program), window_(window), form_(program, window) {}

template <class Handler>
void DialogRun::Run(Handler&& handler) {
  // Tested only before the handler, so what a handler drew while closing the dialog is still
  // presented.
  if (Ended()) return;
  Dispatch(program_.host, std::forward<Handler>(handler));
  form_.Surface().PresentTo(window_);
}

void DialogRun::Start() {
  Run([this] { form_.Show(); });
}

void DialogRun::PointerMoved(Point position) {
  Run([&] { form_.MouseMove(position); });
}

void DialogRun::ButtonPressed(Point position, MouseButton button) {
  Run([&] { form_.MouseDown(position, button); });
}

void DialogRun::ButtonReleased(Point position, MouseButton button) {
  Run([&] { form_.MouseUp(position, button); });
}

void DialogRun::ScrollBarMoved(DialogControl bar, int64_t position) {
  Run([&] { form_.UserScrolled(bar, position); });
}

void DialogRun::ScrollBarStepped(DialogControl bar, ScrollStep step) {
  Run([&] { form_.UserStepped(bar, step); });
}

void DialogRun::ListSelectionChanged(int index) {
  Run([&] { form_.UserSelected(index); });
}

void DialogRun::RadioButtonClicked(DialogControl radio) {
  Run([&] { form_.UserChecked(radio); });
}

void DialogRun::ButtonClicked(DialogControl button) {
  Run([&] { form_.UserClicked(button); });
}

void DialogRun::CloseBox() {
  Run([this] { form_.Close(); });
}

void DialogRun::KeyPressed(Key key) {
  Run([&] { form_.KeyDown(key); });
}

}  // namespace vesmar
