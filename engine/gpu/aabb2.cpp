/*
 * Resets a box to its empty sentinels, tests points against its two extremes and picks corners by
 * the parity and half of an index.
 */
#include "engine/gpu/aabb2.h"

namespace zt::engine {

void TAABB2::clear() {
  min = TVector2{kEmptyMin, kEmptyMin};
  max = TVector2{kEmptyMax, kEmptyMax};
}

bool TAABB2::contains(double aPointX, double aPointY) const {
  return min.x <= aPointX && aPointX <= max.x && min.y <= aPointY && aPointY <= max.y;
}

TVector3 TAABB2::Corner(int I) const {
  return TVector3{I % 2 != 0 ? max.x : min.x, I / 2 != 0 ? max.y : min.y, 0.0f};
}

}  // namespace zt::engine
