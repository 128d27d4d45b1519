// The show's frame layer drawn on a real OpenGL context (see layer_scene.h):
// it follows the show's frame picture and draws nothing without one.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/layers/layer_ramka.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "layer_scene.h"

namespace zt::engine {
namespace {

using namespace testing;

class RamkaScene : public LayerScene {
 protected:
  void SetUp() override {
    LayerScene::SetUp();
    SlideShow = &show;
  }
  void TearDown() override {
    SlideShow = nullptr;
    LayerScene::TearDown();
  }

  // Registers a one-colour picture as the show's frame picture.
  void setFramePicture(const std::string& name, raster::Color32 colour) {
    const std::string path = zt::testing::pictureFile(name + ".bmp", 64, 48, colour);
    show.mLayerBorderImage = TEXTURES[0]->loadTexture(
        path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, show.mLayerBorderWidth,
        show.mLayerBorderHeight, show.mLayerBorderWidth2, show.mLayerBorderHeight2);
    ASSERT_TRUE(IsValidID(show.mLayerBorderImage));
  }

  // One frame of the layer on slot 0 once its pictures are resident.
  void drawResident(TLayerRamka& layer) {
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    for (int turn = 0; turn < 50 && !layer.wasLoad(0, 0); ++turn) {
      TEXTURES[0]->readImageThread();
      TEXTURES[0]->Frame();
    }
    ASSERT_TRUE(layer.wasLoad(0, 0));
    clear(0, 0, 0);
    layer.renderShadow(0);
    layer.render(0);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  TSlideContainer show;
};

TEST_F(RamkaScene, DrawsTheShowsFramePictureOverTheWholeScreenAndFollowsItsChanges) {
  TLayerRamka layer;
  layer.createGeometry(true);
  // No frame picture: nothing at all.
  drawResident(layer);
  EXPECT_FALSE(IsValidID(layer.mTextureId));
  expectColor(probe(0, 0), 0, 0, 0, "without a picture");

  setFramePicture("frame_red", 0xFFFF0000u);
  drawResident(layer);
  EXPECT_EQ(layer.mTextureId, show.mLayerBorderImage);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {-4.0, -2.2}, {4.0, 2.2}, {-4.0, 2.2}}) {
    expectColor(probe(x, y), 255, 0, 0, "red frame at " + std::to_string(x) + ", " + std::to_string(y));
  }

  // A new frame picture is taken on the next frame.
  setFramePicture("frame_green", 0xFF00FF00u);
  drawResident(layer);
  EXPECT_EQ(layer.mTextureId, show.mLayerBorderImage);
  expectColor(probe(0, 0), 0, 255, 0, "green frame");
  expectColor(probe(4.0, -2.2), 0, 255, 0, "green frame in a corner");

  // The inner rectangle is remembered as the show's.
  show.mLayerBorderClientBeginX = 0.1;
  show.mLayerBorderClientEndY = 0.9;
  drawResident(layer);
  EXPECT_DOUBLE_EQ(layer.mClientBeginX, 0.1);
  EXPECT_DOUBLE_EQ(layer.mClientEndY, 0.9);
  EXPECT_TRUE(layer.mWasCreate);

  // A copy keeps the kind and starts over from the unit screen box.
  TLayerRamka copy;
  copy.Copy(layer);
  EXPECT_EQ(copy.renderLevel, kRenderLevelRamka);
  EXPECT_EQ(copy.mScreenAabb.max, (TVector2{1, 1}));
}

}  // namespace
}  // namespace zt::engine
