// What a dialog of ours shows over: one of our GTK windows (the settings
// dialog, another dialog), or a saver window, which is a plain X window on
// the saver's own connection and no GTK window at all: GTK knows it by its
// X id, and centres the dialog on its place.
#pragma once

#include "core/pixels/Geometry.h"

// As GTK declares it; the saver's windows need no GTK header.
typedef struct _GtkWindow GtkWindow;  // NOLINT(bugprone-reserved-identifier): GTK's name

namespace vesmar {

enum class MessageKind { Information, Error };

struct DialogParent {
  // Over `window`, which may be null: over nothing.
  DialogParent(GtkWindow* window = nullptr) : window(window) {}
  // Over the X window `xid`, which covers `area` of the screen.
  DialogParent(unsigned long xid, const Rect& area) : xid(xid), area(area) {}

  GtkWindow* window = nullptr;
  unsigned long xid = 0;
  Rect area;
};

}  // namespace vesmar
