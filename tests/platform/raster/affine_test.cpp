#include "platform/raster/affine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/raster/bitmap_modes.h"
#include "platform/raster/resamplers.h"

namespace zt::raster {
namespace {

void expectPoint(FloatPoint got, float x, float y) {
  EXPECT_NEAR(got.x, x, 1e-4f);
  EXPECT_NEAR(got.y, y, 1e-4f);
}

TEST(Affine, OperationsApplyInOrderAndTurnCounterClockwiseOnScreen) {
  struct Case {
    const char* name;
    AffineTransform t;
    FloatPoint in, out;
  };
  AffineTransform rot90;
  rot90.rotate(90);
  AffineTransform rotAbout;
  rotAbout.rotate(90, 10, 20);
  AffineTransform rot30;
  rot30.rotate(30, 1, 1);
  AffineTransform rotThenMove;
  rotThenMove.rotate(180);
  rotThenMove.translate(5, 0);
  AffineTransform moveThenRot;
  moveThenRot.translate(5, 0);
  moveThenRot.rotate(180);
  AffineTransform scaled;
  scaled.translate(1, 1);
  scaled.scale(2, 3);
  AffineTransform product = rot90;
  AffineTransform shift;
  shift.translate(0, 7);
  product.multiply(shift);
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const Case cases[] = {
      {"identity", AffineTransform(), {3, 4}, {3, 4}},
      // Right of the centre goes up on the screen (y down).
      {"rotate 90", rot90, {1, 0}, {0, -1}},
      {"rotate 90 about", rotAbout, {11, 20}, {10, 19}},
      {"rotate 90 about, below", rotAbout, {10, 21}, {11, 20}},
      {"rotate 30", rot30, {2, 1}, {float(1 + c30), float(1 - s30)}},
      {"rotate then move", rotThenMove, {1, 2}, {4, -2}},
      {"move then rotate", moveThenRot, {1, 2}, {-6, -2}},
      {"move then scale", scaled, {1, 1}, {4, 6}},
      {"multiply applies the argument after", product, {1, 0}, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPoint(c.t.transform(c.in), c.out.x, c.out.y);
    const auto back = c.t.reverseTransform(c.out);
    ASSERT_TRUE(back.has_value());
    expectPoint(*back, c.in.x, c.in.y);
  }
  AffineTransform flat;
  flat.scale(1, 0);
  EXPECT_FALSE(flat.inverse().has_value());
  EXPECT_FALSE(flat.reverseTransform({1, 1}).has_value());
}

TEST(Affine, TransformedBounds) {
  AffineTransform t;
  t.rotate(90, 128, 0.5);
  // A 256 x 1 strip turned about its centre stands upright.
  EXPECT_EQ(t.transformedBoundsInt(FloatRect{0, 0, 256, 1}), (IntRect{127, -128, 129, 129}));
  const FloatRect f = t.transformedBounds(FloatRect{0, 0, 256, 1});
  EXPECT_NEAR(f.left, 127.5f, 1e-4f);
  EXPECT_NEAR(f.right, 128.5f, 1e-4f);
  EXPECT_NEAR(f.top, -127.5f, 1e-4f);
  EXPECT_NEAR(f.bottom, 128.5f, 1e-4f);
  AffineTransform r45;
  r45.rotate(45);
  const FloatRect g = r45.transformedBounds(FloatRect{0, 0, 10, 10});
  EXPECT_NEAR(g.width(), 10 * std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(g.height(), 10 * std::sqrt(2.0f), 1e-3f);
  EXPECT_EQ(r45.transformedBoundsInt(FloatRect{0, 0, 10, 10}), (IntRect{0, -8, 15, 8}));
}

// A 3 x 2 bitmap with six different pixels.
Bitmap32 asymmetric() {
  Bitmap32 b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.pixel(x, y) = color32(std::uint8_t(40 * x + 10), std::uint8_t(100 * y + 20), 7);
  return b;
}

TEST(Affine, QuarterTurnOfABitmapLandsWhereItShould) {
  for (ResamplerKind kind : {ResamplerKind::Nearest, ResamplerKind::Linear, ResamplerKind::Draft,
                             ResamplerKind::Kernel}) {
    for (PixelAccessMode access : {PixelAccessMode::Safe, PixelAccessMode::Wrap, PixelAccessMode::TransparentEdge}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " access " << int(access));
      Bitmap32 src = asymmetric();
      setResamplerMode(src, kind, access);
      // Turned counter-clockwise on the screen: the top row becomes the left
      // column, read bottom to top. Bounds (0, -3)-(2, 0) moved down by 3.
      AffineTransform t;
      t.rotate(90);
      t.translate(0, 3);
      EXPECT_EQ(t.transformedBoundsInt(FloatRect{0, 0, 3, 2}), (IntRect{0, 0, 2, 3}));
      Bitmap32 dst(2, 3, 0xFF00FF00);
      drawTransformed(dst, src, t);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.pixel(y, 2 - x), src.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(Affine, EdgesOfATurnedBitmapFollowTheAccessMode) {
  // An opaque red square turned by 45 degrees about its centre, onto white.
  Bitmap32 src(20, 20, 0xFFFF0000);
  AffineTransform t;
  t.rotate(45, 10, 10);
  t.translate(5, 5);  // the 28.3-pixel diamond inside 30 x 30
  const Color32 bg = 0xFFFFFFFF;
  auto draw = [&](ResamplerKind kind, PixelAccessMode access) {
    setResamplerMode(src, kind, access);
    setDrawCombineMode(src, DrawMode::Blend, CombineMode::Blend);
    Bitmap32 dst(30, 30, bg);
    drawTransformed(dst, src, t);
    return dst;
  };
  // Safe: pixels are pure red or untouched white; the far corners stay white.
  {
    const Bitmap32 d = draw(ResamplerKind::Linear, PixelAccessMode::Safe);
    int red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const Color32 c = d.pixel(x, y);
        EXPECT_TRUE(c == bg || c == 0xFFFF0000) << x << "," << y << " " << std::hex << c;
        red += c != bg;
      }
    EXPECT_NEAR(red, 400, 40);
    EXPECT_EQ(d.pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(d.pixel(1, 1), bg);
    EXPECT_EQ(d.pixel(28, 28), bg);
  }
  // TransparentEdge: the rim is a mix of red and white.
  {
    const Bitmap32 d = draw(ResamplerKind::Linear, PixelAccessMode::TransparentEdge);
    int mixed = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const Color32 c = d.pixel(x, y);
        mixed += c != bg && c != 0xFFFF0000;
      }
    EXPECT_GT(mixed, 40);
    EXPECT_EQ(d.pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(d.pixel(1, 1), bg);
  }
  // Wrap: every pixel of the bounds is painted, corners included.
  {
    const Bitmap32 d = draw(ResamplerKind::Nearest, PixelAccessMode::Wrap);
    const IntRect bounds = t.transformedBoundsInt(FloatRect{0, 0, 20, 20});
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) EXPECT_EQ(d.pixel(x, y), 0xFFFF0000u) << x << "," << y;
  }
}

TEST(Affine, TransformedDrawKeepsToTheClipRectAndTheSourcesModes) {
  Bitmap32 src(4, 4, 0xFFFF0000);
  setDrawCombineMode(src, DrawMode::Blend, CombineMode::Blend);
  src.setMasterAlpha(128);
  AffineTransform t;
  t.scale(2, 2);  // 8 x 8
  Bitmap32 dst(10, 10, 0xFF0000FF);
  dst.setClipRect(IntRect{2, 3, 10, 10});
  drawTransformed(dst, src, t);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool in = x >= 2 && x < 8 && y >= 3 && y < 8;
      EXPECT_EQ(dst.pixel(x, y), in ? 0xFF80007Fu : 0xFF0000FFu) << x << "," << y;
    }
  // A part of the source, in whole-bitmap coordinates.
  Bitmap32 two(2, 1);
  two.pixel(0, 0) = 0xFFFF0000;
  two.pixel(1, 0) = 0xFF00FF00;
  Bitmap32 d2(4, 1, 0xFF000000);
  AffineTransform id;
  drawTransformed(d2, two, IntRect{1, 0, 2, 1}, id);
  EXPECT_EQ(d2.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(d2.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(d2.pixel(2, 0), 0xFF000000u);
  // A flat transformation draws nothing.
  AffineTransform flat;
  flat.scale(0, 1);
  Bitmap32 d3(4, 4, 0xFF000000);
  drawTransformed(d3, src, flat);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d3.pixel(x, y), 0xFF000000u);
}

}  // namespace
}  // namespace zt::raster
