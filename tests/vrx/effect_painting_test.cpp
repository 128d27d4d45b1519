#include "vrx/effect_painting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/raster/color.h"

namespace zt::vrx {
namespace {

using raster::alphaOf;
using raster::Bitmap32;
using raster::color32;
using raster::Color32;

// Pixel (x, y) of a test picture: a colour of its own for every pixel.
Color32 patternAt(int x, int y, std::uint8_t alpha = 255) {
  return color32(std::uint8_t(10 + x), std::uint8_t(100 + y), std::uint8_t(x * 7 + y), alpha);
}

Bitmap32 patterned(int w, int h, const TRect& area, std::uint8_t alpha = 255) {
  Bitmap32 b(w, h);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) b.pixel(x, y) = patternAt(x, y, alpha);
  return b;
}

TEST(VrxEffectPainting, RectanglesRoundToTheClosestOrInward) {
  EXPECT_EQ(VrxRoundRect({1.5f, 2.5f, 3.49f, 4.51f}), (TRect{2, 2, 3, 5}));
  EXPECT_EQ(VrxRoundRectInside({1.2f, 2.0f, 3.8f, 4.0f}), (TRect{2, 2, 3, 4}));
  EXPECT_EQ(VrxRoundRectInside({-1.5f, -1.5f, -0.5f, -0.5f}), (TRect{-1, -1, -1, -1}));
  // Far beyond any bitmap, and not a number: no overflow.
  const TRect far = VrxRoundRect({-1e30f, 0.0f, 1e30f, std::nanf("")});
  EXPECT_LT(far.left, -1000000);
  EXPECT_GT(far.right, 1000000);
  EXPECT_EQ(far.bottom, 0);
}

TEST(VrxEffectPainting, ReflectRowsMirrorsTheBottomRowsWithAFadingAlpha) {
  struct Case {
    float depth, offset;
    // target row -> (source row, alpha taken off)
    std::vector<std::pair<int, std::pair<int, int>>> rows;
  };
  // Object rows 2..7 (T = 2, B = 8) in a 20 x 20 bitmap, columns 3..9.
  const Case cases[] = {
      // Depth 2, offset 1: row 7 into row 8 unchanged, row 6 into row 9 with
      // Round(1.5 * 1/2 * 255) = 191 taken off.
      {2, 1, {{8, {7, 0}}, {9, {6, 191}}}},
      // Offset 0: the first mirrored row is the object's own bottom row.
      {3, 0, {{7, {7, 0}}, {8, {6, 128}}, {9, {5, 255}}}},
      // Depth 4, offset 2.4 (rounds to 2): g = Round(1.5 k / 4 * 255): 0, 96, 191, 255.
      {4, 2.4f, {{9, {7, 0}}, {10, {6, 96}}, {11, {5, 191}}, {12, {4, 255}}}},
      // More rows than the object has: only its six rows.
      {10, 0, {{7, {7, 0}}, {12, {2, 255}}}},
  };
  for (const Case& c : cases) {
    const TRect object{3, 2, 10, 8};
    Bitmap32 b = patterned(20, 20, object, 250);
    const Bitmap32 before(b);
    VrxReflectRows(b, object, 0, 1.5f, c.depth, c.offset);
    for (const auto& [target, source] : c.rows) {
      const int want = std::max(250 - source.second, 0);
      for (int x = 3; x < 10; ++x) {
        const Color32 expected = raster::withAlpha(before.pixel(x, source.first), std::uint8_t(want));
        ASSERT_EQ(b.pixel(x, target), expected) << "depth " << c.depth << " row " << target << " x " << x;
      }
      // Columns beside the object are not touched.
      EXPECT_EQ(b.pixel(2, target), before.pixel(2, target));
      EXPECT_EQ(b.pixel(10, target), before.pixel(10, target));
    }
  }
  // With depth 10 on a six-row object, row 13 stays empty.
  Bitmap32 b = patterned(20, 20, {3, 2, 10, 8});
  VrxReflectRows(b, {3, 2, 10, 8}, 0, 1.5f, 10, 0);
  EXPECT_EQ(b.pixel(5, 13), raster::clTransparent32);
}

TEST(VrxEffectPainting, ReflectRowsWritesOnlyInsideTheBitmap) {
  // Columns from -5 to 15 of a 10-wide bitmap, and target rows past its
  // bottom: the part inside is mirrored, nothing else is written.
  Bitmap32 b = patterned(10, 6, {0, 0, 10, 4});
  const Bitmap32 before(b);
  VrxReflectRows(b, {-5, 0, 15, 4}, 0, 0, 4, 0);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(b.pixel(x, 3), before.pixel(x, 3));
    EXPECT_EQ(b.pixel(x, 4), before.pixel(x, 2));
    EXPECT_EQ(b.pixel(x, 5), before.pixel(x, 1));
  }
  // Source rows above the bitmap and an object entirely outside it.
  Bitmap32 c = patterned(10, 6, {0, 0, 10, 6});
  const Bitmap32 same(c);
  VrxReflectRows(c, {0, -20, 10, -10}, 0, 1.5f, 10, 12);
  VrxReflectRows(c, {20, 0, 30, 6}, 0, 1.5f, 3, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(c.pixel(x, y), same.pixel(x, y));
}

TEST(VrxEffectPainting, BleedFillsTheOuterPartFromTheInnerEdges) {
  const TRect inner{2, 1, 5, 3};
  Bitmap32 b = patterned(7, 5, inner);
  VrxBleedEdges(b, b.boundsRect(), inner);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int ex = std::clamp(x, inner.left, inner.right - 1);
      const int ey = std::clamp(y, inner.top, inner.bottom - 1);
      ASSERT_EQ(b.pixel(x, y), patternAt(ex, ey)) << x << "," << y;
    }
  }

  // An inner rectangle that reaches the left and top edges: nothing is
  // filled there, and a bleed over the whole bitmap changes nothing.
  Bitmap32 c = patterned(6, 6, {0, 0, 4, 4});
  VrxBleedEdges(c, c.boundsRect(), {0, 0, 4, 4});
  EXPECT_EQ(c.pixel(5, 5), patternAt(3, 3));
  EXPECT_EQ(c.pixel(0, 5), patternAt(0, 3));
  Bitmap32 d = patterned(6, 6, {0, 0, 6, 6});
  const Bitmap32 same(d);
  VrxBleedEdges(d, d.boundsRect(), d.boundsRect());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(d.pixel(x, y), same.pixel(x, y));
}

