#include "platform/linux/ConfigureMode.h"

#include <utility>

#include "core/app/DialogRun.h"
#include "platform/linux/ConfigDialog.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/SaverScreens.h"

namespace vesmar {

int RunConfigureMode(Program& program, MainLoop& loop, GtkWindow*& owner, SaverScreens*& shownSaver,
                     OnceReporter::Show showError) {
  // The dialog first, then the saver windows, hidden until TEST shows them
  // on every monitor, as the saver itself shows.
  ConfigDialog dialogWindow(loop);
  DialogRun dialog(program, dialogWindow);
  dialogWindow.Attach(dialog);
  SaverScreens saver(loop, program, /*isMainForm=*/false, std::move(showError));
  dialogWindow.SetSaver(saver);
  owner = dialogWindow.Window();
  shownSaver = &saver;
  dialogWindow.Show();
  loop.Run();
  shownSaver = nullptr;
  owner = nullptr;
  return 0;
}

}  // namespace vesmar
