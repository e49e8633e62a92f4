// What the Linux back ends ask of GTK: message boxes, the save dialog and
// the settings dialog. The X11 back end loads GTK only when it must show
// one of them (ToolkitModule.h), so that a saver run that shows none
// carries none of GTK's libraries; the Wayland back end lives beside GTK.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/RunHost.h"
#include "platform/linux/DialogParent.h"
#include "platform/linux/GlibLoop.h"

namespace vesmar {

// A box that the main loop runs; destroying it closes it unanswered.
class OpenMessageBox {
 public:
  virtual ~OpenMessageBox() = default;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Starts GTK on the X display that DISPLAY names (`saverRun`: a run of the
  // saver, which starts none of the desktop's helper services); false when
  // it cannot.
  virtual bool StartOnX(bool saverRun) = 0;

  // A modal box with one OK button over `parent`, in a loop of its own.
  virtual void RunMessageBox(MainLoop& loop, const DialogParent& parent, const std::string& title,
                             const std::string& text, MessageKind kind) = 0;
  // The same box, run by the main loop; `answered` runs once it is
  // answered, and may destroy the box.
  virtual std::unique_ptr<OpenMessageBox> ShowMessageBox(const DialogParent& parent,
                                                         const std::string& title,
                                                         const std::string& text, MessageKind kind,
                                                         std::function<void()> answered) = 0;
  // The save dialog for screenshots: the chosen path, or none.
  virtual std::optional<std::string> RunBitmapSaveDialog(MainLoop& loop,
                                                         const DialogParent& parent) = 0;
  // Waits `time` with the windows drawing but taking no input; false once
  // the program was asked to end.
  virtual bool WaitTakingNoInput(MainLoop& loop, std::chrono::milliseconds time) = 0;

  // The settings dialog; `owner` names its window from its show on (the
  // owner of message boxes), until it goes.
  virtual std::unique_ptr<DialogWindowView> OpenDialogWindow(MainLoop& loop, GtkWindow*& owner) = 0;
  // TEST of the open settings dialog shows the saver by `show`; the dialog
  // comes back when the saver's first window hides, which `hidden` is given
  // a way to tell. Nothing when no settings dialog is open.
  virtual void SetTestRun(std::function<void()> show,
                          const std::function<void(std::function<void()>)>& hidden) = 0;
};

}  // namespace vesmar
