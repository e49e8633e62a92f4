// The single-instance guard on Windows: a named semaphore that only has to
// exist. It is never waited on or released; the handle is closed when the
// guard goes.
#pragma once

#include <memory>
#include <string>

#include "host/RunHost.h"

namespace vesmar::win32 {

// Creates the semaphore `name`. AlreadyRunning when it existed already (the
// handle is closed again), Unavailable when it cannot be created.
InstanceOutcome AcquireInstanceSemaphore(const std::string& name,
                                         std::unique_ptr<InstanceGuard>& guard);

}  // namespace vesmar::win32