TEST(VrxEffectPainting, BleedRectanglesOutsideTheBitmapAreCut) {
  // Outer far beyond the bitmap and an inner rectangle hanging over its
  // right edge: the bitmap fills from the inner part it holds.
  Bitmap32 b = patterned(8, 8, {4, 2, 8, 6});
  VrxBleedEdges(b, {-100, -100, 100, 100}, {4, 2, 12, 6});
  EXPECT_EQ(b.pixel(0, 0), patternAt(4, 2));
  EXPECT_EQ(b.pixel(7, 7), patternAt(7, 5));
  EXPECT_EQ(b.pixel(0, 4), patternAt(4, 4));
  // An inner rectangle wholly outside: nothing to take from.
  Bitmap32 c(4, 4);
  VrxBleedEdges(c, c.boundsRect(), {10, 10, 12, 12});
  EXPECT_EQ(c.pixel(0, 0), raster::clTransparent32);
}

TEST(VrxEffectPainting, FrameBandsAreOpaqueAtTransparencyZeroAndBlendOtherwise) {
  const Color32 halfRed = color32(255, 0, 0, 128);
  Bitmap32 b(60, 40);
  b.pixel(30, 20) = color32(0, 255, 0);
  VrxFillFrameBands(b, {10, 10, 50, 30}, {2, 2, 2, 2}, 0, halfRed);
  const Color32 red = color32(255, 0, 0);
  struct Probe {
    int x, y;
    Color32 want;
  };
  const Probe probes[] = {
      {8, 8, red},    {9, 9, red},   {51, 31, red},  {30, 8, red},  {30, 31, red}, {8, 20, red},
      {51, 20, red},  {7, 7, 0},     {52, 20, 0},    {30, 32, 0},   {10, 10, 0},   {49, 29, 0},
      {30, 20, color32(0, 255, 0)},
  };
  for (const Probe& p : probes) EXPECT_EQ(b.pixel(p.x, p.y), p.want) << p.x << "," << p.y;

  // Transparency 128 puts red at alpha 127 over what is there.
  Bitmap32 c(10, 10);
  c.pixel(1, 5) = color32(0, 0, 255);
  VrxFillFrameBands(c, {2, 2, 8, 8}, {1, 1, 1, 1}, 128, red);
  EXPECT_EQ(c.pixel(1, 1), color32(255, 0, 0, 127));
  EXPECT_EQ(alphaOf(c.pixel(1, 5)), 255);
  EXPECT_NEAR(raster::redOf(c.pixel(1, 5)), 127, 1);
  EXPECT_NEAR(raster::blueOf(c.pixel(1, 5)), 128, 1);

  // Bands past the bitmap's edges are cut off.
  Bitmap32 d(4, 4);
  VrxFillFrameBands(d, {1, 1, 3, 3}, {5, 5, 5, 5}, 0, red);
  EXPECT_EQ(d.pixel(0, 0), red);
  EXPECT_EQ(d.pixel(1, 1), raster::clTransparent32);
}

