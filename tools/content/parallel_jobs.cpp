/*
 * Hands out job numbers from one shared atomic counter, so each number is taken once and a slow
 * job holds up no other worker.
 */
#include "parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/usable_cpus.h"

namespace zt::tools {

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
  constexpr std::size_t kMostWorkers = 8;
  // A count of 0 gives no workers, and the inline call below then ends at once.
  const std::size_t workers = std::min({std::size_t(engine::UsableCpuCount()), kMostWorkers, count});
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        job(i);
      } catch (...) {
        // The job's own to report.
      }
    }
  };
  if (workers <= 1) {
    work();
    return;
  }
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
}

}  // namespace zt::tools
