/*
 * Turns shape parameters into rings of vertices that serve both as the drawn picture and as its
 * shadow. createGeometry runs init, then the shape's own outline(), which sweeps an angle through
 * pointsAround and makes each position a vertex with outlinePoint. Sizes and counts are limited
 * while an outline is computed, so changed fields take effect only when the outline is built
 * again.
 */
#include "engine/scene/layer_shapes.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>

namespace zt::engine {

namespace {

double sinDeg(double a) { return std::sin(a * std::numbers::pi / 180); }
double cosDeg(double a) { return std::cos(a * std::numbers::pi / 180); }

}  // namespace

// The isfinite test is needed because infinity passes v > 0 and would make the texture fractions
// NaN; NaN itself already fails the comparison.
double ShapeSize(double v) { return std::isfinite(v) && v > 0 ? v : kMinShapeSize; }

// Needs lo <= hi, as std::clamp is undefined otherwise.
int OutlinePointCount(int n, int lo, int hi) { return std::clamp(n, lo, hi); }

TLayerShapeBase::TLayerShapeBase(TLayerKind aKind, std::string_view aRole) : TLayerImage(aKind) {
  name = aRole;
  renderLevel = kRenderLevelNormal;
  blur = true;
  mSaveProportion = false;
}

void TLayerShapeBase::createGeometry(bool aFirstLoad) {
  // Comes first because the outline reads z, mColor and the picture and mask sizes: whatever init
  // changes among them must be in place before the vertices are made.
  init(aFirstLoad);
  const std::vector<TCustomVertex> shape = outline();
  loading(shape, shape);
}

// halfX and halfY must not be zero; the outlines pass values that went through ShapeSize. For
// example x = 0.456 with halfX = 0.5 gives fx = 0.956, so texCoord.x is 0.956 * w.
TCustomVertex TLayerShapeBase::outlinePoint(double x, double y, double halfX, double halfY) const {
  const double fx = (x + halfX) / (2 * halfX);
  const double fy = (y + halfY) / (2 * halfY);
  TCustomVertex v;
  v.position = TVector3{float(x), float(y), float(z)};
  v.texCoord = TVector2{float(w * fx), float(h * fy)};
  v.texCoord2 = TVector2{float(wm * fx), float(hm * fy)};
  v.color = TVector4{mColor.x, mColor.y, mColor.z, 1};
  return v;
}

std::vector<TCustomVertex> TLayerShapeBase::pointsAround(int n, int divisor,
                                                         const std::function<TCustomVertex(int, double)>& at) const {
  std::vector<TCustomVertex> points;
  points.reserve(std::size_t(n));
  // Multiplying before dividing makes the angle exactly 360 when i equals divisor. A divisor of n
  // - 1 therefore ends the ring where it began, while n stops one step short and repeats no point.
  for (int i = 0; i < n; ++i) points.push_back(at(i, i * 360.0 / divisor));
  return points;
}

// --- rectangle ---------------------------------------------------------------

TLayerRectangle::TLayerRectangle() : TLayerRectangle(TLayerKind::Rectangle) {}

TLayerRectangle::TLayerRectangle(TLayerKind aKind) : TLayerShapeBase(aKind, kLayerRoleRectangle) {
  radius1 = 1.0;
  radius2 = 0.6;
  radius3 = 0.044;
  numPoints = 100;
}

std::unique_ptr<TLayer> TLayerRectangle::Allocate() const { return std::make_unique<TLayerRectangle>(); }

std::vector<TCustomVertex> TLayerRectangle::outline() const {
  const int n = OutlinePointCount(numPoints, kMinOutlinePoints, kMaxOutlinePoints);
  const double r1 = ShapeSize(radius1), r2 = ShapeSize(radius2);
  // Zero is a valid corner radius and gives square corners, so this value does not go through
  // ShapeSize.
  const double r3 = std::isfinite(radius3) ? radius3 : 0.0;
  // Distance of the arc centres from the middle: the defaults give dx = 0.456 and dy = 0.256, so
  // point 0 lies at (0.456, -0.3) and the last at (-0.456, -0.3).
  const double dx = (r1 - 2 * r3) / 2, dy = (r2 - 2 * r3) / 2;
  return pointsAround(n, n - 1, [&](int i, double a) {
    // The corner arcs, each moved out to its corner.
    const double sx = i < n / 2.0 ? 1 : -1;
    // Dividing by 4.0 keeps the quarter limits fractional when n is no multiple of 4: with n = 5,
    // points 0 and 1 go top right, 2 bottom right, 3 bottom left and 4 top left.
    const double sy = i < n / 4.0 || i >= 3 * n / 4.0 ? -1 : 1;
    return outlinePoint(sinDeg(a) * r3 + sx * dx, -cosDeg(a) * r3 + sy * dy, r1 / 2, r2 / 2);
  });
}

// --- triangle ----------------------------------------------------------------

TLayerTriangle::TLayerTriangle() : TLayerTriangle(TLayerKind::Triangle) {}

TLayerTriangle::TLayerTriangle(TLayerKind aKind) : TLayerShapeBase(aKind, kLayerRoleTriangle) {
  radius1 = 1.0;
  numPoints = 3;
}

std::unique_ptr<TLayer> TLayerTriangle::Allocate() const { return std::make_unique<TLayerTriangle>(); }

std::vector<TCustomVertex> TLayerTriangle::outline() const {
  const int n = OutlinePointCount(numPoints, kMinOutlinePoints, kMaxOutlinePoints);
  const double r1 = ShapeSize(radius1);
  // The texture box is the square around the circle, not around the corners: with 3 points the
  // lower two lie at y = 0.5 * r1, so fy ends at 0.75.
  return pointsAround(n, n, [&](int, double a) { return outlinePoint(sinDeg(a) * r1, -cosDeg(a) * r1, r1, r1); });
}

// --- ellipse -----------------------------------------------------------------

TLayerEllipce::TLayerEllipce() : TLayerEllipce(TLayerKind::Ellipse) {}

TLayerEllipce::TLayerEllipce(TLayerKind aKind) : TLayerShapeBase(aKind, kLayerRoleEllipse) {
  radius1 = 1.0;
  radius2 = 0.8;
  numPoints = 100;
}

std::unique_ptr<TLayer> TLayerEllipce::Allocate() const { return std::make_unique<TLayerEllipce>(); }

std::vector<TCustomVertex> TLayerEllipce::outline() const {
  const int n = OutlinePointCount(numPoints, kMinOutlinePoints, kMaxOutlinePoints);
  const double r1 = ShapeSize(radius1), r2 = ShapeSize(radius2);
  return pointsAround(n, n - 1, [&](int, double a) { return outlinePoint(sinDeg(a) * r1, -cosDeg(a) * r2, r1, r2); });
}

// --- star --------------------------------------------------------------------

TLayerStar::TLayerStar() : TLayerStar(TLayerKind::Star) {}

TLayerStar::TLayerStar(TLayerKind aKind) : TLayerShapeBase(aKind, kLayerRoleStar) {
  radius1 = 1.0;
  radius2 = 0.5;
  numPoints = 5;
  mKeyFrames.LayerScaleXMode = true;
  mKeyFrames.LayerScaleYMode = true;
  mKeyFrames.LayerTranslateXMode = true;
  mKeyFrames.LayerTranslateYMode = true;
  mKeyFrames.LayerTranslateScreen = TVector2{0.5f, 0.5f};
  mKeyFrames.LayerScaleScreen = TVector2{1, 1};
  mKeyFrames.LayerTranslate = TVector2{0, 0};
  mKeyFrames.LayerScale = TVector2{1, 1};
}

std::unique_ptr<TLayer> TLayerStar::Allocate() const { return std::make_unique<TLayerStar>(); }

std::vector<TCustomVertex> TLayerStar::outline() const {
  // Outer point k at k * 360 / n and inner point k at 180 / n past it: point
  // j of the 2n at j * 180 / n, the odd ones inner.
  const int n = OutlinePointCount(numPoints, kMinOutlinePoints, kMaxOutlinePoints / 2);
  const double r1 = ShapeSize(radius1), r2 = ShapeSize(radius2);
  return pointsAround(2 * n, 2 * n, [&](int j, double a) {
    const double r = j % 2 == 0 ? r1 : r2;
    // Inner points are also measured against r1, which keeps the picture undistorted across the
    // star. By default point 1, at 36 degrees, lies at about (0.294, -0.405) and gets fx = 0.647.
    return outlinePoint(sinDeg(a) * r, -cosDeg(a) * r, r1, r1);
  });
}

}  // namespace zt::engine
