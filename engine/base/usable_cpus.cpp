#include "engine/base/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zt::engine {

unsigned UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return unsigned(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace zt::engine
