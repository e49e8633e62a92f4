// The configure mode's dialog on Linux: the configuration dialog that the
// platform knows while it is open (the saver's windows opened after it are
// the ones TEST shows), and whose window owns the message boxes once it
// shows; LinuxPlatform::OpenDialogWindow is defined with it. Kept apart
// from the dialog's own header so that the callers that speak Xlib never
// see the dialog's component names, which Xlib's macros would take.
#pragma once

namespace vesmar {

class ConfigDialog;
class SaverScreens;

// TEST of `dialog` shows `saver` on every monitor.
void SetTestRun(ConfigDialog& dialog, SaverScreens& saver);

}  // namespace vesmar
