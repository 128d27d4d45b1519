// Transition meshes drawn on a real OpenGL context: Mesa's surfaceless EGL
// with a small pbuffer, the geometry containers of both slots on OpenGL.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/show/transition_meshes.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// The world box is the whole pbuffer, one unit a pixel, with y growing
// downwards as under the preview's camera (so windings match it).
class GlMeshes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    for (int slot = 0; slot < kGpuSlotCount; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      containers_[slot]->Init();
      GeometryContainers[std::size_t(slot)].store(containers_[slot].get());
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    clear();
  }
  void TearDown() override {
    for (auto& entry : GeometryContainers) entry.store(nullptr);
    for (auto& c : containers_) c.reset();
    context_.destroy();
  }

  static void clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The red level of the pixel at world (x, y).
  static int redAt(int x, int y) { return zt::testing::readPixelAtRow(x, y, kHeight).r; }

  TAABB2 box() const {
    TAABB2 b;
    b.min = {0, 0};
    b.max = {float(kWidth), float(kHeight)};
    return b;
  }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::unique_ptr<TGeometryContainer> containers_[kGpuSlotCount];
};

TEST_F(GlMeshes, WipeBlendsItsSoftEdgeOverTheFrame) {
  TGeometryAnimationLine line;
  line.createGeometry(box(), 1, 1, 1, 1);
  line.updateGeometry(0, 0.5, box(), 1, 1);
  line.render(0);
  glFinish();
  EXPECT_NEAR(redAt(2, 2), 255, 2) << "behind the trailing edge";
  EXPECT_NEAR(redAt(61, 45), 0, 2) << "ahead of the leading edge";
  // Through the soft edge (sweep 0.45 to 0.55) the alpha falls linearly;
  // the sweep of a pixel is taken at its centre.
  for (const auto& [x, y] : {std::pair{32, 24}, {31, 23}, {40, 15}, {20, 30}}) {
    const double sweep = ((x + 0.5) / kWidth + (y + 0.5) / kHeight) / 2;
    EXPECT_NEAR(redAt(x, y), 255 * (0.55 - sweep) / 0.1, 3) << x << ", " << y;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlMeshes, BlindsAreCulledOnceTheyTurnPastAQuarter) {
  TGeometryAnimationJaluzeVert blinds;
  blinds.mParam[0] = 4;  // strips 12 pixels high
  blinds.createGeometry(box(), 1, 1, 1, 1);
  blinds.updateGeometry(0, 0.25, box(), 1, 1);
  blinds.render(0);
  glFinish();
  for (int strip = 0; strip < 4; ++strip) {
    EXPECT_NEAR(redAt(20, 12 * strip + 6), 143, 3) << strip;  // (1 - 0.25)^2 grey
  }
  clear();
  blinds.updateGeometry(0, 0.75, box(), 1, 1);
  blinds.render(0);
  glFinish();
  for (int strip = 0; strip < 4; ++strip) EXPECT_EQ(redAt(20, 12 * strip + 6), 0) << strip;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlMeshes, FineMosaicSplitAcrossBlocksShowsEveryCellAtTheEnd) {
  TGeometryAnimationMozaikBox mosaic;
  mosaic.mParam[0] = 3;  // 33 x 25 cells
  mosaic.createGeometry(box(), 1, 1, 1, 1);
  ASSERT_GT(mosaic.mGeometry.indices.size(), containers_[0]->MaxNumIndices())
      << "the mesh should be larger than one draw of the driver";
  ASSERT_GT(containers_[0]->Count(), 1u);

  mosaic.updateGeometry(0, 0.5, box(), 1, 1);
  mosaic.render(0);
  glFinish();
  int lit = 0, probes = 0;
  for (int y = 1; y < kHeight; y += 4) {
    for (int x = 1; x < kWidth; x += 4) {
      ++probes;
      const int red = redAt(x, y);
      EXPECT_TRUE(red == 0 || red == 255) << x << ", " << y << ": " << red;
      if (red == 255) ++lit;
    }
  }
  EXPECT_GT(lit, probes * 3 / 10);
  EXPECT_LT(lit, probes * 7 / 10);

  clear();
  mosaic.updateGeometry(0, 0.9999, box(), 1, 1);
  mosaic.render(0);
  glFinish();
  for (int y = 1; y < kHeight; y += 4) {
    for (int x = 1; x < kWidth; x += 4) EXPECT_EQ(redAt(x, y), 255) << x << ", " << y;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace zt::engine
