#pragma once
// Affine transformations of the plane (y pointing down) and drawing a bitmap
// through one.
//
// A transformation maps p to (a x + c y + e, b x + d y + f). Each operation
// (rotate, translate, scale, multiply) is applied after the ones before it,
// so `t.rotate(30, cx, cy); t.translate(5, 0);` first turns, then moves.
// Positive angles turn counter-clockwise on the screen:
//   x' = cx + (x - cx) cos a + (y - cy) sin a
//   y' = cy - (x - cx) sin a + (y - cy) cos a.

#include <optional>

#include "platform/raster/bitmap32.h"
#include "platform/raster/geometry.h"

namespace zt::raster {

class AffineTransform {
 public:
  AffineTransform() = default;
  AffineTransform(double a, double b, double c, double d, double e, double f) : a_(a), b_(b), c_(c), d_(d), e_(e), f_(f) {}

  // Back to the identity.
  void clear() { *this = AffineTransform(); }

  void rotate(double angleDeg, double cx = 0.0, double cy = 0.0);
  void translate(double dx, double dy);
  // About the origin.
  void scale(double sx, double sy);
  // Applies `next` after this transformation: the result maps p to next(this(p)).
  void multiply(const AffineTransform& next);

  FloatPoint transform(FloatPoint p) const;
  void transform(double x, double y, double& ox, double& oy) const {
    ox = a_ * x + c_ * y + e_;
    oy = b_ * x + d_ * y + f_;
  }
  // The point that maps to p; none when the transformation is not invertible.
  std::optional<FloatPoint> reverseTransform(FloatPoint p) const;
  std::optional<AffineTransform> inverse() const;

  // The smallest rectangle holding the four transformed corners of r.
  FloatRect transformedBounds(const FloatRect& r) const;
  // The same, rounded outwards to whole pixels (coordinates within 1e-6 of an
  // integer count as that integer, so a turn by 90 degrees is not widened by
  // rounding noise).
  IntRect transformedBoundsInt(const FloatRect& r) const;

  double a() const { return a_; }
  double b() const { return b_; }
  double c() const { return c_; }
  double d() const { return d_; }
  double e() const { return e_; }
  double f() const { return f_; }

 private:
  double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
};

// Draws src (or its part srcRect, limited to src) onto dst through t, which
// maps src's pixel coordinates (whole-bitmap coordinates, also with a
// srcRect) to dst's. Each destination pixel whose centre maps back into the
// source part takes the sample of src's resampler there; with Wrap access
// every pixel of the transformed bounds does (the part repeats), with
// TransparentEdge the faded rim just outside is drawn too. Only dst's clip
// rectangle is written; the pixels are put by src's draw mode, combine mode
// and master alpha. Nothing happens when t is not invertible.
void drawTransformed(Bitmap32& dst, const Bitmap32& src, const AffineTransform& t);
void drawTransformed(Bitmap32& dst, const Bitmap32& src, const IntRect& srcRect, const AffineTransform& t);

}  // namespace zt::raster
