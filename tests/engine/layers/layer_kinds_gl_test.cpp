// One slide with a layer of each of the nine concrete kinds, made by the layer helpers
// and drawn by the render thread on Mesa's surfaceless EGL: the texture
// managers paint the descriptions on the loader thread. The frame is written
// to the build folder as "layer_kinds_slide.png" for a look by eye, and
// probed at each layer's middle.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/layers/layer_adding.h"
#include "engine/scene/slide.h"
#include "engine/text/generated_pictures.h"
#include "foundation/picture_utils.h"
#include "log_capture.h"
#include "picture_fixtures.h"
#include "render_fixtures.h"

namespace zt::engine {
namespace {

using testing::closeOrderly;
using testing::EglContexts;
using testing::EngineWorld;
using testing::eventually;
using testing::LogCapture;

constexpr int kWidth = 640, kHeight = 360;
// The world box of a 16:9 viewport at the layers' depth.
const double kHalfHeight = 5 * std::tan(25 * std::acos(-1.0) / 180);
const double kHalfWidth = kHalfHeight * 16 / 9;

// The eight cells of the slide: two rows of four.
struct Cell {
  double x, y;
};
constexpr Cell kCells[8] = {{-3.1, -1.15}, {-1.03, -1.15}, {1.03, -1.15}, {3.1, -1.15},
                            {-3.1, 1.15},  {-1.03, 1.15},  {1.03, 1.15},  {3.1, 1.15}};

// Puts the layer's first key frame at a cell, at a scale, and drops any
// placement waiting from the helper.
void place(TLayer& layer, const Cell& cell, double scale) {
  TKeyFrame& frame = *layer.mKeyFrames.GetItems(0);
  frame.IsFoundNewPosition = false;
  frame.KeyFrameValue[KeyFrameValueTranslateX] = cell.x;
  frame.KeyFrameValue[KeyFrameValueTranslateY] = cell.y;
  frame.KeyFrameValue[KeyFrameValueScaleX] = scale;
  frame.KeyFrameValue[KeyFrameValueScaleY] = scale;
}

// A described kind in one colour.
template <class L>
void paint(L& layer, TColor colour) {
  layer.BackgroundData.BackgroundType = btColor;
  layer.BackgroundData.SingleColor = colour;
  layer.UpdateTexture(SlideShow.load());
}

struct Rgb {
  int r, g, b;
};

Rgb at(const raster::Bitmap32& grab, double x, double y) {
  const int px = int(std::floor((x / kHalfWidth + 1) * kWidth / 2));
  const int py = int(std::floor((y / kHalfHeight + 1) * kHeight / 2));
  const raster::Color32 c = grab.pixel(px, py);
  return {raster::redOf(c), raster::greenOf(c), raster::blueOf(c)};
}

void expectRgb(const Rgb& got, const Rgb& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 12) << what;
  EXPECT_NEAR(got.g, want.g, 12) << what;
  EXPECT_NEAR(got.b, want.b, 12) << what;
}

TEST(LayerKindsGl, OneSlideWithEveryKind) {
  LogCapture log;
  EngineWorld world;
  SlideShow = world.show.get();
  InstallGeneratedPictures();
  TSlide& slide = world.slide(0);

  // A dark gradient background, blue at the top to black at the bottom.
  TBackgroundData background;
  background.BackgroundType = btGradient;
  background.GradientType = 11;
  background.GradientColor1 = 0x400000;
  background.GradientColor2 = 0x000000;
  ASSERT_TRUE(AddBackgroundLayer(&slide, &background, world.show.get()));

  const std::string clipartFile = zt::testing::pictureFile("clipart_cyan.bmp", 64, 48, 0xFF00FFFFu);
  TOrvLayerClipart* clipart = AddClipartLayer(&slide, clipartFile, nullptr, 1);
  ASSERT_NE(clipart, nullptr);
  place(*clipart, kCells[0], 1);

  TOrvLayerText* text = AddTextLayer(&slide, "Текст", nullptr);
  ASSERT_NE(text, nullptr);
  text->TextData.SetFillSolid(0xFFFFFFFFu);
  text->UpdateTexture(world.show.get());
  place(*text, kCells[1], 0.75);

  TOrvLayer3DText* text3d = Add3DTextLayer(&slide, "Объём", nullptr);
  ASSERT_NE(text3d, nullptr);
  place(*text3d, kCells[2], 1);

  // The shapes in one colour each (red in the low byte).
  const auto shapeAt = [](auto* layer, TColor colour, const Cell& cell, double scale) {
    ASSERT_NE(layer, nullptr);
    paint(*layer, colour);
    place(*layer, cell, scale);
  };
  shapeAt(AddRectangleLayer(&slide, nullptr), 0x0000FF, kCells[3], 1.5);
  shapeAt(AddTriangleLayer(&slide, nullptr), 0x00FF00, kCells[4], 0.7);
  shapeAt(AddEllipseLayer(&slide, nullptr), 0xFF0000, kCells[5], 0.7);
  shapeAt(AddStarLayer(&slide, nullptr), 0x00FFFF, kCells[6], 0.7);

  // A white disc on black as the mask of the shape.
  raster::Bitmap32 disc(64, 64, 0xFF000000u);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if ((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 28 * 28) disc.pixel(x, y) = 0xFFFFFFFFu;
    }
  }
  const std::string mask = testing::png24("disc_mask.png", disc);
  shapeAt(AddShapeLayer(mask, &slide, nullptr), 0xFF00FF, kCells[7], 1);

