#include "platform/gl/panel_input.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zt::gl {

int toPhysicalPixels(double logical, double devicePixelRatio) {
  const double product = std::nearbyint(logical * devicePixelRatio);
  if (std::isnan(product)) return 0;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (product <= kMin) return std::numeric_limits<int>::min();
  if (product >= kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(product);
}

bool DoubleClickTracker::strayed(int x, int y) const {
  const long long dx = std::llabs(static_cast<long long>(x) - x_);
  const long long dy = std::llabs(static_cast<long long>(y) - y_);
  return dx > distance_ || dy > distance_;
}

bool DoubleClickTracker::press(MouseButton button, int x, int y, std::uint64_t timestampMs) {
  // Time stamps come from the window system and may wrap; the unsigned
  // difference stays right across a wrap, and a stamp that went backwards
  // reads as a huge gap.
  const bool second = pending_ && button == button_ && timestampMs - timestampMs_ < intervalMs_ &&
                      !strayed(x, y);
  if (second) {
    pending_ = false;
    return true;
  }
  pending_ = true;
  button_ = button;
  x_ = x;
  y_ = y;
  timestampMs_ = timestampMs;
  return false;
}

void DoubleClickTracker::move(int x, int y) {
  if (pending_ && strayed(x, y)) pending_ = false;
}

}  // namespace zt::gl
