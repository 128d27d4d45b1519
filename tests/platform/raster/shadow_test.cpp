#include "platform/raster/shadow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt::raster {
namespace {

struct Moments {
  double mass = 0, cx = 0, cy = 0;
};

Moments momentsOf(const AlphaMask& m) {
  Moments r;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      const double v = m.at(x, y);
      r.mass += v;
      r.cx += v * (x + 0.5);
      r.cy += v * (y + 0.5);
    }
  if (r.mass > 0) r.cx /= r.mass, r.cy /= r.mass;
  return r;
}

// Alpha of the bitmap outside the rectangle (where the picture is not).
Moments alphaOutside(const Bitmap32& b, const IntRect& picture) {
  AlphaMask m(b.width(), b.height());
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const bool in = x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
      if (!in) m.at(x, y) = alphaOf(b.pixel(x, y));
    }
  return momentsOf(m);
}

Bitmap32 squarePicture(int size, const IntRect& square, Color32 color) {
  Bitmap32 b(size, size);
  for (int y = square.top; y < square.bottom; ++y)
    for (int x = square.left; x < square.right; ++x) b.pixel(x, y) = color;
  return b;
}

TEST(Blur, KeepsMassAndCentre) {
  for (float sigma : {0.5f, 1.0f, 1.9f, 2.0f, 3.5f, 8.0f}) {
    AlphaMask m(120, 100);
    for (int y = 40; y < 60; ++y)
      for (int x = 30; x < 55; ++x) m.at(x, y) = 255;
    const Moments before = momentsOf(m);
    blurMask(m, sigma);
    const Moments after = momentsOf(m);
    EXPECT_NEAR(after.mass, before.mass, 0.01 * before.mass) << sigma;
    EXPECT_NEAR(after.cx, before.cx, 0.05) << sigma;
    EXPECT_NEAR(after.cy, before.cy, 0.05) << sigma;
    EXPECT_LT(m.at(30, 50), 255) << sigma;  // the edge got soft
    EXPECT_GT(m.at(29, 50), 0) << sigma;
  }
}

TEST(Blur, StepEdgeFollowsTheGaussian) {
  // Across a straight edge a Gaussian blur gives 255 Phi(-d / sigma) at a
  // distance d outside: 16 % at one sigma, 2.3 % at two.
  for (float sigma : {1.5f, 4.0f, 6.0f}) {
    AlphaMask m(200, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) m.at(x, y) = 255;
    blurMask(m, sigma);
    auto at = [&](double d) {  // d pixels right of the edge at x = 100, on the middle row
      const double x = 100 + d - 0.5;
      const int x0 = int(std::floor(x));
      const double f = x - x0;
      return (1 - f) * m.at(x0, 30) + f * m.at(x0 + 1, 30);
    };
    EXPECT_NEAR(at(0), 127.5, 4) << sigma;
    EXPECT_NEAR(at(sigma), 255 * 0.1587, 6) << sigma;
    EXPECT_NEAR(at(2 * sigma), 255 * 0.0228, 4) << sigma;
    EXPECT_NEAR(at(-sigma), 255 * 0.8413, 6) << sigma;
  }
}

TEST(Blur, ZeroSigmaChangesNothing) {
  AlphaMask m(5, 5);
  m.at(2, 2) = 200;
  blurMask(m, 0);
  EXPECT_EQ(m.at(2, 2), 200);
  EXPECT_EQ(m.total(), 200u);
  EXPECT_EQ(shadowSpread(0), 0);
  EXPECT_EQ(shadowSpread(3), 5);
  EXPECT_EQ(shadowSpread(4), 6);
}

TEST(DropShadow, MassAndCentreFollowTheOffset) {
  const IntRect square{20, 20, 40, 40};
  struct Case {
    float radius;
    int ox, oy;
    float opacity;
  };
  const Case cases[] = {
      {0, 30, 25, 1}, {2, 30, 25, 1}, {6, 30, 25, 1}, {4, -12, 34, 1}, {4, 30, 25, 0.5f},
  };
  for (const Case& c : cases) {
    Bitmap32 b = squarePicture(100, square, clWhite32);
    ShadowStyle style;
    style.color = color32(0, 0, 128);
    style.radius = c.radius;
    style.offsetX = c.ox;
    style.offsetY = c.oy;
    style.opacity = c.opacity;
    const ShadowPlacement placed = applyDropShadow(b, style);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(b.width(), 100);
    // The picture stays on top, untouched.
    EXPECT_EQ(b.pixel(30, 30), clWhite32);
    // The offsets keep the shadow clear of the picture: all of it is seen.
    const Moments m = alphaOutside(b, square);
    EXPECT_NEAR(m.mass, 400 * 255 * c.opacity, 0.01 * 400 * 255 * c.opacity) << c.radius;
    EXPECT_NEAR(m.cx, 30 + c.ox, 0.1) << c.radius;
    EXPECT_NEAR(m.cy, 30 + c.oy, 0.1) << c.radius;
    // In the shadow colour.
    const Color32 shade = b.pixel(30 + c.ox, 30 + c.oy);
    EXPECT_EQ(shade & 0x00FFFFFFu, 0x000080u);
    EXPECT_NEAR(int(alphaOf(shade)), int(255 * c.opacity), 2);
  }
}

