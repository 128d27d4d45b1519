// The processors a thread may run on.

#include "engine/base/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace zt::engine {
namespace {

// The count follows the thread's affinity mask, not the machine's size. The
// mask is narrowed on a thread of the test's own, so nothing else is bound.
TEST(UsableCpuCount, FollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCpuCount(), unsigned(CPU_COUNT(&all)));
  EXPECT_LE(UsableCpuCount(), std::max(1u, std::thread::hardware_concurrency()));

  int first = -1, second = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE && second < 0; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    (first < 0 ? first : second) = cpu;
  }
  ASSERT_GE(first, 0);
  for (const int cpus : {1, 2}) {
    if (cpus == 2 && second < 0) continue;  // a machine of one processor
    unsigned seen = 0;
    std::thread narrowed([&] {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(first, &set);
      if (cpus == 2) CPU_SET(second, &set);
      if (sched_setaffinity(0, sizeof set, &set) == 0) seen = UsableCpuCount();
    });
    narrowed.join();
    EXPECT_EQ(seen, unsigned(cpus));
  }
}

}  // namespace
}  // namespace zt::engine
