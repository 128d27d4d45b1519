#include "vrx/filter_painting.h"

#include <gtest/gtest.h>

#include "platform/raster/color.h"

namespace zt::vrx {
namespace {

using raster::alphaOf;
using raster::Bitmap32;
using raster::color32;

TEST(VrxFilterPainting, MaskValuesWeighTheChannels) {
  struct Case {
    raster::Color32 pixel;
    int value;
  };
  const Case cases[] = {
      {color32(255, 255, 255), 255}, {color32(0, 0, 0), 0},      {color32(255, 0, 0), 60},
      {color32(0, 255, 0), 173},     {color32(0, 0, 255), 20},   {color32(128, 128, 128), 128},
      {color32(100, 50, 200, 0), 74},
  };
  for (const Case& c : cases) EXPECT_EQ(VrxMaskValue(c.pixel), c.value) << std::hex << c.pixel;
}

TEST(VrxFilterPainting, TheMaskLimitsTheAlphaAndLeavesTheColours) {
  // Mask: white left half, black right half, a grey column in between.
  Bitmap32 mask(4, 2);
  for (int y = 0; y < 2; ++y) {
    mask.pixel(0, y) = color32(255, 255, 255);
    mask.pixel(1, y) = color32(255, 255, 255);
    mask.pixel(2, y) = color32(128, 128, 128);
    mask.pixel(3, y) = color32(0, 0, 0);
  }
  struct Case {
    bool intersect, inverse;
    int alpha[4];  // of a pixel whose alpha was 200
  };
  const Case cases[] = {
      {true, false, {200, 200, 128, 0}},
      {true, true, {0, 0, 127, 200}},
      {false, false, {255, 255, 128, 0}},
      {false, true, {0, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    Bitmap32 dst(4, 2, color32(10, 20, 30, 200));
    VrxApplyAlphaMask(dst, mask, c.intersect, c.inverse);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(alphaOf(dst.pixel(x, 1)), c.alpha[x]) << c.intersect << c.inverse << " x " << x;
      EXPECT_EQ(raster::withAlpha(dst.pixel(x, 1), 0), color32(10, 20, 30, 0));
    }
  }
}

TEST(VrxFilterPainting, TheMaskCoversTheClipRectangleOfTheTarget) {
  // A black 2 x 2 mask over the clip rectangle (3, 2)-(6, 6) of a 8 x 8
  // target: only (3, 2)-(5, 4) turns transparent.
  Bitmap32 mask(2, 2, color32(0, 0, 0));
  Bitmap32 dst(8, 8, color32(1, 1, 1));
  dst.setClipRect({3, 2, 6, 6});
  VrxApplyAlphaMask(dst, mask, true, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool masked = x >= 3 && x < 5 && y >= 2 && y < 4;
      ASSERT_EQ(alphaOf(dst.pixel(x, y)), masked ? 0 : 255) << x << "," << y;
    }
  // A mask larger than the clip rectangle is cut to it; an empty mask does
  // nothing.
  Bitmap32 big(20, 20, color32(0, 0, 0));
  Bitmap32 dst2(8, 8, color32(1, 1, 1));
  dst2.setClipRect({6, 6, 8, 8});
  VrxApplyAlphaMask(dst2, big, true, false);
  EXPECT_EQ(alphaOf(dst2.pixel(7, 7)), 0);
  EXPECT_EQ(alphaOf(dst2.pixel(5, 7)), 255);
  VrxApplyAlphaMask(dst2, Bitmap32(), true, false);
  EXPECT_EQ(alphaOf(dst2.pixel(5, 7)), 255);
}

}  // namespace
}  // namespace zt::vrx
