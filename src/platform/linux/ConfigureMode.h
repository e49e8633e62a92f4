// The configure mode on Linux: the configuration dialog as the main window,
// with the saver window of the test run created hidden behind it. Kept apart
// from the dialog's own header so that the callers that speak Xlib never see
// the dialog's component names, which Xlib's macros would take.
#pragma once

#include <gtk/gtk.h>

#include "core/render/Program.h"
#include "host/Host.h"

namespace vesmar {

// Runs until the dialog closes. `owner` names the dialog's window meanwhile
// (the owner of the program's message boxes) and is null again afterwards.
int RunConfigureMode(Program& program, Host& host, GtkWindow*& owner);

}  // namespace vesmar
