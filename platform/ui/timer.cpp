/*
 * Reads the steady clock in whole milliseconds; only differences between readings are meaningful.
 */
#include "platform/ui/timer.h"

#include <chrono>

namespace zt::ui {

std::int64_t SteadyTickClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zt::ui
