// Picture and background layers drawn on a real OpenGL context (Mesa's
// surfaceless EGL, 320 x 180 pbuffer) through the scene's perspective camera,
// with real geometry containers and the real texture manager, whose loader
// turn the test drives itself. Pixels are probed at points, with tolerances.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/pictures/texture_container_group.h"
#include "fake_buffer_backend.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 320, kHeight = 180;
constexpr double kFovY = 50, kNear = 0.1, kFar = 2000;
// The world box at the layers' depth: the camera is 5 units in front of it.
const double kHalfHeight = 5 * std::tan(kFovY / 2 * std::numbers::pi / 180);
const double kHalfWidth = kHalfHeight * kWidth / kHeight;

using zt::testing::Rgba;

// The pixel showing world point (x, y) at depth -5.
Rgba probe(double x, double y) {
  const int px = int(std::floor((x / kHalfWidth + 1) * kWidth / 2));
  const int py = int(std::floor((1 - y / kHalfHeight) * kHeight / 2));
  return zt::testing::readPixel(std::clamp(px, 0, kWidth - 1), std::clamp(py, 0, kHeight - 1));
}

void expectColor(const Rgba& got, int r, int g, int b, const std::string& where,
                 int tolerance = zt::testing::kColourFiltered) {
  EXPECT_NEAR(got.r, r, tolerance) << where;
  EXPECT_NEAR(got.g, g, tolerance) << where;
  EXPECT_NEAR(got.b, b, tolerance) << where;
}

// Column-major matrices in the form glLoadMatrixd takes.
using Matrix = std::array<double, 16>;

Matrix perspective(double fovY, double aspect, double zNear, double zFar) {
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
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalized(const Vec3& v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Matrix lookAt(const Vec3& eye, const Vec3& centre, const Vec3& up) {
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

TAABB2 screenBox() {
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
    const gl::GlEntryPoints& ext = *GLExtensions();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    const Matrix projection = perspective(kFovY, double(kWidth) / kHeight, kNear, kFar);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    const Matrix view = lookAt({0, 0, -10}, {0, 0, 0}, {0, -1, 0});
    glLoadMatrixd(view.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
      ext.glClientActiveTexture(unit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);

    for (std::size_t slot = 0; slot < 2; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      containers_[slot]->Init();
      GeometryContainers[slot] = containers_[slot].get();
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>();
      TEXTURES[slot]->Init(false);
    }
    clear(0, 0, 0);
  }

  void TearDown() override {
    for (std::size_t slot = 0; slot < 2; ++slot) {
      if (TEXTURES[slot]) TEXTURES[slot]->releaseAllThisThread();
      TEXTURES[slot].reset();
      GeometryContainers[slot] = nullptr;
      containers_[slot].reset();
    }
    context_.destroy();
  }

  static void clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // A one-colour picture file of the given size (24 bits, opaque).
  static std::string pictureFile(const std::string& name, int width, int height, raster::Color32 color) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name + ".bmp";
    raster::Bitmap32 bitmap(width, height, color);
    EXPECT_TRUE(imaging::saveImage(bitmap, path).ok()) << path;
    return path;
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
  std::unique_ptr<TGeometryContainer> containers_[2];
};

TEST_F(LayerScene, RedPictureIsRedAtItsCentreAndNothingAroundIt) {
  TLayerImage layer;
  const std::string path = pictureFile("red", 64, 48, 0xFFFF0000u);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  EXPECT_EQ(layer.mWidth, 64u);
  EXPECT_EQ(layer.mHeight2, 64u);
  layer.createGeometry(true);
  ASSERT_TRUE(loadPictures(layer));
  EXPECT_FALSE(layer.isTransparent());
  drawFrame(layer);
  // The quad spans +-0.8 x +-0.6 at depth -5.
  expectColor(probe(0, 0), 255, 0, 0, "centre");
  expectColor(probe(0.7, 0.5), 255, 0, 0, "inside the lower-right corner");
  expectColor(probe(-0.7, -0.5), 255, 0, 0, "inside the upper-left corner");
  expectColor(probe(1.0, 0), 0, 0, 0, "right of the picture");
  expectColor(probe(0, -0.8), 0, 0, 0, "above the picture");
}

TEST_F(LayerScene, PictureNotYetResidentShowsHalfTransparentBlack) {
  TLayerImage layer;
  const std::string path = pictureFile("waiting", 64, 48, 0xFF00FF00u);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  layer.createGeometry(true);
  clear(1, 1, 1);
  drawFrame(layer);
  expectColor(probe(0, 0), 128, 128, 128, "placeholder over white");
  expectColor(probe(1.0, 0), 255, 255, 255, "beside the layer");

  // Once resident the picture replaces the placeholder.
  ASSERT_TRUE(loadPictures(layer));
  clear(1, 1, 1);
  drawFrame(layer);
  expectColor(probe(0, 0), 0, 255, 0, "resident picture");
}

TEST_F(LayerScene, ShadowFallsToTheLowerRightInItsColour) {
  TLayerImage layer;  // untextured: drawn in its colour
  layer.mWidth = 800;
  layer.mHeight = 600;
  layer.setColor({1, 0, 0});
  TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueShadowColorZ] = 1;  // blue
  v[KeyFrameValueShadowColorW] = 1;
  v[KeyFrameValueShadowVecX] = 0.5;
  v[KeyFrameValueShadowVecY] = 0.5;
  layer.createGeometry(true);
  drawFrame(layer);
  expectColor(probe(0, 0), 255, 0, 0, "the layer over its shadow");
  expectColor(probe(1.05, 0.9), 0, 0, 255, "shadow beyond the lower-right corner");
  expectColor(probe(0.2, 0.9), 0, 0, 255, "shadow below the layer");
  expectColor(probe(-1.05, -0.9), 0, 0, 0, "nothing beyond the upper-left corner");
  expectColor(probe(-0.9, 0.5), 0, 0, 0, "nothing left of the layer");

  // The default shadow opacity is 0: no shadow at all.
  TLayerImage plain;
  plain.mWidth = 800;
  plain.mHeight = 600;
  plain.setColor({1, 0, 0});
  plain.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowVecX] = 0.5;
  plain.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowVecY] = 0.5;
  plain.createGeometry(true);
  clear(0, 0, 0);
  drawFrame(plain);
  expectColor(probe(1.05, 0.9), 0, 0, 0, "transparent default shadow");
}

