// The configuration dialog's window as the configure mode asks for it: the
// dialog's view (ConfigDialogView), and what the mode does with the window.
// Apart from RunModes.h, since the dialog's component names must stay out of
// the files of a back end that speak Xlib, whose macros would take them.
#pragma once

#include "host/ConfigDialogView.h"

namespace vesmar {

class DialogRun;

class DialogWindowView : public ConfigDialogView {
 public:
  // The run the window's events go to.
  virtual void Attach(DialogRun& run) = 0;
  // Starts the run and shows the window.
  virtual void Show() = 0;
};

}  // namespace vesmar
