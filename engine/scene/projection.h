#pragma once
// Matrices and the mapping between scene and window coordinates, computed on
// the CPU so that hit tests and drags work (and test) without a GL context.
// Matrices are 16 doubles in OpenGL's column-major order, exactly as
// glGetDoublev hands them out; a viewport is (x, y, width, height) as
// glGetIntegerv(GL_VIEWPORT) answers it. Window coordinates have y up from
// the bottom row, like OpenGL's; callers that work in rows from the top turn
// them with (window height - y - 1).

#include <array>

namespace zt::engine {

using TMatrix4d = std::array<double, 16>;
using TViewport = std::array<int, 4>;

// The model-view and projection matrices and the viewport of one frame.
struct TViewState {
  TMatrix4d modelView{};
  TMatrix4d projection{};
  TViewport viewport{};
};

struct TPoint3d {
  double x = 0, y = 0, z = 0;
};

// The camera of every scene: a vertical field of view of 50 degrees, near
// 0.1, far 2000, the eye at (0, 0, -10) looking at the origin with up
// (0, -1, 0), so x grows to the right and y downwards on the screen.
inline constexpr double kSceneFieldOfView = 50.0;
inline constexpr double kSceneNear = 0.1;
inline constexpr double kSceneFar = 2000.0;
inline constexpr TPoint3d kSceneEye{0, 0, -10};
inline constexpr TPoint3d kSceneUp{0, -1, 0};
// The depth at which layers lie.
inline constexpr double kSceneLayerDepth = -5.0;

TMatrix4d IdentityMatrix();
// The matrices of glTranslated and glRotated (degrees; the axis need not be
// of unit length, a zero axis gives the identity).
TMatrix4d TranslationMatrix(double x, double y, double z);
TMatrix4d RotationMatrix(double angleDegrees, double x, double y, double z);
// a · b: the transform that applies b first, then a.
TMatrix4d MultiplyMatrices(const TMatrix4d& a, const TMatrix4d& b);
// False (and `inverse` untouched) for a singular matrix.
bool InvertMatrix(const TMatrix4d& m, TMatrix4d& inverse);

// The matrices of gluPerspective, gluLookAt and glOrtho.
TMatrix4d PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
TMatrix4d LookAtMatrix(const TPoint3d& eye, const TPoint3d& centre, const TPoint3d& up);
TMatrix4d OrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);

// The scene camera for a viewport of the given width-to-height ratio.
TMatrix4d SceneProjectionMatrix(double aspect);
TMatrix4d SceneViewMatrix();

// A scene point to window coordinates (x, y in pixels, z the depth 0..1).
// False when the point lies in the eye's plane (w = 0); `window` is then
// untouched.
bool ProjectPoint(const TPoint3d& object, const TMatrix4d& modelView, const TMatrix4d& projection,
                  const TViewport& viewport, TPoint3d& window);
// A window point with its depth back to scene coordinates. False for a
// singular transform, an empty viewport or a point at infinity; `object` is
// then untouched.
bool UnProjectPoint(const TPoint3d& window, const TMatrix4d& modelView, const TMatrix4d& projection,
                    const TViewport& viewport, TPoint3d& object);

}  // namespace zt::engine
