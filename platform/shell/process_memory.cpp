#include "platform/shell/process_memory.h"

#include <malloc.h>

namespace zt::platform {

void limitAllocatorArenas() { (void)::mallopt(M_ARENA_MAX, kAllocatorArenas); }

bool releaseFreeMemory() { return ::malloc_trim(0) != 0; }

}  // namespace zt::platform
