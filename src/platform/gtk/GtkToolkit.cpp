/*
 * Forwards the toolkit interface to the free dialog functions and wraps the window classes in
 * owned objects. Modal calls return when their dialog has ended, while ShowMessageBox and
 * OpenDialogWindow hand the caller an object to keep. SetTestRun works on the settings dialog that
 * dialog_ points to.
 */
#include "platform/gtk/GtkToolkit.h"

#include <utility>

#include "platform/gtk/ConfigDialog.h"
#include "platform/gtk/Dialogs.h"

namespace vesmar {

namespace {

class Box : public OpenMessageBox {
 public:
  Box(const DialogParent& parent, const std::string& title, const std::string& text,
      MessageKind kind, std::function<void()> answered)
      : box_(parent, title, text, kind, std::move(answered)) {}

 private:
  MessageBoxWindow box_;
};

}  // namespace

void GtkToolkit::RunMessageBox(MainLoop& loop, const DialogParent& parent, const std::string& title,
                               const std::string& text, MessageKind kind) {
  // The namespace qualifier is needed: inside the member, the bare name finds the member itself,
  // which would call itself without end.
  vesmar::RunMessageBox(loop, parent, title, text, kind);
}

std::unique_ptr<OpenMessageBox> GtkToolkit::ShowMessageBox(const DialogParent& parent,
                                                           const std::string& title,
                                                           const std::string& text,
                                                           MessageKind kind,
                                                           std::function<void()> answered) {
  return std::make_unique<Box>(parent, title, text, kind, std::move(answered));
}

std::optional<std::string> GtkToolkit::RunBitmapSaveDialog(MainLoop& loop,
                                                           const DialogParent& parent) {
  return vesmar::RunBitmapSaveDialog(loop, parent);
}

bool GtkToolkit::WaitTakingNoInput(MainLoop& loop, std::chrono::milliseconds time) {
  // The true says that the toolkit is up, so windows keep drawing during the wait.
  return vesmar::WaitTakingNoInput(loop, true, time);
}

std::unique_ptr<DialogWindowView> GtkToolkit::OpenDialogWindow(MainLoop& loop, GtkWindow*& owner) {
  return std::make_unique<OpenConfigDialog>(loop, dialog_, owner);
}

void GtkToolkit::SetTestRun(std::function<void()> show,
                            const std::function<void(std::function<void()>)>& hidden) {
  if (dialog_ == nullptr) return;
  // The callback captures this pointer value rather than reading dialog_ later, so the dialog must
  // still exist whenever the callback runs.
  ConfigDialog* dialog = dialog_;
  dialog->SetSaver(std::move(show));
  hidden([dialog] { dialog->SaverHidden(); });
}

}  // namespace vesmar
