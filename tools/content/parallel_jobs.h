#pragma once
// Work shared among the processors the process may run on: jobs 0 .. n-1,
// each taken by the next free worker, the caller back when all are done.

#include <cstddef>
#include <functional>

namespace zt::tools {

// Runs job(i) for every i below count on up to as many threads as there are
// usable processors (one runs them on the calling thread). A job that
// throws ends nothing else; its exception is lost, so jobs catch their own.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& job);

}  // namespace zt::tools
