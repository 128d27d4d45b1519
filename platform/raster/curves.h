#pragma once
// Flattening of Bézier curves and smooth splines into polylines.
//
// The polyline never strays from the true curve by more than `tolerance`
// (in the unit of the points, usually pixels). Each curve piece is cut into n
// equal parameter steps; n comes from the largest second difference D of the
// control points, because a chord over a parameter step h stays within
// h² / 8 · max|B''| of the curve (max|B''| is 6 D for a cubic, 2 D for a
// quadratic). A piece is cut into at most kMaxFlattenSteps steps, so absurd
// coordinates cannot make a huge polyline; non-finite points give a single step.

#include <span>
#include <vector>

#include "platform/raster/geometry.h"

namespace zt::raster {

inline constexpr float kDefaultFlatness = 0.25f;
inline constexpr int kMaxFlattenSteps = 1024;

// Append the flattened piece that starts at p0 (which is not appended) and
// ends exactly at its last point. A point equal to the current last point of
// `out` is skipped. A tolerance that is not above 0 (or NaN) means
// kDefaultFlatness.
void appendCubicBezier(std::vector<FloatPoint>& out, FloatPoint p0, FloatPoint p1, FloatPoint p2,
                       FloatPoint p3, float tolerance = kDefaultFlatness);
void appendQuadraticBezier(std::vector<FloatPoint>& out, FloatPoint p0, FloatPoint p1, FloatPoint p2,
                           float tolerance = kDefaultFlatness);

// Whole control-point lists. Each gives the polyline from the first point to
// the last, or an empty list when the number of points does not fit its form.

// 3k + 1 points (k >= 1): on-curve points at 0, 3, 6, ..., two control points
// between each pair.
std::vector<FloatPoint> flattenCubicBezier(std::span<const FloatPoint> points,
                                           float tolerance = kDefaultFlatness);

// 2k + 1 points (k >= 1): on-curve points at the even indices, one control
// point between each pair.
std::vector<FloatPoint> flattenQuadraticBezier(std::span<const FloatPoint> points,
                                               float tolerance = kDefaultFlatness);

// An even number of at least 4 points: start, control, control, end make the
// first cubic piece; every further pair (control, end) adds a piece whose
// first control point is the previous piece's second control point mirrored
// at the shared end point, so the pieces join without a kink.
std::vector<FloatPoint> flattenCubicSpline(std::span<const FloatPoint> points,
                                           float tolerance = kDefaultFlatness);

// At least 3 points: start, control, end make the first quadratic piece;
// every further point is the end of a piece whose control point is the
// previous control point mirrored at the shared end point.
std::vector<FloatPoint> flattenQuadraticSpline(std::span<const FloatPoint> points,
                                               float tolerance = kDefaultFlatness);

}  // namespace zt::raster
