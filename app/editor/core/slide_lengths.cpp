/*
 * Two stateless limits that keep typed lengths usable, NaN included.
 */
#include "app/editor/core/slide_lengths.h"

#include <algorithm>
#include <cmath>

namespace zt::app::editor {

double HeldTransitionLength(double seconds) {
  // std::clamp would pass NaN through, since comparisons with it are false.
  if (std::isnan(seconds)) return kTransitionLengthMin;
  return std::clamp(seconds, kTransitionLengthMin, kTransitionLengthMax);
}

double LeastSlideLength(double length, double incoming, double outgoing) {
  // Negative transitions count as 0.
  const double least = std::max(incoming, 0.0) + std::max(outgoing, 0.0);
  if (std::isnan(length)) return least;
  return std::max(length, least);
}

}  // namespace zt::app::editor
