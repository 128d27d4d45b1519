#pragma once
// A tick counter that never moves: the clocks on it read what SetTime gave
// them.

#include <cstdint>

#include "engine/base/playback_clock.h"

namespace zt::engine::testing {

class FixedTicks final : public TTickSource {
 public:
  std::int64_t now() const override { return 0; }
  std::int64_t ticksPerSecond() const override { return 1000; }
};

}  // namespace zt::engine::testing
