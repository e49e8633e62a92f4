#include "platform/linux/MainDialog.h"

#include "platform/linux/ConfigDialog.h"
#include "platform/linux/LinuxPlatform.h"

namespace vesmar {

namespace {

// The dialog of the configure mode, known to the platform while it is open.
class MainDialog : public ConfigDialog {
 public:
  MainDialog(MainLoop& loop, ConfigDialog*& open, GtkWindow*& owner)
      : ConfigDialog(loop), open_(open), owner_(owner) {
    open_ = this;
  }
  ~MainDialog() override {
    open_ = nullptr;
    owner_ = nullptr;
  }
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  void Show() override {
    owner_ = Window();
    ConfigDialog::Show();
  }

 private:
  ConfigDialog*& open_;
  GtkWindow*& owner_;
};

}  // namespace

std::unique_ptr<DialogWindowView> LinuxPlatform::OpenDialogWindow() {
  // `dialog_` names it until it goes, `owner_` its window from its show on.
  return std::make_unique<MainDialog>(loop_, dialog_, owner_);
}

void SetTestRun(ConfigDialog& dialog, SaverScreens& saver) { dialog.SetSaver(saver); }

}  // namespace vesmar
