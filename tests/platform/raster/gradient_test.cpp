// The gradient patterns and their colour ramp.

#include "platform/raster/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zt::raster {
namespace {

// A ramp whose entry i has blue i and green 255 - i, so a pixel names its
// ramp index.
GradientRamp indexRamp() {
  GradientRamp r;
  for (int i = 0; i < 256; ++i) r[std::size_t(i)] = color32(0x55, std::uint8_t(255 - i), std::uint8_t(i));
  return r;
}

int indexOf(Color32 c) {
  EXPECT_EQ(redOf(c), 0x55);
  EXPECT_EQ(int(greenOf(c)), 255 - int(blueOf(c)));
  return blueOf(c);
}

int mirror(int v) { return v <= 180 ? 180 - v : v - 181; }
int root(int dx, int dy) { return int(std::lround(std::sqrt(double(dx * dx + dy * dy)))); }

struct StyleCase {
  GradientStyle style;
  const char* name;
  int width, height;
  // The index the rule gives, written out here apart from the code.
  std::function<int(int, int)> rule;
  // Probe points with the index they must show.
  std::vector<std::array<int, 3>> probes;
};

std::vector<StyleCase> styleCases() {
  using S = GradientStyle;
  return {
      {S::RadialC, "RadialC", 362, 362, [](int x, int y) { return root(mirror(x), mirror(y)); },
       {{180, 180, 0}, {181, 181, 0}, {180, 181, 0}, {0, 0, 255}, {361, 361, 255}, {0, 361, 255}, {361, 180, 180}}},
      {S::RadialT, "RadialT", 362, 181, [](int x, int y) { return root(mirror(x), y); },
       {{180, 0, 0}, {181, 0, 0}, {0, 180, 255}, {180, 100, 100}}},
      {S::RadialB, "RadialB", 362, 181, [](int x, int y) { return root(mirror(x), 180 - y); },
       {{180, 180, 0}, {0, 0, 255}}},
      {S::RadialL, "RadialL", 181, 362, [](int x, int y) { return root(x, mirror(y)); },
       {{0, 180, 0}, {0, 181, 0}, {180, 0, 255}}},
      {S::RadialR, "RadialR", 181, 362, [](int x, int y) { return root(180 - x, mirror(y)); },
       {{180, 181, 0}, {0, 361, 255}}},
      {S::RadialTL, "RadialTL", 181, 181, [](int x, int y) { return root(x, y); }, {{0, 0, 0}, {180, 180, 255}, {3, 4, 5}}},
      {S::RadialTR, "RadialTR", 181, 181, [](int x, int y) { return root(180 - x, y); }, {{180, 0, 0}, {0, 180, 255}}},
      {S::RadialBL, "RadialBL", 181, 181, [](int x, int y) { return root(x, 180 - y); }, {{0, 180, 0}, {180, 0, 255}}},
      {S::RadialBR, "RadialBR", 181, 181, [](int x, int y) { return root(180 - x, 180 - y); },
       {{180, 180, 0}, {0, 0, 255}}},
      {S::LinearH, "LinearH", 256, 1, [](int x, int) { return x; }, {{0, 0, 0}, {255, 0, 255}}},
      {S::LinearV, "LinearV", 1, 256, [](int, int y) { return y; }, {{0, 0, 0}, {0, 255, 255}}},
      {S::ReflectedH, "ReflectedH", 1, 512, [](int, int y) { return y <= 255 ? 255 - y : y - 256; },
       {{0, 0, 255}, {0, 255, 0}, {0, 256, 0}, {0, 511, 255}}},
      {S::ReflectedV, "ReflectedV", 512, 1, [](int x, int) { return x <= 255 ? 255 - x : x - 256; },
       {{0, 0, 255}, {255, 0, 0}, {256, 0, 0}, {511, 0, 255}}},
      {S::DiagonalLF, "DiagonalLF", 128, 129, [](int x, int y) { return x + y; }, {{0, 0, 0}, {127, 128, 255}}},
      {S::DiagonalLB, "DiagonalLB", 128, 129, [](int x, int y) { return y - x + 127; },
       {{127, 0, 0}, {0, 128, 255}}},
      {S::DiagonalRF, "DiagonalRF", 256, 256,
       [](int x, int y) { return x + y < 255 ? 255 - (x + y) : x + y - 255; },
       {{0, 0, 255}, {255, 0, 0}, {255, 255, 255}}},
      {S::DiagonalRB, "DiagonalRB", 256, 256, [](int x, int y) { return y < x ? x - y : y - x; },
       {{0, 0, 0}, {255, 0, 255}, {0, 255, 255}, {100, 100, 0}}},
      {S::ArrowL, "ArrowL", 129, 256, [](int x, int y) { return y <= 127 ? 255 - x - y : y - x; },
       {{0, 0, 255}, {128, 127, 0}, {0, 255, 255}, {128, 128, 0}}},
      {S::ArrowR, "ArrowR", 129, 256, [](int x, int y) { return y <= 127 ? x - y + 127 : x + y - 128; },
       {{128, 0, 255}, {0, 127, 0}, {128, 255, 255}}},
      {S::ArrowU, "ArrowU", 256, 129, [](int x, int y) { return x <= 127 ? 255 - x - y : x - y; },
       {{0, 0, 255}, {127, 128, 0}, {255, 0, 255}}},
      {S::ArrowD, "ArrowD", 256, 129, [](int x, int y) { return x <= 127 ? y - x + 127 : x + y - 128; },
       {{0, 128, 255}, {127, 0, 0}, {255, 128, 255}}},
      {S::Diamond, "Diamond", 256, 256,
       [](int x, int y) {
         if (y <= 127) return x <= 127 ? 255 - x - y : x - y;
         return x <= 127 ? y - x : x + y - 255;
       },
       {{0, 0, 255}, {127, 127, 1}, {128, 128, 1}, {255, 255, 255}, {255, 0, 255}, {0, 255, 255}}},
      {S::Butterfly, "Butterfly", 256, 256,
       [](int x, int y) {
         if (y <= 127) return x <= 127 ? x - y + 128 : 383 - x - y;
         return x <= 127 ? x + y - 128 : y - x + 128;
       },
       {{127, 0, 255}, {128, 0, 255}, {0, 127, 1}, {255, 255, 128}}},
  };
}

TEST(GradientPatternTest, EveryStyleSizesWritesAndIndexesByItsRule) {
  const std::vector<StyleCase> cases = styleCases();
  ASSERT_EQ(int(cases.size()), kGradientStyleCount);
  const GradientRamp ramp = indexRamp();
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gradientPatternSize(c.style).width, c.width);
    EXPECT_EQ(gradientPatternSize(c.style).height, c.height);
    // A bitmap of another size full of a colour no ramp entry has: every
    // pixel must be written over.
    Bitmap32 pattern(3, 3, 0x12345678u);
    drawGradientPattern(pattern, c.style, ramp);
    ASSERT_EQ(pattern.width(), c.width);
    ASSERT_EQ(pattern.height(), c.height);
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int want = c.rule(x, y);
        ASSERT_GE(want, 0) << x << "," << y;
        ASSERT_LE(want, 255) << x << "," << y;
        if (pattern.pixel(x, y) != ramp[std::size_t(want)]) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    for (const auto& [x, y, index] : c.probes) EXPECT_EQ(indexOf(pattern.pixel(x, y)), index) << x << "," << y;
  }
}

