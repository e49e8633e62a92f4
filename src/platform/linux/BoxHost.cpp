/*
 * Routes messages to a box over the saver's windows while they show, else over the owner window.
 * Errors go through the saver's once-only reporter if it has one, else straight to ShowError. Both
 * window pointers are read anew at each call, so whoever opens the windows must keep them current.
 */
#include "platform/linux/BoxHost.h"

#include <utility>

namespace vesmar {

BoxHost::BoxHost(MainLoop& loop, std::function<Toolkit*()> toolkit)
    : loop_(loop),
      toolkit_(std::move(toolkit)),
      errors_(loop, [this] { return ErrorBoxPlace(); }) {}

void BoxHost::MessageBox(const std::string& title, const std::string& text, MessageKind kind) {
  Toolkit* toolkit = toolkit_();
  if (toolkit == nullptr) return;
  if (saver != nullptr && saver->Showing()) {
    saver->RunModal([&](const DialogParent& parent) {
      toolkit->RunMessageBox(loop_, parent, title, text, kind);
    });
  } else {
    toolkit->RunMessageBox(loop_, owner, title, text, kind);
  }
}

void BoxHost::ReportError(const std::string& message) {
  if (OnceReporter* once = saver != nullptr ? saver->Errors() : nullptr) {
    once->Report(message);
  } else {
    ShowError(message);
  }
}

OnceReporter::Show BoxHost::ErrorShower() {
  return [this](const std::string& message) { return ShowError(message); };
}

bool BoxHost::ShowError(const std::string& message) {
  // Printed first, so the message is not lost when no toolkit can show a box.
  PrintError(message);
  Toolkit* toolkit = toolkit_();
  return toolkit != nullptr && errors_.Open(*toolkit, message);
}

ErrorBoxes::Place BoxHost::ErrorBoxPlace() {
  if (saver == nullptr || !saver->Showing()) return {owner, nullptr, nullptr};
  return {saver->Parent(), [this] { saver->ModalOpened(); },
          [this] {
            // The saver's windows may go while the box is still open.
            if (saver != nullptr) saver->ModalClosed();
          }};
}

}  // namespace vesmar