// The whole colour buffer, bottom row first.
std::vector<std::uint8_t> framePixels() {
  std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

TEST_F(LayerScene, ShadowPassIsLeftOutOnlyWhenItsOpacityIsZero) {
  // The layer's meshes on a recording container, so every draw is counted.
  auto backend = std::make_shared<testing::FakeBufferBackend>();
  TGeometryContainer recorded(backend);
  recorded.Init(65535, 65535);
  GeometryContainers[0] = &recorded;
  struct Case {
    const char* what;
    double shadowW, alpha, globalAlpha;
    bool drawn;
  };
  const Case cases[] = {
      {"the default transparent shadow", 0, 1, 1, false},
      {"an opaque shadow", 1, 1, 1, true},
      {"a faint shadow", 0.01, 1, 1, true},
      {"a shadow of a transparent layer", 1, 0, 1, false},
      {"a shadow while the slide fades to nothing", 1, 1, 0, false},
      {"a shadow while the slide fades", 0.5, 1, 0.5, true},
  };
  for (const Case& c : cases) {
    TLayerImage layer;
    layer.mWidth = 800;
    layer.mHeight = 600;
    TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
    v[KeyFrameValueShadowColorW] = c.shadowW;
    v[KeyFrameValueAlpha] = c.alpha;
    v[KeyFrameValueShadowVecX] = 0.5;
    layer.setGlobalAlpha(c.globalAlpha);
    layer.createGeometry(true);
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    EXPECT_EQ(layer.castsShadow(0), c.drawn) << c.what;
    backend->clearDraws();
    layer.renderShadow(0);
    EXPECT_EQ(!backend->draws().empty(), c.drawn) << c.what;
    // The picture pass is drawn in every case.
    backend->clearDraws();
    layer.render(0);
    EXPECT_FALSE(backend->draws().empty()) << c.what;
  }

  // The opacity follows what was last placed in the slot: a shadow faded in
  // later is drawn from then on.
  TLayerImage layer;
  layer.mWidth = 800;
  layer.mHeight = 600;
  layer.createGeometry(true);
  layer.update(0, 0, 5);
  layer.updateGeometry(0, screenBox());
  EXPECT_FALSE(layer.castsShadow(0));
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowColorW] = 0.5;
  layer.update(0, 0, 5);
  layer.updateGeometry(0, screenBox());
  EXPECT_TRUE(layer.castsShadow(0));
  backend->clearDraws();
  layer.renderShadow(0);
  EXPECT_FALSE(backend->draws().empty());
  GeometryContainers[0] = containers_[0].get();
}

