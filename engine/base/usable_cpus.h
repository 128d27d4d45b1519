#pragma once
// How many processors the calling thread may run on: the CPUs of its
// affinity mask (a process started under `taskset -c 0,1` gets 2 on a
// machine of 8), or the machine's count when the mask cannot be read. At
// least 1. Pools of worker threads are sized by it, so that they do not start
// more threads than there are processors to run them.

namespace zt::engine {

unsigned UsableCpuCount();

}  // namespace zt::engine
