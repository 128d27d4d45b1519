#include "foundation/random.h"

#include <mutex>
#include <random>

namespace zt {
namespace {

struct Generator {
  std::mutex lock;
  std::mt19937 engine{5489u};
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void randomSeed(std::uint32_t seed) {
  Generator& g = generator();
  std::lock_guard<std::mutex> guard(g.lock);
  g.engine.seed(seed);
}

std::uint32_t randomNext() {
  Generator& g = generator();
  std::lock_guard<std::mutex> guard(g.lock);
  return static_cast<std::uint32_t>(g.engine());
}

std::uint32_t randomBelow(std::uint32_t n) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(randomNext()) * n) >> 32);
}

}  // namespace zt