TEST_F(LayerScene, LeavingOutATransparentShadowChangesNoPixel) {
  TLayerImage layer;
  const std::string path = pictureFile("shadowed", 64, 48, 0xFFFF0000u);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueShadowColorZ] = 1;
  v[KeyFrameValueShadowVecX] = 0.5;
  v[KeyFrameValueShadowVecY] = 0.5;
  v[KeyFrameValueAlpha] = 0.8;  // blended over the background
  layer.createGeometry(true);
  ASSERT_TRUE(loadPictures(layer));

  const auto frame = [&](bool forceShadowPass) {
    clear(0.2f, 0.4f, 0.6f);
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    if (forceShadowPass) {
      layer.renderShadowPass(0);
    } else {
      layer.renderShadow(0);
    }
    layer.render(0);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return framePixels();
  };
  ASSERT_FALSE(layer.castsShadow(0));
  const std::vector<std::uint8_t> skipped = frame(false);
  const std::vector<std::uint8_t> drawn = frame(true);
  EXPECT_TRUE(skipped == drawn) << "the transparent shadow's pass changed pixels";

  // The comparison sees a shadow that is there.
  v[KeyFrameValueShadowColorW] = 1;
  const std::vector<std::uint8_t> visible = frame(false);
  EXPECT_TRUE(layer.castsShadow(0));
  EXPECT_FALSE(visible == skipped);
}

TEST_F(LayerScene, BorderBandAboveOneSurroundsThePicture) {
  TLayerImage layer;
  layer.mWidth = 800;
  layer.mHeight = 600;
  layer.setColor({1, 0, 0});
  TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueBorder] = 1.2;
  v[KeyFrameValueConturColorX] = 0;
  v[KeyFrameValueConturColorY] = 1;
  v[KeyFrameValueConturColorZ] = 0;
  layer.createGeometry(true);
  drawFrame(layer);
  // The band is 0.16 wide on every side of the +-0.8 x +-0.6 picture.
  expectColor(probe(0, 0), 255, 0, 0, "picture");
  expectColor(probe(0.86, 0), 0, 255, 0, "band at the right", 40);
  expectColor(probe(0, 0.66), 0, 255, 0, "band at the bottom", 40);
  expectColor(probe(1.1, 0), 0, 0, 0, "beyond the band");
}

TEST_F(LayerScene, PlateWithoutPictureDrawsThePlateAndCastsOnlyItsShadow) {
  TTextureContainerGroup& manager = *TEXTURES[0];
  const std::string path = pictureFile("plate", 64, 48, 0xFF0000FFu);
  TLayerImage layer;
  layer.mBackgroundId = manager.loadTexture(
      path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0,
      layer.mBackgroundWidth, layer.mBackgroundHeight, layer.mBackgroundWidth2, layer.mBackgroundHeight2);
  ASSERT_TRUE(IsValidID(layer.mBackgroundId));
  layer.mWidth = 800;
  layer.mHeight = 600;
  TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueShadowColorX] = 1;  // a yellow shadow
  v[KeyFrameValueShadowColorY] = 1;
  v[KeyFrameValueShadowColorW] = 1;
  v[KeyFrameValueShadowVecX] = 0.5;
  v[KeyFrameValueShadowVecY] = 0.5;
  layer.createGeometry(true);
  ASSERT_TRUE(loadPictures(layer));
  drawFrame(layer);
  expectColor(probe(0, 0), 0, 0, 255, "plate");
  expectColor(probe(-0.6, -0.4), 0, 0, 255, "plate near its corner");
  expectColor(probe(1.05, 0.9), 255, 255, 0, "the plate's shadow");

  // The shadow pass alone draws the plate's shadow and nothing else.
  clear(0, 0, 0);
  layer.renderShadow(0);
  glFinish();
  expectColor(probe(-0.6, -0.4), 0, 0, 0, "no plate in the shadow pass");
  expectColor(probe(0.6, 0.6), 255, 255, 0, "the plate's shadow alone");
}

TEST_F(LayerScene, BackgroundCoversTheScreenBoxAndCastsNoShadow) {
  TLayerBackground layer;
  const std::string path = pictureFile("green", 64, 36, 0xFF00FF00u);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueShadowColorZ] = 1;
  v[KeyFrameValueShadowColorW] = 1;
  ASSERT_TRUE(loadPictures(layer));

  // The shadow pass draws nothing, even with an opaque shadow colour.
  layer.update(0, 0, 5);
  layer.updateGeometry(0, screenBox());
  layer.renderShadow(0);
  glFinish();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 2.2}, {-4.0, -2.2}}) {
    expectColor(probe(x, y), 0, 0, 0, "shadow pass");
  }

  drawFrame(layer);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 2.2}, {-4.0, -2.2}, {4.0, -2.2}, {-4.0, 2.2}}) {
    expectColor(probe(x, y), 0, 255, 0, "background at " + std::to_string(x) + ", " + std::to_string(y));
  }
  // The outermost pixels too; their colour is filtered with the clamped
  // texture's border and padding, so only its presence is checked.
  for (const auto& [px, py] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
    std::array<std::uint8_t, 4> p{};
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    EXPECT_GT(p[1], 50) << px << ", " << py;
    EXPECT_LT(p[0], 3) << px << ", " << py;
  }
}

}  // namespace
}  // namespace zt::engine
