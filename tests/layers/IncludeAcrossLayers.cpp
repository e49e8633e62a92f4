// Compiled only by the layer tests, each time as a file of a library (of the
// core, or the X11 back end) that includes what is not its to see: a back
// end's header, or a toolkit's. The build must refuse it; the core's own
// headers it does see.
#include "core/render/Tiles.h"
#include VESMAR_FORBIDDEN_HEADER
