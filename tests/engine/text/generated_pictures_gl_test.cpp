// A slide with a generated gradient background and a generated two-line 2D
// text, drawn by the render thread on Mesa's surfaceless EGL: the texture
// managers measure both descriptions when the layers register them and the
// loader thread paints them. The frame is written to the build folder as
// "generated_slide.png" for a look by eye.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/text/background_data.h"
#include "engine/text/generated_pictures.h"
#include "engine/text/text_data.h"
#include "foundation/picture_utils.h"
#include "log_capture.h"
#include "render_fixtures.h"

namespace zt::engine {
namespace {

using testing::closeOrderly;
using testing::EglContexts;
using testing::EngineWorld;
using testing::eventually;
using testing::LogCapture;

struct Rgb {
  int r, g, b;
};
Rgb rgbOf(raster::Color32 c) { return {raster::redOf(c), raster::greenOf(c), raster::blueOf(c)}; }

TEST(GeneratedPicturesGl, GradientBackgroundAndContouredShadowedRussianText) {
  LogCapture log;
  EngineWorld world;
  InstallGeneratedPictures();

  // Blue at the top to red at the bottom (colours with red in the low byte).
  TBackgroundData background;
  background.BackgroundType = btGradient;
  background.GradientType = 11;
  background.GradientColor1 = 0xFF0000;
  background.GradientColor2 = 0x0000FF;
  auto layer = std::make_unique<TLayerBackground>();
  ASSERT_TRUE(layer->loadImage(background.SaveToString(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                               GL_UNSIGNED_BYTE));
  layer->createGeometry(true);
  world.slide(0).Add(std::move(layer));

  TTextData text;
  text.SetText("Привет,\r\nмир!");
  text.SetFontHeight(120);
  text.SetFillSolid(0xFFFFE000u);
  text.SetContureEnable(true);
  text.SetContureLength(6);
  text.SetContureColor(0xFF000000u);
  text.SetShadowEnable(true);
  TLayerImage* caption = testing::addPhoto(world.slide(0), text.SaveToString(), 3.0);
  ASSERT_NE(caption, nullptr);
  EXPECT_GT(caption->mHeight * 2, caption->mWidth);  // two lines: not a flat strip

  EglContexts contexts(640, 360);
  TRenderThread thread(true, false, *world.show, contexts.factory());
  thread.Resize(640, 360);
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  raster::Bitmap32 grab;
  ASSERT_TRUE(thread.saveFrame(&grab));
  EXPECT_TRUE(eventually([&] { return thread.isStopped(); }));
  EXPECT_TRUE(closeOrderly(thread));
  ASSERT_EQ(grab.width(), 640);
  ASSERT_EQ(grab.height(), 360);
  EXPECT_TRUE(SaveBitmap32ToFile(&grab, std::string(ZT_BUILD_DIR) + "/generated_slide.png", -1));

  // The gradient: blue in the top corners, red in the bottom ones.
  for (int x : {3, 636}) {
    const Rgb top = rgbOf(grab.pixel(x, 2)), bottom = rgbOf(grab.pixel(x, 357));
    EXPECT_GT(top.b, 200) << x;
    EXPECT_LT(top.r, 40) << x;
    EXPECT_GT(bottom.r, 200) << x;
    EXPECT_LT(bottom.b, 40) << x;
  }
  // The text in the middle: its yellow fill, and its black contour and
  // shadow around it.
  int yellow = 0, dark = 0;
  for (int y = 60; y < 300; ++y) {
    for (int x = 100; x < 540; ++x) {
      const Rgb c = rgbOf(grab.pixel(x, y));
      if (c.r > 200 && c.g > 180 && c.b < 80) ++yellow;
      if (c.r < 40 && c.g < 40 && c.b < 40) ++dark;
    }
  }
  EXPECT_GT(yellow, 2000);
  EXPECT_GT(dark, 500);
  EXPECT_EQ(log.linesStartingWith("W: END LOAD - **ot**?xml").size(), 1u);
  EXPECT_TRUE(log.linesStartingWith("E: ").empty());
}

}  // namespace
}  // namespace zt::engine
