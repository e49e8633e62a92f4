#include "platform/linux/MainDialog.h"

#include "platform/linux/ConfigDialog.h"
#include "platform/linux/LinuxPlatform.h"

namespace vesmar {

std::unique_ptr<DialogWindowView> LinuxPlatform::OpenDialogWindow() {
  // The dialog is GTK's: it starts here (a display that cannot be opened
  // ends start-up).
  Display();
  // `dialog_` names it until it goes; its window owns the boxes from its
  // show on.
  return std::make_unique<OpenConfigDialog>(loop_, dialog_, boxes_.owner);
}

void SetTestRun(ConfigDialog& dialog, SaverScreens& saver) { dialog.SetSaver(saver); }

}  // namespace vesmar
