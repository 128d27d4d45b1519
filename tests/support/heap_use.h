#pragma once
// The bytes the process's heap holds for its callers now, for tests of what
// a structure keeps: the allocator's own count (AddressSanitizer's in the
// sanitizer build, glibc's otherwise). Compare two readings around the work.

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZT_HEAP_USE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_HEAP_USE_ASAN 1
#endif
#endif

#ifdef ZT_HEAP_USE_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace zt::test {

inline std::size_t heapInUse() {
#ifdef ZT_HEAP_USE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace zt::test
