// The configure mode on Linux: the configuration dialog as the main window,
// with the saver windows of the test run (one per monitor) created hidden
// behind it. Kept apart from the dialog's own header so that the callers
// that speak Xlib never see the dialog's component names, which Xlib's
// macros would take.
#pragma once

#include <gtk/gtk.h>

#include "core/base/OnceReporter.h"
#include "core/render/Program.h"
#include "host/Host.h"

namespace vesmar {

class MainLoop;
class SaverScreens;

// Runs until the dialog closes, on the program's main loop. `owner` names
// the dialog's window meanwhile (the owner of the program's message boxes)
// and `saver` the test run's windows; both are null again afterwards.
// `showError` shows the errors of a test run, as SaverScreens takes it.
int RunConfigureMode(Program& program, MainLoop& loop, GtkWindow*& owner, SaverScreens*& saver,
                     OnceReporter::Show showError);

}  // namespace vesmar
