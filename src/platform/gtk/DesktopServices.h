// What the toolkit may start of the desktop's services. Left alone, GTK's
// accessibility bridge asks the session bus for the accessibility bus, which
// has the bus start at-spi-bus-launcher and its registry; and with no session
// bus at all, GLib and libdbus autolaunch one for the X display (dbus-launch,
// dbus-daemon). All of them outlive the run until the X server ends, which a
// screen saver that starts many times a day must not leave behind.
#pragma once

namespace vesmar {

// Sets up the environment before the toolkit starts. A saver run (the saver,
// the preview, a locker's window) takes no input to make accessible, so it
// loads no accessibility bridge. A run of any mode without a session bus (none
// in DBUS_SESSION_BUS_ADDRESS, no socket $XDG_RUNTIME_DIR/bus) starts none: what the toolkit would
// use it for (the dialog's accessibility, the file chooser's settings in dconf) does without it.
void LimitDesktopServices(bool saverRun);

}  // namespace vesmar
