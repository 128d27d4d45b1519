#pragma once
// Cutting a contour into the dashes of a dashed stroke.
//
// A walker runs along the contour's segments (and, for a closed contour, the
// segment from the last point back to the first), alternating between dashes
// of length Dash and gaps of length Gap. The pattern runs on across the
// vertices, so a dash can turn a corner; it starts afresh, with a dash, at the
// first point of every contour. Each dash comes out as a polyline: its first
// point, the vertices it passes and the point where it ends.
//
// Lengths are walked in single precision; points go out as 16.16 values,
// each coordinate rounded half to even.

#include <cstddef>
#include <vector>

#include "platform/raster/polygon.h"

namespace zt::vrx {

// More points than one contour's dashes may hold; a pattern so fine that it
// would give more cuts nothing.
inline constexpr std::size_t kMaxDashPoints = 1u << 20;

// The dashes of one contour. Empty with no points, with a Dash or Gap that is
// not a finite length above 0, or when the cut fails (a point outside the
// 16.16 range, more than kMaxDashPoints points). The last polyline can be
// empty (the contour ended in a gap) or hold a single point.
std::vector<raster::FixedContour> cutDashes(const raster::FixedPoint* Points, std::size_t Count, float Dash,
                                            float Gap, bool Closed);
inline std::vector<raster::FixedContour> cutDashes(const raster::FixedContour& Points, float Dash, float Gap,
                                                   bool Closed) {
  return cutDashes(Points.data(), Points.size(), Dash, Gap, Closed);
}

}  // namespace zt::vrx
