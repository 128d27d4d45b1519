// The 3D text drawn on a real OpenGL context (Mesa's surfaceless EGL) through
// the scene's perspective camera, with real geometry containers: a lit
// extruded word turned so that its side walls show, its shadow plane, and a
// picture of the slide written into the build folder.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/projection.h"
#include "engine/text3d/layer_text.h"
#include "gl_scene.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 480, kHeight = 270;
const double kHalfHeight = 5 * std::tan(kSceneFieldOfView / 2 * std::numbers::pi / 180);
const double kHalfWidth = kHalfHeight * kWidth / kHeight;

struct Rgb {
  int r, g, b;
};

// Pixel classes of the frames below (background dark blue).
bool isFront(const Rgb& c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool isSide(const Rgb& c) { return c.r < 200 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; }

TAABB2 screenBox() {
  TAABB2 b;
  b.expandBy(float(-kHalfWidth), float(-kHalfHeight));
  b.expandBy(float(kHalfWidth), float(kHalfHeight));
  return b;
}

class TextScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    testing::setUpSceneState(kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    slots_ = std::make_unique<testing::GpuSlotsOnContext>();
  }

  void TearDown() override {
    slots_.reset();
    context_.destroy();
  }

  // A red word with white sides, lit from the right front, raised above the
  // screen's middle and turned 30 degrees about the vertical axis so that
  // its right walls face the camera.
  static void setUpWord(TLayerText& layer, const char* text, double shadowOpacity) {
    layer.fText = text;
    layer.fHigh = 150;
    layer.fUseLighting = true;
    layer.resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    TKeyFrame& k = *layer.mKeyFrames.GetItems(0);
    k.KeyFrameValue[KeyFrameValueColorX] = 1;
    k.KeyFrameValue[KeyFrameValueColorY] = 0;
    k.KeyFrameValue[KeyFrameValueColorZ] = 0;
    for (auto id : {KeyFrameValueColorZX, KeyFrameValueColorZY, KeyFrameValueColorZZ}) k.KeyFrameValue[id] = 1;
    k.KeyFrameValue[KeyFrameValueLightDirPhi] = -30;
    k.KeyFrameValue[KeyFrameValueLightDirTheta] = 0;
    k.KeyFrameValue[KeyFrameValueAngleOXZ] = 30;
    k.KeyFrameValue[KeyFrameValueTranslateY] = -1.6;
    k.KeyFrameValue[KeyFrameValueShadowColorX] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorY] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorZ] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorW] = shadowOpacity;
    layer.fScaleX = float(2 * kHalfWidth);
    layer.fScaleY = float(2 * kHalfHeight);
    layer.createGeometry(true);
  }

  // One frame as the slide draws it; the pixels with rows from the top.
  static std::vector<Rgb> drawFrame(TLayerText& layer) {
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    glClearColor(0, 0, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    layer.renderShadow(0);
    layer.render(0);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<std::uint8_t> raw(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Rgb> rows(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = &raw[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
        rows[std::size_t(y) * kWidth + x] = {p[0], p[1], p[2]};
      }
    }
    return rows;
  }

  // The window row of world y at the layers' depth.
  static int rowOf(double y) { return int((y / kHalfHeight + 1) * kHeight / 2); }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::unique_ptr<testing::GpuSlotsOnContext> slots_;
};

TEST_F(TextScene, LitWordShowsBrightFrontDarkerSidesAndAShadowBelow) {
  TLayerText plain;
  setUpWord(plain, "Привет", 0.0);
  const std::vector<Rgb> noShadow = drawFrame(plain);
  int front = 0, side = 0, frontMax = 0, sideMax = 0;
  for (const Rgb& c : noShadow) {
    if (isFront(c)) {
      ++front;
      frontMax = std::max(frontMax, c.r);
    } else if (isSide(c)) {
      ++side;
      sideMax = std::max(sideMax, c.r);
    }
  }
  EXPECT_GT(front, 3000) << "the red front face";
  EXPECT_GT(side, 150) << "the turned word shows its side walls";
  // The front gets cos 30 of the light (221), the right walls sin 30 (128).
  EXPECT_NEAR(frontMax, 221, 6);
  EXPECT_NEAR(sideMax, 128, 12);

  // The shadow plane lies farther back, so the perspective draws it nearer
  // the middle of the screen: below a word raised above the middle. Without
  // the shadow that band shows (nearly) only background; the walls' lower
  // edges may darken a few pixels.
  TLayerText shadowed;
  setUpWord(shadowed, "Привет", 1.0);
  const std::vector<Rgb> frame = drawFrame(shadowed);
  int shadowDark = 0, plainDark = 0;
  for (int y = rowOf(-0.95); y < rowOf(-0.8); ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = std::size_t(y) * kWidth + x;
      const auto dark = [](const Rgb& c) { return c.r < 10 && c.g < 10 && c.b < 60; };
      if (dark(frame[i])) ++shadowDark;
      if (dark(noShadow[i])) ++plainDark;
    }
  }
  EXPECT_GT(shadowDark, plainDark + 200);
}

TEST_F(TextScene, WritesThePictureOfASlideWithTheExtrudedWord) {
  TLayerText layer;
  setUpWord(layer, "Привет", 0.8);
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateY] = 0;
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXZ] = 20;
  const std::vector<Rgb> frame = drawFrame(layer);
  raster::Bitmap32 picture(kWidth, kHeight);
  int red = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb& c = frame[std::size_t(y) * kWidth + x];
      picture.bits()[std::size_t(y) * kWidth + x] =
          0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
      if (isFront(c)) ++red;
    }
  }
  EXPECT_GT(red, 3000);
  EXPECT_TRUE(imaging::saveImage(picture, (std::filesystem::path(ZT_BUILD_DIR) / "text3d_slide.png").string()).ok());
}

TEST_F(TextScene, ShadowTextureIsMadeOnlyWhileTheShadowHasOpacity) {
  TLayerText layer;
  setUpWord(layer, "Привет", 0.0);
  drawFrame(layer);
  EXPECT_FALSE(layer.fShadow->isValid()) << "ShadowColorW 0 makes no shadow texture";
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE) << "the depth test is given back";

  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowColorW] = 0.5;
  drawFrame(layer);
  ASSERT_TRUE(layer.fShadow->isValid());
  EXPECT_EQ(layer.fShadowWidth, 256);
  EXPECT_EQ(layer.fShadowHeight, 256);
}

}  // namespace
}  // namespace zt::engine
