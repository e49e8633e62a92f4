#include "core/app/RunModes.h"

#include <memory>

#include "core/app/DialogRun.h"
#include "core/app/Preview.h"
#include "core/app/Startup.h"
#include "host/ConfigDialogView.h"

namespace vesmar {

int RunSaverMode(Program& program, AppPlatform& platform) {
  platform.SetApplicationTitle(ApplicationTitle);
  const std::unique_ptr<SaverScreensView> saver =
      platform.OpenSaverScreens(program, /*isMainForm=*/true);
  saver->Show();
  platform.RunMessageLoop();
  return 0;
}

int RunConfigureMode(Program& program, AppPlatform& platform) {
  // The dialog first, the main window; then the saver's windows, hidden
  // until TEST shows them.
  const std::unique_ptr<DialogWindowView> window = platform.OpenDialogWindow();
  DialogRun dialog(program, *window);
  window->Attach(dialog);
  const std::unique_ptr<SaverScreensView> testRun =
      platform.OpenSaverScreens(program, /*isMainForm=*/false);
  window->Show();
  platform.RunMessageLoop();
  return 0;
}

int RunPreviewMode(Program& program, AppPlatform& platform, uint32_t parentWindow) {
  const std::unique_ptr<PreviewView> view = platform.OpenPreviewWindow(parentWindow);
  Preview preview(program, *view);
  view->Attach(preview);
  preview.Start();
  // Also when the preview has already ended: the loop then ends at once.
  platform.RunMessageLoop();
  preview.RethrowError();
  return 0;
}

}  // namespace vesmar
