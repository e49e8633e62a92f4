#include "platform/gtk/DesktopServices.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace vesmar {

namespace {

bool SessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void LimitDesktopServices(bool saverRun) {
  if (saverRun) g_setenv("NO_AT_BRIDGE", "1", TRUE);
  if (!SessionBusKnown()) {
    // An address of no known transport: every connection fails at once, and
    // nothing is launched in its place.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
    // dconf writes through the bus; without one, settings the toolkit keeps
    // (the file chooser's) stay in memory instead of warning at each write.
    // A user's own choice wins.
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
  }
}

}  // namespace vesmar
