// A GDK key event as the core's key: the key itself, whatever the modifiers
// (its symbol without Shift), and by its position where the active layout is
// not a Latin one. GDK's key values are X key symbols, on Wayland too.
#pragma once

#include <gtk/gtk.h>

#include "host/Input.h"

namespace vesmar {

Key KeyOfEvent(GtkWidget* widget, const GdkEventKey& event);

}  // namespace vesmar
