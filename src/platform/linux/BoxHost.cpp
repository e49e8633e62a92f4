#include "platform/linux/BoxHost.h"

#include <utility>

namespace vesmar {

BoxHost::BoxHost(MainLoop& loop, std::function<bool()> canShow)
    : loop_(loop),
      canShow_(std::move(canShow)),
      errors_(loop, [this] { return ErrorBoxPlace(); }) {}

void BoxHost::MessageBox(const std::string& title, const std::string& text, MessageKind kind) {
  if (!canShow_()) return;
  if (saver != nullptr && saver->Showing()) {
    saver->RunModal(
        [&](const DialogParent& parent) { RunMessageBox(loop_, parent, title, text, kind); });
  } else {
    RunMessageBox(loop_, owner, title, text, kind);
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
  PrintError(message);
  if (!canShow_()) return false;
  return errors_.Open(message);
}

ErrorBoxes::Place BoxHost::ErrorBoxPlace() {
  if (saver == nullptr || !saver->Showing()) return {owner, nullptr, nullptr};
  return {saver->Parent(), [this] { saver->ModalOpened(); },
          [this] {
            if (saver != nullptr) saver->ModalClosed();
          }};
}

}  // namespace vesmar
