// The run modes, which the core runs the same on every platform: what is
// made, in which order, and what shows. A back end supplies the views each
// mode asks for (AppPlatform, host/RunHost.h) and its message loop; it never
// wires a mode itself.
//
// Flow of each mode, after start-up has prepared the program:
// - saver: the application takes the saver's title, the saver's windows
//   (one per monitor, or a screen locker's window) open as the main form and
//   show, and the loop runs until they end it;
// - configure: the dialog's window opens and its run is attached, then the
//   saver's windows of TEST open hidden behind it; the dialog shows and the
//   loop runs until the dialog ends it;
// - preview: the view of the given window opens, the preview starts (it
//   waits for the window to show) and the loop runs until the preview ends
//   it; an error that ended the preview is then the run's error.
#pragma once

#include <cstdint>

#include "core/render/Program.h"

namespace vesmar {

class AppPlatform;

int RunSaverMode(Program& program, AppPlatform& platform);
int RunConfigureMode(Program& program, AppPlatform& platform);
int RunPreviewMode(Program& program, AppPlatform& platform, uint32_t parentWindow);

}  // namespace vesmar
