/*
 * Tells whether another instance runs by whether the named semaphore already exists; the guard
 * only keeps the handle open, since the name vanishes with its last handle.
 */
#include "platform/win32/InstanceSemaphore.h"

#include <utility>

#include "platform/win32/Handles.h"

namespace vesmar::win32 {

namespace {

class SemaphoreGuard : public InstanceGuard {
 public:
  explicit SemaphoreGuard(UniqueHandle handle) : handle_(std::move(handle)) {}

 private:
  UniqueHandle handle_;
};

}  // namespace

InstanceOutcome AcquireInstanceSemaphore(const std::string& name,
                                         std::unique_ptr<InstanceGuard>& guard) {
  UniqueHandle handle(::CreateSemaphoreA(nullptr, 0, 1, name.c_str()));
  if (!handle) return InstanceOutcome::Unavailable;
  // Creation returns a valid handle in this case too, so only the last error tells, and it must be
  // read before another system call changes it.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return InstanceOutcome::AlreadyRunning;
  guard = std::make_unique<SemaphoreGuard>(std::move(handle));
  return InstanceOutcome::Acquired;
}

}  // namespace vesmar::win32
