// The configure mode's dialog on X11, apart from the rest of the platform:
// the dialog's component names come first, before Xlib's macros could take
// them.
#include "host/ConfigDialogView.h"
#include "platform/linux/LinuxPlatform.h"

namespace vesmar {

std::unique_ptr<DialogWindowView> LinuxPlatform::OpenDialogWindow() {
  // The dialog is GTK's, which starts here (a display that cannot be opened
  // ends start-up); its window owns the boxes from its show on.
  return StartedToolkit().OpenDialogWindow(loop_, boxes_.owner);
}

}  // namespace vesmar
