#pragma once
// Photo files for the bench programs (bench_photo_show.h makes them), and the
// median of rounds' ratios.

#include <algorithm>
#include <vector>

#include "bench_photo_show.h"

namespace zt::bench {

// The median of the values (the mean of the middle two for an even count).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace zt::bench
