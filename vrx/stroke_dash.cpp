/*
 * Splits a contour into the polylines of its dashes. cutDashes checks the lengths and estimates
 * the number of points, then feeds the segments in order to a Walker, which keeps its place in the
 * pattern between segments and appends to the list of results. An exception from the Walker ends
 * in cutDashes, which then drops what was cut so far.
 */
#include "vrx/stroke_dash.h"

#include <cmath>
#include <stdexcept>

namespace zt::vrx {

namespace {

struct Walker {
  float dash, gap;
  std::vector<raster::FixedContour>& out;
  std::size_t points = 0;
  bool inDash = true;
  // Length covered since the last switch between dash and gap, carried on across vertices.
  float walked = 0;

  void append(float x, float y) {
    raster::FixedPoint p;
    if (!raster::tryFixedFromDouble(double(x), p.x) || !raster::tryFixedFromDouble(double(y), p.y))
      throw std::range_error("dash point out of range");
    if (++points > kMaxDashPoints) throw std::length_error("too many dash points");
    out.back().push_back(p);
  }

  // One segment from (ax, ay) to (bx, by).
  void walk(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    float length = std::sqrt(dx * dx + dy * dy);
    walked += length;
    for (;;) {
      const float limit = inDash ? dash : gap;
      if (walked < limit) {
        if (inDash) append(bx, by);
        return;
      }
      // The pattern changes inside the segment: move A on to that place.
      const float rest = walked - limit;
      // Dash 4, gap 2, segment of 10: rest is 6 and part 0.4, so A moves to 4; then rest is 4 and
      // part 1/3, so A moves to 6; then rest is 0, A reaches 10 and an empty polyline stays open.
      const float part = (length - rest) / length;
      ax += (bx - ax) * part;
      ay += (by - ay) * part;
      length = rest;
      walked = rest;
      if (inDash) {
        append(ax, ay);
        out.emplace_back();
      } else {
        append(ax, ay);
      }
      inDash = !inDash;
    }
  }
};

}  // namespace

std::vector<raster::FixedContour> cutDashes(const raster::FixedPoint* Points, std::size_t Count, float Dash,
                                            float Gap, bool Closed) {
  std::vector<raster::FixedContour> out;
  if (Count == 0 || !(Dash > 0) || !(Gap > 0) || !std::isfinite(Dash) || !std::isfinite(Gap)) return out;
  // A pattern that would give too many points is refused before walking.
  double total = 0;
  for (std::size_t i = 1; i <= Count; ++i) {
    if (i == Count && !Closed) break;
    const raster::FixedPoint a = Points[i - 1], b = Points[i % Count];
    total += std::hypot(raster::fixedToDouble(b.x) - raster::fixedToDouble(a.x),
                        raster::fixedToDouble(b.y) - raster::fixedToDouble(a.y));
  }
  // A dash and its gap give two points: a length of 1000 with 4 and 1 makes 400, plus Count for
  // the vertices.
  if (total / (double(Dash) + double(Gap)) * 2 + double(Count) > double(kMaxDashPoints)) return out;
  try {
    out.emplace_back();
    out.back().push_back(Points[0]);
    Walker walker{Dash, Gap, out};
    walker.points = 1;
    auto at = [&](std::size_t i) {
      return std::pair{raster::fixedToFloat(Points[i].x), raster::fixedToFloat(Points[i].y)};
    };
    for (std::size_t i = 1; i < Count; ++i) {
      const auto [ax, ay] = at(i - 1);
      const auto [bx, by] = at(i);
      walker.walk(ax, ay, bx, by);
    }
    if (Closed) {
      const auto [ax, ay] = at(Count - 1);
      const auto [bx, by] = at(0);
      walker.walk(ax, ay, bx, by);
    }
  } catch (...) {
    out.clear();
  }
  return out;
}

}  // namespace zt::vrx
