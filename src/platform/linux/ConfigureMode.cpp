#include "platform/linux/ConfigureMode.h"

#include "core/app/DialogRun.h"
#include "core/app/SaverRun.h"
#include "platform/linux/ConfigDialog.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/SaverWindow.h"

namespace vesmar {

int RunConfigureMode(Program& program, Host& host, MainLoop& loop, GtkWindow*& owner,
                     SaverWindow*& shownSaver) {
  // The dialog first, then the saver window, hidden until TEST shows it.
  ConfigDialog dialogWindow(loop);
  DialogRun dialog(program, dialogWindow);
  dialogWindow.Attach(dialog);
  SaverWindow saverWindow(host, loop);
  SaverRun saver(program, saverWindow, /*isMainForm=*/false);
  saverWindow.Attach(saver);
  dialogWindow.SetSaverWindow(saverWindow);
  owner = dialogWindow.Window();
  shownSaver = &saverWindow;
  dialogWindow.Show();
  loop.Run();
  shownSaver = nullptr;
  owner = nullptr;
  return 0;
}

}  // namespace vesmar