TEST(GradientPatternTest, StyleNumbersAreTheOrdinals) {
  GradientStyle s{};
  EXPECT_TRUE(gradientStyleFromNumber(0, s));
  EXPECT_EQ(s, GradientStyle::RadialC);
  EXPECT_TRUE(gradientStyleFromNumber(22, s));
  EXPECT_EQ(s, GradientStyle::Butterfly);
  EXPECT_FALSE(gradientStyleFromNumber(23, s));
  EXPECT_FALSE(gradientStyleFromNumber(-1, s));
  EXPECT_EQ(s, GradientStyle::Butterfly);
}

TEST(GradientRampTest, DefaultRunsFromTheFirstColourToTheSecond) {
  const GradientRamp r = makeGradientRamp({});
  EXPECT_EQ(r[0], 0xFFFFFAAAu);
  EXPECT_EQ(r[255], 0xFFAAFAFFu);
  // Red 255 -> 170 by (i x -85) div 255, truncated toward zero.
  EXPECT_EQ(redOf(r[128]), 255 - (128 * 85) / 255);
  EXPECT_EQ(blueOf(r[128]), 0xAA + (128 * 85) / 255);
  for (Color32 c : r) EXPECT_EQ(alphaOf(c), 255);
}

TEST(GradientRampTest, ShiftPullsOneColourToTheOther) {
  const GradientRamp toEnd = makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, 100, 0, false});
  const GradientRamp toStart = makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, -100, 0, false});
  const GradientRamp clamped = makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, 150, 0, false});
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(toEnd[std::size_t(i)], 0xFFFFFFFFu);
    EXPECT_EQ(toStart[std::size_t(i)], 0xFF000000u);
  }
  EXPECT_EQ(clamped, toEnd);
  // Half way: the start colour moves by MulDiv(255, 50, 100) = 128.
  EXPECT_EQ(redOf(makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, 50, 0, false})[0]), 128);
}