  EglContexts contexts(kWidth, kHeight);
  raster::Bitmap32 grab;
  {
    TRenderThread thread(true, false, *world.show, contexts.factory());
    thread.Resize(kWidth, kHeight);
    thread.Start();
    ASSERT_TRUE(thread.waitUntilCreated());
    ASSERT_TRUE(thread.saveFrame(&grab));
    EXPECT_TRUE(eventually([&] { return thread.isStopped(); }));
    EXPECT_TRUE(closeOrderly(thread));
  }
  SlideShow = nullptr;
  ASSERT_EQ(grab.width(), kWidth);
  ASSERT_EQ(grab.height(), kHeight);
  std::string picture = ZT_BUILD_DIR;
  picture += "/layer_kinds_slide.png";
  EXPECT_TRUE(SaveBitmap32ToFile(&grab, picture, -1));

  // The background between the cells: blue above, dark below.
  const Rgb top = at(grab, 0, -2.25), bottom = at(grab, 0, 2.25);
  EXPECT_GT(top.b, 40);
  EXPECT_LT(top.r + top.g, 40);
  EXPECT_LT(bottom.b, 16);
  // Each layer at its cell's middle.
  expectRgb(at(grab, kCells[0].x, kCells[0].y), {0, 255, 255}, "clip-art");
  expectRgb(at(grab, kCells[3].x, kCells[3].y), {255, 0, 0}, "rectangle");
  expectRgb(at(grab, kCells[4].x, kCells[4].y), {0, 255, 0}, "triangle");
  expectRgb(at(grab, kCells[5].x, kCells[5].y), {0, 0, 255}, "ellipse");
  expectRgb(at(grab, kCells[6].x, kCells[6].y), {255, 255, 0}, "star");
  expectRgb(at(grab, kCells[7].x, kCells[7].y), {255, 0, 255}, "masked shape");
  // The masked shape is a disc: its cell's corner shows the background.
  const Rgb outsideDisc = at(grab, kCells[7].x + 0.7, kCells[7].y + 0.5);
  EXPECT_LT(outsideDisc.r, 40) << "outside the disc";
  // The text: white letters in its cell.
  int white = 0;
  for (double y = kCells[1].y - 0.4; y < kCells[1].y + 0.4; y += 0.02) {
    for (double x = kCells[1].x - 0.9; x < kCells[1].x + 0.9; x += 0.02) {
      const Rgb c = at(grab, x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
    }
  }
  EXPECT_GT(white, 100);
  // The 3D text: its orange to yellow gradient fill in its cell.
  int fill = 0;
  for (double y = kCells[2].y - 0.5; y < kCells[2].y + 0.5; y += 0.02) {
    for (double x = kCells[2].x - 0.9; x < kCells[2].x + 0.9; x += 0.02) {
      const Rgb c = at(grab, x, y);
      if (c.r > 200 && c.g > 80 && c.b < 60) ++fill;
    }
  }
  EXPECT_GT(fill, 100);
  EXPECT_TRUE(log.linesStartingWith("E: ").empty());
}

}  // namespace
}  // namespace zt::engine
