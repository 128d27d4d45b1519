#pragma once
// Whether a bench program is asked for its short run (ZT_BENCH_QUICK set to
// anything but empty or "0"), as CI asks.

#include <cstdlib>

namespace zt::bench {

inline bool quickRun() {
  const char* quick = std::getenv("ZT_BENCH_QUICK");
  return quick != nullptr && *quick != 0 && *quick != '0';
}

}  // namespace zt::bench
