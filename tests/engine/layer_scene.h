#pragma once
// A real OpenGL context for layer tests: Mesa's surfaceless EGL, a 320 x 180
// pbuffer, the scene's perspective camera, the client arrays and blending
// the render thread and the slide set, and real geometry containers and
// texture managers on both GPU slots, whose loader turn the test drives
// itself. Pixels are probed at world points, with tolerances.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "gl_scene.h"
#include "engine/scene/layer.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/gl_pixels.h"
#include "support/picture_files.h"

namespace zt::engine::testing {

constexpr int kWidth = 320, kHeight = 180;
constexpr double kFovY = 50, kNear = 0.1, kFar = 2000;
// The world box at the layers' depth: the camera is 5 units in front of it.
inline const double kHalfHeight = 5 * std::tan(kFovY / 2 * std::numbers::pi / 180);
inline const double kHalfWidth = kHalfHeight * kWidth / kHeight;

using zt::testing::Rgba;

// The pixel showing world point (x, y) at depth -5.
inline Rgba probe(double x, double y) {
  const int px = int(std::floor((x / kHalfWidth + 1) * kWidth / 2));
  const int py = int(std::floor((1 - y / kHalfHeight) * kHeight / 2));
  return zt::testing::readPixel(std::clamp(px, 0, kWidth - 1), std::clamp(py, 0, kHeight - 1));
}

inline void expectColor(const Rgba& got, int r, int g, int b, const std::string& where,
                 int tolerance = zt::testing::kColourFiltered) {
  EXPECT_NEAR(got.r, r, tolerance) << where;
  EXPECT_NEAR(got.g, g, tolerance) << where;
  EXPECT_NEAR(got.b, b, tolerance) << where;
}

// Column-major matrices in the form glLoadMatrixd takes.
using Matrix = std::array<double, 16>;

inline Matrix perspective(double fovY, double aspect, double zNear, double zFar) {
  const double f = 1 / std::tan(fovY / 2 * std::numbers::pi / 180);
  Matrix m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

struct Vec3 {
  double x, y, z;
};
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalized(const Vec3& v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Matrix lookAt(const Vec3& eye, const Vec3& centre, const Vec3& up) {
  const Vec3 f = normalized({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
  const Vec3 s = normalized(cross(f, up));
  const Vec3 u = cross(s, f);
  Matrix m{};
  m[0] = s.x, m[4] = s.y, m[8] = s.z;
  m[1] = u.x, m[5] = u.y, m[9] = u.z;
  m[2] = -f.x, m[6] = -f.y, m[10] = -f.z;
  m[12] = -dot(s, eye), m[13] = -dot(u, eye), m[14] = dot(f, eye);
  m[15] = 1;
  return m;
}

inline TAABB2 screenBox() {
  TAABB2 b;
  b.expandBy(float(-kHalfWidth), float(-kHalfHeight));
  b.expandBy(float(kHalfWidth), float(kHalfHeight));
  return b;
}

// A context current on this thread with the scene's camera and the client
// arrays and blending the render thread and the slide set; both GPU slots'
// geometry containers and texture managers on it.
class LayerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    const Matrix projection = perspective(kFovY, double(kWidth) / kHeight, kNear, kFar);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    const Matrix view = lookAt({0, 0, -10}, {0, 0, 0}, {0, -1, 0});
    glLoadMatrixd(view.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    enableLayerArrays();
    enableLayerBlending();
    slots_.emplace();
    clear(0, 0, 0);
  }

  void TearDown() override {
    slots_.reset();
    context_.destroy();
  }

  static void clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Takes the layer's references on slot 0 and runs the render thread's and
  // the loader's turns until its pictures are resident.
  static bool loadPictures(TLayer& layer) {
    layer.AddRef(0);
    for (int turn = 0; turn < 50; ++turn) {
      if (layer.wasLoad(0, 0)) return true;
      TEXTURES[0]->readImageThread();
      TEXTURES[0]->Frame();
    }
    return false;
  }

  // One frame of one layer as the slide draws it.
  static void drawFrame(TLayer& layer) {
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    layer.renderShadow(0);
    layer.render(0);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::optional<GpuSlotsOnContext> slots_;
};

}  // namespace zt::engine::testing
