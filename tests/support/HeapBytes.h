// The bytes a test's own process holds on the heap, as its allocator counts
// them: the sanitizer's where the tests run under AddressSanitizer, glibc's
// otherwise.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESMAR_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VESMAR_TEST_ASAN 1
#endif

#ifdef VESMAR_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vesmar {

// The bytes held now (freed blocks kept back for reuse, or in the
// sanitizer's quarantine, are not counted).
inline size_t LiveHeapBytes() {
#ifdef VESMAR_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace vesmar
