// GTK's start on the X display, apart from the dialogs: GDK's X11 header
// brings Xlib's macros, which would take the dialog's component names.
#include <gdk/gdkx.h>

#include "platform/gtk/DesktopServices.h"
#include "platform/gtk/GtkToolkit.h"

namespace vesmar {

bool GtkToolkit::StartOnX(bool saverRun) {
  // Xlib draws into other programs' windows, so GDK must speak X11 too.
  gdk_set_allowed_backends("x11");
  // The saver never draws with OpenGL; probing for it loads the GL drivers and
  // more than doubles the memory at start. A user's own setting wins.
  g_setenv("GDK_GL", "disable", FALSE);
  LimitDesktopServices(saverRun);
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  // The saver draws screen pixels one to one.
  gdk_x11_display_set_window_scale(display, 1);
  return true;
}

}  // namespace vesmar