TEST(DropShadow, HardShadowHasSharpEdgesAndSitsUnderAHalfTransparentPicture) {
  Bitmap32 b = squarePicture(60, {10, 10, 30, 30}, color32(255, 255, 255, 128));
  ShadowStyle style;  // black, hard
  style.offsetX = 5;
  style.offsetY = 5;
  applyDropShadow(b, style);
  // The shadow is as strong as the picture is opaque.
  EXPECT_EQ(b.pixel(32, 32), color32(0, 0, 0, 128));  // shadow only
  EXPECT_EQ(alphaOf(b.pixel(35, 35)), 0);              // just past it
  EXPECT_EQ(b.pixel(12, 12), color32(255, 255, 255, 128));  // picture only
  // Half white over half black: 128 + 128 (1 - 128 / 255) = 192, and the
  // colour weighs the picture 128 against the shadow's 64.
  const Color32 both = b.pixel(20, 20);
  EXPECT_NEAR(int(alphaOf(both)), 192, 1);
  EXPECT_NEAR(int(redOf(both)), 170, 1);
}

TEST(DropShadow, EnlargingMakesRoomForTheWholeShadow) {
  struct Case {
    float radius;
    int ox, oy;
    int width, height, left, top;
  };
  const Case cases[] = {
      // spread 6: 20 + (6 - 3) + (6 + 3) wide, 20 + (6 + 2) + (6 - 2) high
      {4, 3, -2, 32, 32, 3, 8},
      {0, 4, 0, 24, 20, 0, 0},
      {0, -4, -7, 24, 27, 4, 7},
      {2, 10, 0, 20 + 0 + 13, 26, 0, 3},
  };
  for (const Case& c : cases) {
    Bitmap32 b(20, 20, clWhite32);
    b.pixel(0, 0) = color32(255, 0, 0);
    ShadowStyle style;
    style.radius = c.radius;
    style.offsetX = c.ox;
    style.offsetY = c.oy;
    const ShadowPlacement placed = applyDropShadow(b, style, true);
    EXPECT_EQ(b.width(), c.width);
    EXPECT_EQ(b.height(), c.height);
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_EQ(b.pixel(placed.left, placed.top), color32(255, 0, 0));
    EXPECT_EQ(b.pixel(placed.left + 19, placed.top + 19), clWhite32);
    // All of the shadow is inside: its mass is the picture's (the picture
    // hides part of it, so count what lies outside plus the covered part).
    const IntRect picture{placed.left, placed.top, placed.left + 20, placed.top + 20};
    const Moments m = alphaOutside(b, picture);
    if (c.radius == 0) {
      const int ax = std::abs(c.ox), ay = std::abs(c.oy);
      EXPECT_NEAR(m.mass, 255.0 * (20 * (ax + ay) - ax * ay), 1);
    }
    // A soft shadow fades out before the edges of the enlarged bitmap.
    if (c.radius == 0) continue;
    for (int x = 0; x < b.width(); ++x) {
      EXPECT_LE(alphaOf(b.pixel(x, 0)), 3);
      EXPECT_LE(alphaOf(b.pixel(x, b.height() - 1)), 3);
    }
  }
}

TEST(InnerShadow, ShadesTheInsideNearTheEdgesTheLightComesFrom) {
  // A white opaque square on a transparent bitmap; the shadow falls down and
  // to the right, so the top and left inner edges darken.
  Bitmap32 b = squarePicture(60, {10, 10, 50, 50}, clWhite32);
  ShadowStyle style;
  style.offsetX = 4;
  style.offsetY = 4;
  applyInnerShadow(b, style);
  EXPECT_EQ(b.pixel(11, 30), clBlack32);  // left inner edge
  EXPECT_EQ(b.pixel(30, 13), clBlack32);  // top inner edge
  EXPECT_EQ(b.pixel(14, 30), clWhite32);  // past the offset
  EXPECT_EQ(b.pixel(48, 30), clWhite32);  // right inner edge: no shadow
  EXPECT_EQ(b.pixel(5, 5), clTransparent32);  // outside: untouched
  EXPECT_EQ(b.pixel(55, 30), clTransparent32);

  // Soft: it fades with the distance from the edge, alpha never changes.
  Bitmap32 s = squarePicture(60, {10, 10, 50, 50}, clWhite32);
  style.radius = 6;
  style.opacity = 1;
  applyInnerShadow(s, style);
  int previous = -1;
  for (int x = 10; x < 30; ++x) {
    const Color32 p = s.pixel(x, 30);
    EXPECT_EQ(alphaOf(p), 255);
    EXPECT_GE(int(redOf(p)), previous) << x;  // brighter further in
    previous = redOf(p);
  }
  EXPECT_LT(redOf(s.pixel(10, 30)), 100);
  EXPECT_EQ(s.pixel(30, 30), clWhite32);
  EXPECT_EQ(s.pixel(5, 30), clTransparent32);
}

TEST(InnerShadow, BitmapEdgeCountsAsTheShapesEdge) {
  // A fully opaque picture: the surface lies outside the bitmap.
  Bitmap32 b(30, 30, color32(0, 200, 0));
  ShadowStyle style;
  style.color = color32(0, 0, 0);
  style.offsetX = 3;
  style.offsetY = 0;
  style.opacity = 0.5f;
  applyInnerShadow(b, style);
  EXPECT_NEAR(int(greenOf(b.pixel(1, 15))), 100, 1);
  EXPECT_EQ(b.pixel(3, 15), color32(0, 200, 0));
  EXPECT_EQ(b.pixel(29, 15), color32(0, 200, 0));
  // Zero opacity changes nothing.
  Bitmap32 c(10, 10, clWhite32);
  style.opacity = 0;
  applyInnerShadow(c, style);
  EXPECT_EQ(c.pixel(0, 5), clWhite32);
}

}  // namespace
}  // namespace zt::raster
