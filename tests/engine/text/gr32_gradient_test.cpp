// The gradient object of the text rasteriser over the shared patterns.

#include "engine/text/gr32_gradient.h"

#include <gtest/gtest.h>

#include <utility>

namespace zt::engine {
namespace {

// Counts the store operations that reach the fields.
class CountingGradient : public TGR32_Gradient {
 public:
  // A setter that finds its value unchanged does not reach the store operation, so the count shows
  // which calls had an effect.
  int stores = 0;

 protected:
  void DoSetColor1(raster::Color32 v) override { ++stores, TGR32_Gradient::DoSetColor1(v); }
  void DoSetShift(std::int8_t v) override { ++stores, TGR32_Gradient::DoSetShift(v); }
};

TEST(GR32GradientTest, DefaultDrawsTheVerticalPatternOfItsTwoColours) {
  TGR32_Gradient g;
  EXPECT_EQ(g.Style(), TGR32_GradientStyle::LinearV);
  g.Draw();
  ASSERT_EQ(g.Bitmap().width(), 1);
  // One column with a pixel for each of the 256 ramp entries: row 0 is the first colour and row
  // 255 the second.
  ASSERT_EQ(g.Bitmap().height(), 256);
  EXPECT_EQ(g.Bitmap().pixel(0, 0), 0xFFFFFAAAu);
  EXPECT_EQ(g.Bitmap().pixel(0, 255), 0xFFAAFAFFu);
}

TEST(GR32GradientTest, SettersClampAndStoreOnlyChanges) {
  CountingGradient g;
  g.SetShift(150);
  EXPECT_EQ(g.Shift(), 100);
  // The value is clamped before it is compared: 150 was stored as 100, so 100 is no change. With
  // the unchanged colour after it, one store remains.
  g.SetShift(100);
  g.SetColor1(g.Color1());
  EXPECT_EQ(g.stores, 1);
  g.SetRotation(-300);
  EXPECT_EQ(g.Rotation(), -100);
  g.SetColor1(0xFF000000u);
  EXPECT_EQ(g.stores, 2);
}

TEST(GR32GradientTest, AssignCopiesTheSettingsNotThePattern) {
  TGR32_Gradient a, b;
  a.SetColor1(0xFF010203u);
  a.SetColor2(0xFF040506u);
  a.SetStyle(TGR32_GradientStyle::Diamond);
  a.SetShift(-20);
  a.SetRotation(30);
  a.SetReverse(true);
  a.Draw();
  // The source is drawn first, so an empty pattern in the copy proves that only settings were
  // taken over; the copy has to draw its own.
  b.Assign(a);
  EXPECT_EQ(b.Color1(), 0xFF010203u);
  EXPECT_EQ(b.Color2(), 0xFF040506u);
  EXPECT_EQ(b.Style(), TGR32_GradientStyle::Diamond);
  EXPECT_EQ(b.Shift(), -20);
  EXPECT_EQ(b.Rotation(), 30);
  EXPECT_TRUE(b.Reverse());
  EXPECT_TRUE(b.Bitmap().empty());
}

TEST(GR32GradientTest, DrawIntoARectangleSqueezesTheWholePattern) {
  TGR32_Gradient g;
  g.SetStyle(TGR32_GradientStyle::RadialC);
  g.SetColor1(0xFFFF0000u);
  g.SetColor2(0xFF0000FFu);
  raster::Bitmap32 dest(5, 5, 0xFF00FF00u);
  // The target is resized to the rectangle, so its first size of 5 x 5 and its green are lost.
  g.Draw(dest, {0, 0, 300, 20});
  ASSERT_EQ(dest.width(), 300);
  ASSERT_EQ(dest.height(), 20);
  EXPECT_EQ(g.Bitmap().width(), 362);
  // Each pixel is the pattern's pixel under its centre: ((2x + 1) 362 / 600,
  // (2y + 1) 362 / 40); nearly ramp[255] (blue) in the corners, ramp[0]
  // (red) in the middle.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{299, 19}, std::pair{150, 10}, std::pair{77, 3}}) {
    // For (150, 10) this gives column 301 * 362 / 600 = 181 and row 21 * 362 / 40 = 190, close to
    // the middle of the 362-pixel pattern. For (0, 0) it gives (0, 9), close to a corner.
    EXPECT_EQ(dest.pixel(x, y), g.Bitmap().pixel((2 * x + 1) * 362 / 600, (2 * y + 1) * 362 / 40)) << x << "," << y;
  }
  EXPECT_GT(raster::blueOf(dest.pixel(0, 0)), 240);
  EXPECT_GT(raster::redOf(dest.pixel(150, 10)), 240);
}

}  // namespace
}  // namespace zt::engine
