// The message and error boxes of a Linux back end (X11 and Wayland): each
// message is printed on standard error and shown in a box over the saver's
// windows while they show, else over the settings dialog once it shows,
// else over nothing; the saver's runs report each error once while they
// show.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/base/OnceReporter.h"
#include "host/SaverWindowView.h"
#include "platform/linux/DialogParent.h"
#include "platform/linux/ErrorBoxes.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/Toolkit.h"

namespace vesmar {

// What the saver's windows of a back end offer the boxes over them.
class ModalOwner {
 public:
  virtual ~ModalOwner() = default;
  virtual bool Showing() const = 0;
  // Where the runs' errors go while the saver shows; null otherwise.
  virtual OnceReporter* Errors() = 0;
  // Runs a modal dialog over the first window.
  virtual void RunModal(const std::function<void(const DialogParent& parent)>& dialog) = 0;
  // The first window, and that a box the main loop runs opened over it and
  // later closed.
  virtual DialogParent Parent() const = 0;
  virtual void ModalOpened() = 0;
  virtual void ModalClosed() = 0;
};

// A back end's saver windows (a ModalOwner), known to its boxes while they
// are open: `open` names them until they go.
template <class Saver>
class OpenSaver : public SaverScreensView {
 public:
  template <class... Args>
  explicit OpenSaver(ModalOwner*& open, Args&&... args)
      : saver_(std::forward<Args>(args)...), open_(open) {
    open_ = &saver_;
  }
  ~OpenSaver() override { open_ = nullptr; }
  OpenSaver(const OpenSaver&) = delete;
  OpenSaver& operator=(const OpenSaver&) = delete;

  Saver& All() { return saver_; }
  void Show() override { saver_.Show(); }

 private:
  Saver saver_;
  ModalOwner*& open_;
};

class BoxHost {
 public:
  // `toolkit`: the toolkit, started, when a box can show now; else null.
  BoxHost(MainLoop& loop, std::function<Toolkit*()> toolkit);

  // The saver's windows while they are open, and the settings dialog's
  // window once it shows; set by whoever opens them.
  ModalOwner* saver = nullptr;
  GtkWindow* owner = nullptr;

  // A modal box.
  void MessageBox(const std::string& title, const std::string& text, MessageKind kind);
  // An error: once per saver while it shows, else each time.
  void ReportError(const std::string& message);
  // Prints the error and opens a box for it, unless one is up or about to
  // open, or none can show: false then.
  bool ShowError(const std::string& message);
  // ShowError, for the saver's windows, which report each error once.
  OnceReporter::Show ErrorShower();
  // At the end of the run.
  void Close() { errors_.Close(); }

 private:
  ErrorBoxes::Place ErrorBoxPlace();

  MainLoop& loop_;
  std::function<Toolkit*()> toolkit_;
  ErrorBoxes errors_;
};

}  // namespace vesmar
