// The toolkit of the Linux back ends on GTK 3: the message boxes, the save
// dialog and the settings dialog (Dialogs.h, ConfigDialog.h), and GTK's
// start on the X display.
#pragma once

#include <gtk/gtk.h>

#include "platform/linux/Toolkit.h"

namespace vesmar {

class ConfigDialog;

class GtkToolkit : public Toolkit {
 public:
  bool StartOnX(bool saverRun) override;
  void RunMessageBox(MainLoop& loop, const DialogParent& parent, const std::string& title,
                     const std::string& text, MessageKind kind) override;
  std::unique_ptr<OpenMessageBox> ShowMessageBox(const DialogParent& parent,
                                                 const std::string& title, const std::string& text,
                                                 MessageKind kind,
                                                 std::function<void()> answered) override;
  std::optional<std::string> RunBitmapSaveDialog(MainLoop& loop,
                                                 const DialogParent& parent) override;
  bool WaitTakingNoInput(MainLoop& loop, std::chrono::milliseconds time) override;
  std::unique_ptr<DialogWindowView> OpenDialogWindow(MainLoop& loop, GtkWindow*& owner) override;
  void SetTestRun(std::function<void()> show,
                  const std::function<void(std::function<void()>)>& hidden) override;

 private:
  // The settings dialog while it is open.
  ConfigDialog* dialog_ = nullptr;
};

}  // namespace vesmar
