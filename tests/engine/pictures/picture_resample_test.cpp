// The fast linear resample of decoded pictures.

#include "engine/pictures/picture_resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/raster/color.h"

namespace zt::engine {
namespace {

using raster::Bitmap32;
using raster::Color32;

int grey(Color32 c) { return raster::redOf(c); }

TEST(ResampleFastLinear, EnlargingInterpolatesBetweenPixelCentres) {
  Bitmap32 source(2, 1);
  source.pixel(0, 0) = 0xFF000000u;
  source.pixel(1, 0) = 0xFFFFFFFFu;
  const Bitmap32 out = ResampleFastLinear(source, 4, 1);
  ASSERT_EQ(out.width(), 4);
  const int expected[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) {
    EXPECT_NEAR(grey(out.pixel(x, 0)), expected[x], 1) << x;
    EXPECT_EQ(raster::alphaOf(out.pixel(x, 0)), 0xFF);
  }
}

TEST(ResampleFastLinear, ReducingAveragesWhatItCovers) {
  // Columns alternate black and white: a plain bilinear pick of every fourth
  // column would see only one of them.
  Bitmap32 stripes(16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) stripes.pixel(x, y) = x % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  const Bitmap32 out = ResampleFastLinear(stripes, 4, 1);
  ASSERT_EQ(out.width(), 4);
  ASSERT_EQ(out.height(), 1);
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(grey(out.pixel(x, 0)), 128, 2) << x;
}

TEST(ResampleFastLinear, TransparentPixelsLendNoColour) {
  Bitmap32 source(2, 2, 0x00FF0000u);  // transparent red
  source.pixel(0, 0) = 0xFF00FF00u;    // one opaque green pixel
  const Bitmap32 half = ResampleFastLinear(source, 1, 1);
  ASSERT_EQ(half.width(), 1);
  const Color32 c = half.pixel(0, 0);
  EXPECT_EQ(raster::redOf(c), 0);
  EXPECT_EQ(raster::greenOf(c), 0xFF);
  EXPECT_NEAR(raster::alphaOf(c), 64, 1);
  const Bitmap32 wide = ResampleFastLinear(source, 3, 3);
  EXPECT_EQ(raster::redOf(wide.pixel(1, 1)), 0);
  EXPECT_EQ(raster::greenOf(wide.pixel(1, 1)), 0xFF);
}

TEST(ResampleFastLinear, SizesAndEdges) {
  Bitmap32 source(5, 3, 0xFF336699u);
  const Bitmap32 same = ResampleFastLinear(source, 5, 3);
  EXPECT_EQ(same.pixel(4, 2), 0xFF336699u);
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 7}, std::pair{11, 1}, std::pair{1024, 3}}) {
    const Bitmap32 out = ResampleFastLinear(source, w, h);
    ASSERT_EQ(out.width(), w);
    ASSERT_EQ(out.height(), h);
    EXPECT_EQ(out.pixel(w - 1, h - 1), 0xFF336699u);  // a flat picture stays flat to the last pixel
    EXPECT_EQ(out.pixel(0, 0), 0xFF336699u);
  }
  EXPECT_TRUE(ResampleFastLinear(Bitmap32(), 4, 4).empty());
  EXPECT_TRUE(ResampleFastLinear(source, 0, 4).empty());
}

TEST(ResampleFastLinear, RowByRowGivesTheSamePictureTopRowFirst) {
  Bitmap32 source(37, 23);
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) source.pixel(x, y) = raster::color32(std::uint8_t(x * 7), std::uint8_t(y * 11), 90, std::uint8_t(x % 3 == 0 ? 128 : 255));
  }
  // Enlarging, reducing (with halving), one axis each way, and the same size.
  for (const auto& size : {std::pair{50, 40}, std::pair{8, 5}, std::pair{37, 9}, std::pair{37, 23}}) {
    const int w = size.first;
    const int h = size.second;
    const Bitmap32 whole = ResampleFastLinear(source, w, h);
    std::vector<int> order;
    bool same = true;
    ResampleFastLinearRows(source, w, h, [&](int y, const Color32* row) {
      order.push_back(y);
      same = same && std::equal(row, row + w, whole.scanLine(y));
    });
    EXPECT_TRUE(same) << w << " x " << h;
    ASSERT_EQ(order.size(), std::size_t(h)) << w << " x " << h;
    for (int y = 0; y < h; ++y) EXPECT_EQ(order[std::size_t(y)], y);
  }
}

// Rows that are wholly opaque are blended in two passes (across, then
// down); a row with a pixel that is not is blended pixel by pixel. Away
// from that pixel both must give the very same colours.
TEST(ResampleFastLinear, OpaqueRowsBlendAsSinglePixelsDo) {
  Bitmap32 opaque(37, 23), marked(37, 23);
  std::uint32_t noise = 12345;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      noise = noise * 1103515245u + 12345u;
      opaque.pixel(x, y) = 0xFF000000u | (noise >> 8);
      marked.pixel(x, y) = opaque.pixel(x, y);
    }
    marked.pixel(0, y) = raster::withAlpha(opaque.pixel(0, y), 254);  // every row has one
  }
  for (const auto& [w, h] : {std::pair{50, 40}, std::pair{20, 15}, std::pair{37, 9}, std::pair{29, 23},
                             std::pair{73, 45}}) {
    const Bitmap32 fast = ResampleFastLinear(opaque, w, h);
    const Bitmap32 single = ResampleFastLinear(marked, w, h);
    ASSERT_EQ(fast.width(), w);
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = w / 4; x < w; ++x) differing += fast.pixel(x, y) != single.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << w << " x " << h;
  }
}

}  // namespace
}  // namespace zt::engine
