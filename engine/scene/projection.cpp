/*
 * Builds 4x4 transforms in plain double arithmetic and uses them to carry points between scene and
 * window coordinates. ProjectPoint applies the model-view matrix, then the projection, divides by
 * w and scales into the viewport; UnProjectPoint runs that chain backwards through the inverse of
 * the combined matrix. Matrices act on column vectors, so a translation sits in elements 12 to 14
 * and the right-hand factor of a product acts first. No state is kept between calls, and functions
 * that can fail write their result only on success.
 */
#include "engine/scene/projection.h"

#include <cmath>
#include <numbers>

namespace zt::engine {
namespace {

// Element at (row, column) of a column-major matrix.
constexpr int at(int row, int column) { return column * 4 + row; }

// The fourth column is weighted by v[3], so a point given with w = 1 is moved by the translation.
// The result is not divided by w; callers do that after testing it for zero.
std::array<double, 4> transform(const TMatrix4d& m, const std::array<double, 4>& v) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row) {
    r[row] = m[at(row, 0)] * v[0] + m[at(row, 1)] * v[1] + m[at(row, 2)] * v[2] + m[at(row, 3)] * v[3];
  }
  return r;
}

// A zero vector comes back unchanged instead of turning into NaN through 0/0.
TPoint3d normalized(const TPoint3d& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// Right-handed: x cross y gives z. Swapping the arguments flips the sign, which in LookAtMatrix
// would mirror the picture.
TPoint3d cross(const TPoint3d& a, const TPoint3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const TPoint3d& a, const TPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

TMatrix4d IdentityMatrix() {
  TMatrix4d m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// With a moving x by 1 and b doubling it, x = 3 becomes 7, not 8.
TMatrix4d MultiplyMatrices(const TMatrix4d& a, const TMatrix4d& b) {
  TMatrix4d r{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[at(row, k)] * b[at(k, column)];
      r[at(row, column)] = sum;
    }
  }
  return r;
}

bool InvertMatrix(const TMatrix4d& m, TMatrix4d& inverse) {
  // Cofactor expansion over 2 × 2 sub-determinants of the upper and lower
  // row pairs.
  const double a00 = m[at(0, 0)], a01 = m[at(0, 1)], a02 = m[at(0, 2)], a03 = m[at(0, 3)];
  const double a10 = m[at(1, 0)], a11 = m[at(1, 1)], a12 = m[at(1, 2)], a13 = m[at(1, 3)];
  const double a20 = m[at(2, 0)], a21 = m[at(2, 1)], a22 = m[at(2, 2)], a23 = m[at(2, 3)];
  const double a30 = m[at(3, 0)], a31 = m[at(3, 1)], a32 = m[at(3, 2)], a33 = m[at(3, 3)];

  // The s values come from rows 0 and 1, the c values from rows 2 and 3. They are numbered so that
  // s0 pairs with c5, s1 with c4 and so on in the determinant, and the same twelve serve all
  // sixteen cofactors below.
  const double s0 = a00 * a11 - a10 * a01, s1 = a00 * a12 - a10 * a02, s2 = a00 * a13 - a10 * a03;
  const double s3 = a01 * a12 - a11 * a02, s4 = a01 * a13 - a11 * a03, s5 = a02 * a13 - a12 * a03;
  const double c5 = a22 * a33 - a32 * a23, c4 = a21 * a33 - a31 * a23, c3 = a21 * a32 - a31 * a22;
  const double c2 = a20 * a33 - a30 * a23, c1 = a20 * a32 - a30 * a22, c0 = a20 * a31 - a30 * a21;

  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // Only an exact zero counts as singular, so a nearly singular matrix still yields an inverse
  // with very large elements. The finite test also turns away NaN, which compares unequal to zero.
  if (det == 0 || !std::isfinite(det)) return false;
  const double k = 1.0 / det;

  TMatrix4d r{};
  r[at(0, 0)] = (a11 * c5 - a12 * c4 + a13 * c3) * k;
  r[at(0, 1)] = (-a01 * c5 + a02 * c4 - a03 * c3) * k;
  r[at(0, 2)] = (a31 * s5 - a32 * s4 + a33 * s3) * k;
  r[at(0, 3)] = (-a21 * s5 + a22 * s4 - a23 * s3) * k;
  r[at(1, 0)] = (-a10 * c5 + a12 * c2 - a13 * c1) * k;
  r[at(1, 1)] = (a00 * c5 - a02 * c2 + a03 * c1) * k;
  r[at(1, 2)] = (-a30 * s5 + a32 * s2 - a33 * s1) * k;
  r[at(1, 3)] = (a20 * s5 - a22 * s2 + a23 * s1) * k;
  r[at(2, 0)] = (a10 * c4 - a11 * c2 + a13 * c0) * k;
  r[at(2, 1)] = (-a00 * c4 + a01 * c2 - a03 * c0) * k;
  r[at(2, 2)] = (a30 * s4 - a31 * s2 + a33 * s0) * k;
  r[at(2, 3)] = (-a20 * s4 + a21 * s2 - a23 * s0) * k;
  r[at(3, 0)] = (-a10 * c3 + a11 * c1 - a12 * c0) * k;
  r[at(3, 1)] = (a00 * c3 - a01 * c1 + a02 * c0) * k;
  r[at(3, 2)] = (-a30 * s3 + a31 * s1 - a32 * s0) * k;
  r[at(3, 3)] = (a20 * s3 - a21 * s1 + a22 * s0) * k;
  // All elements of m were read into locals first, so inverse may be the same object as m.
  inverse = r;
  return true;
}

// Dividing by 360 halves the angle while turning it into radians. For 50 degrees f is the
// cotangent of 25 degrees, about 2.14, so at distance 5 the view reaches about 2.33 above and
// below the axis. The angle and aspect must not be zero, and zNear and zFar must differ.
TMatrix4d PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
  const double half = fovyDegrees * std::numbers::pi / 360.0;
  const double f = std::cos(half) / std::sin(half);
  TMatrix4d m{};
  m[at(0, 0)] = f / aspect;
  m[at(1, 1)] = f;
  m[at(2, 2)] = (zFar + zNear) / (zNear - zFar);
  m[at(2, 3)] = 2.0 * zFar * zNear / (zNear - zFar);
  // Makes clip w the distance in front of the eye, as the view looks along negative z. The
  // division by w then maps zNear to -1 and zFar to 1.
  m[at(3, 2)] = -1.0;
  return m;
}

TMatrix4d LookAtMatrix(const TPoint3d& eye, const TPoint3d& centre, const TPoint3d& up) {
  const TPoint3d forward = normalized({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
  // The scene camera has forward (0, 0, 1) and up (0, -1, 0), giving side (1, 0, 0) and upward (0,
  // -1, 0). An up vector parallel to the view direction leaves side zero and the matrix singular.
  const TPoint3d side = normalized(cross(forward, up));
  const TPoint3d upward = cross(side, forward);
  TMatrix4d m = IdentityMatrix();
  m[at(0, 0)] = side.x;
  m[at(0, 1)] = side.y;
  m[at(0, 2)] = side.z;
  m[at(1, 0)] = upward.x;
  m[at(1, 1)] = upward.y;
  m[at(1, 2)] = upward.z;
  m[at(2, 0)] = -forward.x;
  m[at(2, 1)] = -forward.y;
  m[at(2, 2)] = -forward.z;
  // The last column brings the eye to the origin. For the eye at (0, 0, -10) the third term is
  // -10, so the scene's origin lands 10 in front of the camera.
  m[at(0, 3)] = -dot(side, eye);
  m[at(1, 3)] = -dot(upward, eye);
  m[at(2, 3)] = dot(forward, eye);
  return m;
}

// Each axis is scaled to a length of 2 and then shifted: with left 0 and right 800, x = 0 gives -1
// and x = 800 gives 1. Opposite bounds must differ.
TMatrix4d OrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar) {
  TMatrix4d m = IdentityMatrix();
  m[at(0, 0)] = 2.0 / (right - left);
  m[at(1, 1)] = 2.0 / (top - bottom);
  m[at(2, 2)] = -2.0 / (zFar - zNear);
  m[at(0, 3)] = -(right + left) / (right - left);
  m[at(1, 3)] = -(top + bottom) / (top - bottom);
  m[at(2, 3)] = -(zFar + zNear) / (zFar - zNear);
  return m;
}

TMatrix4d SceneProjectionMatrix(double aspect) {
  return PerspectiveMatrix(kSceneFieldOfView, aspect, kSceneNear, kSceneFar);
}

TMatrix4d SceneViewMatrix() { return LookAtMatrix(kSceneEye, {0, 0, 0}, kSceneUp); }

bool ProjectPoint(const TPoint3d& object, const TMatrix4d& modelView, const TMatrix4d& projection,
                  const TViewport& viewport, TPoint3d& window) {
  const auto eye = transform(modelView, {object.x, object.y, object.z, 1.0});
  const auto clip = transform(projection, eye);
  // Only w = 0 is refused. A point behind the eye has a negative w and still gets a window
  // position.
  if (clip[3] == 0) return false;
  const double nx = clip[0] / clip[3] * 0.5 + 0.5;
  const double ny = clip[1] / clip[3] * 0.5 + 0.5;
  const double nz = clip[2] / clip[3] * 0.5 + 0.5;
  window = {viewport[0] + nx * viewport[2], viewport[1] + ny * viewport[3], nz};
  return true;
}

bool UnProjectPoint(const TPoint3d& window, const TMatrix4d& modelView, const TMatrix4d& projection,
                    const TViewport& viewport, TPoint3d& object) {
  // Tested before the divisions by width and height below.
  if (viewport[2] == 0 || viewport[3] == 0) return false;
  TMatrix4d inverse;
  if (!InvertMatrix(MultiplyMatrices(projection, modelView), inverse)) return false;
  const std::array<double, 4> ndc = {(window.x - viewport[0]) / viewport[2] * 2.0 - 1.0,
                                     (window.y - viewport[1]) / viewport[3] * 2.0 - 1.0, window.z * 2.0 - 1.0,
                                     1.0};
  // The inverse of a perspective matrix generally gives a w other than 1, so the scene point
  // appears only after the division.
  const auto r = transform(inverse, ndc);
  if (r[3] == 0) return false;
  object = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
  return true;
}

TMatrix4d TranslationMatrix(double x, double y, double z) {
  TMatrix4d m = IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

TMatrix4d RotationMatrix(double angleDegrees, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // Written as a negated comparison so that a NaN length also gives the identity.
  if (!(length > 0)) return IdentityMatrix();
  x /= length;
  y /= length;
  z /= length;
  const double a = angleDegrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  TMatrix4d m = IdentityMatrix();
  // Ninety degrees about z gives m[0] = 0, m[1] = 1 and m[4] = -1, so (1, 0) turns to (0, 1).
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  return m;
}

}  // namespace zt::engine
