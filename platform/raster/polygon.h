#pragma once
// Points, poly-polygons and the small bits of geometry the filler and the
// outliner share. A polygon is a list of contours; every contour is closed
// implicitly (its last point joins its first) when it is filled. Coordinates
// are pixels with y downwards; pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1), so its centre is (x + 0.5, y + 0.5).

#include <cstddef>
#include <vector>

#include "platform/raster/fixed.h"
#include "platform/raster/geometry.h"

namespace zt::raster {

struct FixedPoint {
  Fixed x = 0, y = 0;
  friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

using FloatContour = std::vector<FloatPoint>;
using FloatPolygon = std::vector<FloatContour>;
using FixedContour = std::vector<FixedPoint>;
using FixedPolygon = std::vector<FixedContour>;

enum class FillRule {
  NonZero,  // "winding": inside where the contours wind around a point at all
  EvenOdd,  // "alternate": inside where they cross an odd number of times
};

// An affine map of points: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Matrix2x3 {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static Matrix2x3 translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Matrix2x3 scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Turns by `degrees` about the origin; with y downwards a positive angle
  // turns counter-clockwise on the screen.
  static Matrix2x3 rotation(double degrees);

  void map(double x, double y, double& ox, double& oy) const {
    ox = m11 * x + m21 * y + dx;
    oy = m12 * x + m22 * y + dy;
  }
  FloatPoint map(FloatPoint p) const {
    double x, y;
    map(p.x, p.y, x, y);
    return {float(x), float(y)};
  }
  // This map applied after `first`.
  Matrix2x3 after(const Matrix2x3& first) const;
};

// Conversions; float to fixed saturates (see fixedFromDouble).
FixedPoint toFixed(FloatPoint p);
FloatPoint toFloat(FixedPoint p);
FixedPolygon toFixed(const FloatPolygon& polygon);
FloatPolygon toFloat(const FixedPolygon& polygon);

// The smallest rectangle holding every point (non-finite points are left
// out); an empty rectangle at 0 when there is no point.
FloatRect polygonBounds(const FloatPolygon& polygon);
FloatRect polygonBounds(const FixedPolygon& polygon);

// The shoelace area of a contour taken as closed: positive when the points
// run clockwise on the screen (y downwards), negative the other way.
double signedArea(const FloatContour& contour);
// Sum of the contours' signed areas.
double signedArea(const FloatPolygon& polygon);

void transformPolygon(FloatPolygon& polygon, const Matrix2x3& m);

}  // namespace zt::raster
