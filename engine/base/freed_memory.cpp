#include "engine/base/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zt::engine {

void ReturnFreedMemory() noexcept {
#if defined(__GLIBC__)
  // glibc keeps a thread's freed memory in that thread's pool, where only
  // that pool's next allocations reuse it; a trim hands back every whole
  // free page of every pool.
  malloc_trim(0);
#endif
}

}  // namespace zt::engine