TEST(GradientRampTest, RotationTurnsTheRampAtItsPoint) {
  // M = MulDiv(255, 50, 100) = 128 (127.5 away from zero), K = 127.
  const GradientRamp r = makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, 0, 50, false});
  EXPECT_EQ(r[0], 0xFF000000u);
  EXPECT_EQ(r[127], 0xFFFFFFFFu);
  EXPECT_EQ(redOf(r[126]), (126 * 255) / 127);
  EXPECT_EQ(r[255], 0xFF000000u);
  // Negative: end colour at 0, start colour at P = 128, end again at 255.
  const GradientRamp n = makeGradientRamp({0xFF000000u, 0xFFFFFFFFu, 0, -50, false});
  EXPECT_EQ(n[0], 0xFFFFFFFFu);
  EXPECT_EQ(n[128], 0xFF000000u);
  EXPECT_EQ(n[255], 0xFFFFFFFFu);
  // Reverse with rotation 100 is the plain ramp from Color1 to Color2.
  const GradientRamp plain = makeGradientRamp({0xFF102030u, 0xFFF0E0D0u, 0, 0, false});
  const GradientRamp turned = makeGradientRamp({0xFF102030u, 0xFFF0E0D0u, 0, 100, true});
  EXPECT_EQ(turned[0], plain[0]);
  EXPECT_EQ(turned[255], plain[255]);
  // -100 runs the same way; entries between may differ by one unit.
  const GradientRamp back = makeGradientRamp({0xFF102030u, 0xFFF0E0D0u, 0, -100, true});
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(int(redOf(back[std::size_t(i)])), int(redOf(turned[std::size_t(i)])), 1) << i;
  }
}

TEST(GradientRampTest, InputAlphaIsIgnored) {
  const GradientRamp r = makeGradientRamp({0x10FF0000u, 0x000000FFu, 0, 0, false});
  EXPECT_EQ(r[0], 0xFFFF0000u);
  EXPECT_EQ(r[255], 0xFF0000FFu);
}

TEST(GradientRampTest, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(mulDivRound(255, 50, 100), 128);
  EXPECT_EQ(mulDivRound(-255, 50, 100), -128);
  EXPECT_EQ(mulDivRound(255, -50, 100), -128);
  EXPECT_EQ(mulDivRound(10, 1, 3), 3);
}

TEST(GradientFillTest, StretchesTheWholePatternNearestNeighbour) {
  const GradientRamp ramp = indexRamp();
  Bitmap32 scratch, dest(300, 20);
  fillGradient(dest, GradientStyle::RadialC, ramp, scratch);
  EXPECT_EQ(dest.width(), 300);
  EXPECT_EQ(dest.height(), 20);
  // Pixel centres sample the pattern: column (2x + 1) 362 / 600, row
  // (2y + 1) 362 / 40, so the corner shows pattern pixel (0, 9) and the
  // middle one next to the centre.
  EXPECT_EQ(indexOf(dest.pixel(0, 0)), gradientIndex(GradientStyle::RadialC, 0, 9));
  EXPECT_EQ(indexOf(dest.pixel(299, 19)), gradientIndex(GradientStyle::RadialC, 361, 352));
  EXPECT_EQ(indexOf(dest.pixel(150, 10)), gradientIndex(GradientStyle::RadialC, 181, 190));
  EXPECT_LE(indexOf(dest.pixel(150, 10)), 10);
  // A vertical linear gradient: one colour per row, rising downwards.
  Bitmap32 tall(7, 512);
  fillGradient(tall, GradientStyle::LinearV, ramp, scratch);
  for (int y = 0; y < 512; ++y) {
    EXPECT_EQ(indexOf(tall.pixel(0, y)), y / 2);
    EXPECT_EQ(tall.pixel(6, y), tall.pixel(0, y));
  }
}

}  // namespace
}  // namespace zt::raster
