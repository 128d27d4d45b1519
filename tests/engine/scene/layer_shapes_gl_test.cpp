// The shape layers and the camera drawn on a real OpenGL context (see
// layer_scene.h): each shape fills its outline in its colour and nothing
// around it, and a camera turns what is drawn after it.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/layer_camera.h"
#include "engine/scene/layer_shapes.h"
#include "layer_scene.h"

namespace zt::engine {
namespace {

using namespace testing;

struct WorldPoint {
  double x, y;
};

TEST_F(LayerScene, EveryShapeFillsItsOutlineAndNothingAroundIt) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TLayerShapeBase>()> make;
    std::vector<WorldPoint> inside, outside;
  };
  const Case cases[] = {
      // +-0.5 x +-0.3 with rounded corners.
      {"rectangle", [] { return std::make_unique<TLayerRectangle>(); }, {{0, 0}, {0.4, 0.2}, {-0.4, -0.2}},
       {{0.65, 0}, {0, 0.42}, {-0.65, -0.1}}},
      // Apex (0, -1), base at y 0.5 from x -0.866 to 0.866.
      {"triangle", [] { return std::make_unique<TLayerTriangle>(); }, {{0, 0}, {0, -0.6}, {0.5, 0.3}},
       {{0.6, -0.5}, {-0.6, -0.5}, {0, 0.7}}},
      // Radii 1 and 0.8.
      {"ellipse", [] { return std::make_unique<TLayerEllipce>(); }, {{0, 0}, {0.6, 0.4}, {-0.8, 0}},
       {{0.8, 0.6}, {-0.8, -0.6}, {0, 0.95}}},
      // Five points, radii 1 and 0.5; the bottom is an inner corner.
      {"star", [] { return std::make_unique<TLayerStar>(); }, {{0, 0}, {0, -0.7}, {0.6, -0.2}},
       {{0.5, -0.5}, {-0.5, -0.5}, {0, 0.6}}},
  };
  for (const Case& c : cases) {
    clear(0, 0, 0);
    const std::unique_ptr<TLayerShapeBase> layer = c.make();
    layer->setColor({1, 0, 0});
    layer->createGeometry(true);
    drawFrame(*layer);
    for (const WorldPoint& p : c.inside) {
      expectColor(probe(p.x, p.y), 255, 0, 0, std::string(c.what) + " inside at " + std::to_string(p.x) + ", " +
                                                  std::to_string(p.y));
    }
    for (const WorldPoint& p : c.outside) {
      expectColor(probe(p.x, p.y), 0, 0, 0, std::string(c.what) + " outside at " + std::to_string(p.x) + ", " +
                                                std::to_string(p.y));
    }
  }
}

TEST_F(LayerScene, ShapeOfAPictureShowsThePictureInsideItsOutline) {
  TLayerEllipce layer;
  const std::string path = zt::testing::pictureFile("ellipse_fill.bmp", 64, 64, 0xFF0000FFu);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  layer.setColor({1, 1, 1});
  layer.createGeometry(true);
  ASSERT_TRUE(loadPictures(layer));
  drawFrame(layer);
  expectColor(probe(0, 0), 0, 0, 255, "picture inside");
  expectColor(probe(0.85, 0.65), 0, 0, 0, "corner of the box, outside the ellipse");
}

TEST_F(LayerScene, CameraTurnsWhatIsDrawnAfterItAndLeavesTheMatrixChanged) {
  TLayerCamera camera;
  camera.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXY] = 90;
  camera.update(0, 0, 5);
  TLayerRectangle rectangle;  // +-0.5 x +-0.3
  rectangle.setColor({0, 1, 0});
  rectangle.createGeometry(true);

  TMatrix4d before{}, after{};
  glGetDoublev(GL_MODELVIEW_MATRIX, before.data());
  glPushMatrix();
  camera.renderShadow(0);
  camera.render(0);
  glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
  drawFrame(rectangle);
  glPopMatrix();
  const TMatrix4d expected = MultiplyMatrices(before, camera.CameraTransform());
  for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(after[i], expected[i], 1e-9) << i;

  // Turned by 90 degrees about the middle: now 0.6 wide and 1 high.
  expectColor(probe(0, 0.42), 0, 255, 0, "below the middle, inside the turned rectangle");
  expectColor(probe(0, -0.42), 0, 255, 0, "above the middle");
  expectColor(probe(0.42, 0), 0, 0, 0, "right of the middle, outside it now");
}

}  // namespace
}  // namespace zt::engine
