// Compiled only by the layer tests, each time as a file of the platform
// interface that includes what is not its to see: a header of the core above
// it. The build must refuse it; its own headers it does see.
#include "host/RunHost.h"
#include VESMAR_FORBIDDEN_HEADER