TEST(VrxEffectPainting, ShrinkIntoFramePutsThePictureInsideABorder) {
  // 100 x 50: widths of 0.1 of the smaller side are 5 pixels.
  Bitmap32 b(100, 50, color32(0, 255, 0));
  VrxShrinkIntoFrame(b, {0.1f, 0.1f, 0.1f, 0.1f}, color32(0, 0, 255, 10), 0);
  EXPECT_EQ(b.width(), 100);
  EXPECT_EQ(b.pixel(0, 0), color32(0, 0, 255));
  EXPECT_EQ(b.pixel(4, 25), color32(0, 0, 255));
  EXPECT_EQ(b.pixel(5, 5), color32(0, 255, 0));
  EXPECT_EQ(b.pixel(94, 44), color32(0, 255, 0));
  EXPECT_EQ(b.pixel(95, 25), color32(0, 0, 255));
  EXPECT_EQ(b.pixel(50, 45), color32(0, 0, 255));
  Bitmap32 empty;
  VrxShrinkIntoFrame(empty, {0.1f, 0.1f, 0.1f, 0.1f}, 0, 0);
  EXPECT_TRUE(empty.empty());
}

TEST(VrxEffectPainting, SoftShadowFallsByItsOffsetAndLeavesNoPixelFullyTransparent) {
  const Color32 white = color32(255, 255, 255);
  auto square = [&] {
    Bitmap32 b(60, 60);
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) b.pixel(x, y) = white;
    return b;
  };
  Bitmap32 b = square();
  VrxApplySoftShadow(b, color32(255, 0, 0, 7), {8, 8}, 2, 0, false);
  EXPECT_EQ(b.width(), 60);
  // The picture stays; under the offset square lies an opaque red shadow
  // (the colour's own alpha is dropped); far away only the alpha of 1.
  EXPECT_EQ(b.pixel(20, 20), white);
  EXPECT_EQ(b.pixel(34, 34), color32(255, 0, 0));
  EXPECT_EQ(b.pixel(55, 5), raster::withAlpha(0, 1));
  EXPECT_EQ(b.pixel(2, 2), raster::withAlpha(0, 1));
  // The edge is soft: just outside the shadow's edge a part of the alpha.
  EXPECT_GT(alphaOf(b.pixel(38, 30)), 20);
  EXPECT_LT(alphaOf(b.pixel(38, 30)), 235);

  // Transparent 0.5 halves the shadow.
  Bitmap32 c = square();
  VrxApplySoftShadow(c, color32(255, 0, 0), {8, 8}, 2, 0.5f, false);
  EXPECT_NEAR(alphaOf(c.pixel(34, 34)), 128, 2);

  // Relative sizes: offset and radius are fractions of the smaller side,
  // and the bitmap grows to hold the shadow.
  Bitmap32 d = square();
  VrxApplySoftShadow(d, color32(255, 0, 0), {0.1f, 0.1f}, 0.05f, 0, true);
  EXPECT_GT(d.width(), 60);
  EXPECT_GT(d.height(), 60);
}

TEST(VrxEffectPainting, InnerShadowShadesThePictureFromItsEdges) {
  Bitmap32 b(40, 40, color32(255, 255, 255));
  VrxApplyInnerShadow(b, color32(0, 0, 0), {4, 4}, false, 2);
  // Alpha stays opaque; the top-left edge, where the surface's shadow falls
  // in, is dark, the middle and the far edge stay white.
  EXPECT_EQ(alphaOf(b.pixel(1, 20)), 255);
  EXPECT_LT(raster::redOf(b.pixel(1, 20)), 40);
  EXPECT_EQ(b.pixel(20, 20), color32(255, 255, 255));
  EXPECT_GT(raster::redOf(b.pixel(38, 20)), 215);
  // Fully transparent pixels get only the alpha of 1.
  Bitmap32 c(10, 10);
  VrxApplyInnerShadow(c, color32(0, 0, 0), {1, 1}, false, 1);
  EXPECT_EQ(c.pixel(5, 5), raster::withAlpha(0, 1));
}

TEST(VrxEffectPainting, ReflectBitmapSqueezesPictureAndReflectionIntoTheBitmap) {
  const Color32 red = color32(255, 0, 0);
  Bitmap32 b(10, 20, red);
  VrxReflectBitmap(b, 0, 1.5f, 0.5f, 0.0f);
  ASSERT_EQ(b.width(), 10);
  ASSERT_EQ(b.height(), 20);
  // 20 rows of picture and 10 of reflection in 20 rows: the top two thirds
  // are the picture, below it the reflection fades out.
  EXPECT_EQ(b.pixel(5, 0), red);
  EXPECT_EQ(b.pixel(5, 12), red);
  EXPECT_EQ(raster::withAlpha(b.pixel(5, 13), 255), red);
  EXPECT_GT(alphaOf(b.pixel(5, 13)), 150);
  EXPECT_LT(alphaOf(b.pixel(5, 13)), 255);
  EXPECT_LT(alphaOf(b.pixel(5, 19)), 60);
  for (int y = 13; y < 19; ++y) EXPECT_GE(alphaOf(b.pixel(5, y)), alphaOf(b.pixel(5, y + 1))) << y;
}

}  // namespace
}  // namespace zt::vrx
