// GoogleTest's port settings for the Windows build, found on the include
// path before its own (empty) file of that name. The toolchain's C++ library
// has no std::mutex or std::condition_variable (its thread model links
// nothing that Windows XP lacks), and GoogleTest builds its Notification on
// them; this one waits on a Win32 event (Notification.cpp, built into
// GoogleTest's library, so that no test sees <windows.h> through it).
#ifndef VESMAR_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H
#define VESMAR_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  void* event_;  // a manual-reset event, unset until Notify
};

}  // namespace testing::internal

#endif
