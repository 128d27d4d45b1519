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
#include "layer_scene.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

using namespace testing;

TEST_F(LayerScene, RedPictureIsRedAtItsCentreAndNothingAroundIt) {
  TLayerImage layer;
  const std::string path = zt::testing::pictureFile("red.bmp", 64, 48, 0xFFFF0000u);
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
  const std::string path = zt::testing::pictureFile("waiting.bmp", 64, 48, 0xFF00FF00u);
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
  GeometryContainers[0] = slots_->container(0);
}

TEST_F(LayerScene, LeavingOutATransparentShadowChangesNoPixel) {
  TLayerImage layer;
  const std::string path = zt::testing::pictureFile("shadowed.bmp", 64, 48, 0xFFFF0000u);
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

// A layer no holder takes pictures for (a slide nobody is about to draw)
// lets go of the mesh parts it can remake; drawn again, after a change that
// rebuilds its rings or not, it draws what a layer that kept them draws.
TEST_F(LayerScene, LayerThatLetGoOfItsMeshPartsDrawsTheSameFrameWhenItComesBack) {
  struct Case {
    const char* name;
    void (*change)(TLayerImage&);
  };
  static constexpr auto at = [](TLayerImage& layer) -> TKeyFrameValueArray& {
    return layer.mKeyFrames.GetItems(0)->KeyFrameValue;
  };
  const Case cases[] = {
      {"shadow moved", [](TLayerImage& l) { at(l)[KeyFrameValueShadowVecX] = -0.4; }},
      {"shadow softened", [](TLayerImage& l) { at(l)[KeyFrameValueShadowContur] = 1.3; }},
      {"border band widened", [](TLayerImage& l) { at(l)[KeyFrameValueBorder] = 1.35; }},
      {"picture edge softened", [](TLayerImage& l) { at(l)[KeyFrameValueContur] = 1.2; }},
      {"faded", [](TLayerImage& l) { at(l)[KeyFrameValueAlpha] = 0.6; }},
  };
  // A picture and a plate of two halves each, the picture half transparent
  // over a plate of another size: the frame shows where every texture
  // coordinate lands.
  const std::string picture = zt::testing::pictureFile("halves.bmp", 64, 48, 0xFFFF0000u, 0xFF00FF00u);
  const std::string plate = zt::testing::pictureFile("plate halves.bmp", 100, 30, 0xFF0000FFu, 0xFFFFFF00u);
  const auto make = [&](TLayerImage& layer) {
    ASSERT_TRUE(layer.loadImage(picture, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
    layer.mBackgroundId = TEXTURES[0]->loadTexture(plate, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                                   GL_UNSIGNED_BYTE, false, 0, 0, layer.mBackgroundWidth,
                                                   layer.mBackgroundHeight, layer.mBackgroundWidth2,
                                                   layer.mBackgroundHeight2);
    ASSERT_TRUE(IsValidID(layer.mBackgroundId));
    TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
    v[KeyFrameValueAlphaImage] = 0.5;
    v[KeyFrameValueBorder] = 1.2;
    v[KeyFrameValueConturColorY] = 1;
    v[KeyFrameValueShadowColorZ] = 1;
    v[KeyFrameValueShadowColorW] = 0.8;
    v[KeyFrameValueShadowVecX] = 0.5;
    v[KeyFrameValueShadowVecY] = 0.5;
  };
  const auto frame = [](TLayerImage& layer) {
    clear(0.2f, 0.4f, 0.6f);
    drawFrame(layer);
    return framePixels();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayerImage kept, dropped;
    make(kept);
    make(dropped);
    kept.AddRef(0);  // held: keeps every part of its meshes
    kept.createGeometry(true);
    dropped.createGeometry(true);
    EXPECT_FALSE(kept.mGeomBackgroundShadow.beginVertices.empty());
    EXPECT_TRUE(dropped.mGeomBackgroundShadow.beginVertices.empty()) << "placed without a holder";
    EXPECT_TRUE(dropped.mGeomBorder.indices.empty());
    ASSERT_TRUE(loadPictures(kept));
    ASSERT_TRUE(loadPictures(dropped));
    const std::vector<std::uint8_t> before = frame(kept);
    EXPECT_TRUE(frame(dropped) == before) << "first frame";

    // Left behind by its holder, then about to be drawn again.
    dropped.Release(0);
    EXPECT_TRUE(dropped.mGeomBackgroundShadow.beginVertices.empty()) << "given back by its last holder";
    ASSERT_TRUE(loadPictures(dropped));
    for (TLayerImage* layer : {&kept, &dropped}) c.change(*layer);
    const std::vector<std::uint8_t> changed = frame(kept);
    EXPECT_FALSE(changed == before) << "the change shows";
    EXPECT_TRUE(frame(dropped) == changed) << "after the change";
    for (TLayerImage* layer : {&kept, &kept, &dropped}) layer->Release(0);
  }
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
  const std::string path = zt::testing::pictureFile("plate.bmp", 64, 48, 0xFF0000FFu);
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
  const std::string path = zt::testing::pictureFile("green.bmp", 64, 36, 0xFF00FF00u);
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
