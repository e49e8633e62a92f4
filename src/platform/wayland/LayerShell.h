// Whether the compositor offers the layer shell, asked of its registry on a
// queue of our own (GDK's events are left alone), without the warning that
// the layer-shell library prints where there is none.
#pragma once

#include <gdk/gdk.h>

namespace vesmar {

bool LayerShellOffered(GdkDisplay* display);

}  // namespace vesmar
