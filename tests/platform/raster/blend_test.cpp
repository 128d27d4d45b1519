#include "platform/raster/blend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace zt::raster {
namespace {

struct CombineCase {
  Color32 f, b;
  CombineMode mode;
  std::uint8_t master;
  Color32 expected;
};

// Expected pixels from the formulas written out in real numbers and rounded:
//  Blend: colour = F*fa + B*(1 - fa), alpha = B's;
//  Merge: alpha = fa + ba*(1 - fa), colour = (F*fa + B*ba*(1 - fa)) / alpha;
// with fa = F's alpha * master / 255.
const CombineCase kCases[] = {
    // Nothing to draw leaves the destination.
    {0x00FF0000, 0xFF123456, CombineMode::Blend, 255, 0xFF123456},
    {0x00FF0000, 0x80123456, CombineMode::Merge, 255, 0x80123456},
    {0xFFFF0000, 0xFF123456, CombineMode::Blend, 0, 0xFF123456},
    {0xFFFF0000, 0xFF123456, CombineMode::Merge, 0, 0xFF123456},
    // Opaque source: Blend keeps the destination's alpha, Merge gives the source.
    {0xFFFF0000, 0x40123456, CombineMode::Blend, 255, 0x40FF0000},
    {0xFFFF0000, 0x40123456, CombineMode::Merge, 255, 0xFFFF0000},
    // In between.
    {0x80FF0000, 0x800000FF, CombineMode::Blend, 255, 0x8080007F},
    {0x80FF0000, 0x800000FF, CombineMode::Merge, 255, 0xC0AA0055},
    {0x40C86432, 0xFF0A141E, CombineMode::Blend, 255, 0xFF3A2823},
    {0x40C86432, 0xFF0A141E, CombineMode::Merge, 255, 0xFF3A2823},
    {0xC0FFFFFF, 0x20000000, CombineMode::Blend, 255, 0x20C0C0C0},
    {0xC0FFFFFF, 0x20000000, CombineMode::Merge, 255, 0xC8F5F5F5},
    {0x01FFFFFF, 0xFF000000, CombineMode::Merge, 255, 0xFF010101},
    // Merge onto a fully transparent destination gives the source as it is.
    {0x80FF0000, 0x0000FF00, CombineMode::Merge, 255, 0x80FF0000},
    {0x80FF0000, 0x0000FF00, CombineMode::Blend, 255, 0x00807F00},
    // The master alpha scales the source's alpha first.
    {0xFFFF0000, 0xFF0000FF, CombineMode::Blend, 128, 0xFF80007F},
    {0xFFFF0000, 0x800000FF, CombineMode::Merge, 128, 0xC0AA0055},
    {0x80FF0000, 0x0000FF00, CombineMode::Merge, 128, 0x40FF0000},
};

TEST(Blend, CombineColorMatchesTheFormulas) {
  for (const CombineCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "f=" << c.f << " b=" << c.b << " mode=" << int(c.mode)
                                    << " master=" << std::dec << int(c.master));
    EXPECT_EQ(combineColor(c.f, c.b, c.mode, c.master), c.expected);
  }
}

TEST(Blend, MixIsRoundedOnceForEveryAlpha) {
  // Blending a colour over itself must give it back, and every channel must
  // be the exactly rounded mix.
  for (std::uint32_t fa = 1; fa < 255; fa += 7) {
    for (std::uint32_t fc = 0; fc < 256; fc += 51) {
      for (std::uint32_t bc = 3; bc < 256; bc += 28) {
        const Color32 f = color32(std::uint8_t(fc), 0, 0, std::uint8_t(fa));
        const Color32 b = color32(std::uint8_t(bc), 0, 0, 0x99);
        const double exact = (double(fc) * fa + double(bc) * (255 - fa)) / 255.0;
        ASSERT_EQ(redOf(blendColor(f, b)), std::uint32_t(exact + 0.5)) << fa << " " << fc << " " << bc;
        ASSERT_EQ(blendColor(withAlpha(b, std::uint8_t(fa)), b), b);
      }
    }
  }
}

TEST(Blend, SpanAndLineHelpers) {
  std::vector<Color32> dst(3, 0xFF0000FF);
  combineSpan(0xFFFF0000, 128, dst.data(), dst.size(), CombineMode::Blend);
  for (Color32 c : dst) EXPECT_EQ(c, 0xFF80007Fu);
  combineSpan(0xFFFFFFFF, 0, dst.data(), dst.size(), CombineMode::Merge);
  for (Color32 c : dst) EXPECT_EQ(c, 0xFF80007Fu);

  const Color32 src[3] = {0x00FFFFFF, 0x80FF0000, 0xFF00FF00};
  std::vector<Color32> a(3, 0xFF0000FF), b(3, 0xFF0000FF), c(3, 0x200000FF);
  combineLine(src, a.data(), 3, CombineMode::Blend, 255);
  EXPECT_EQ(a[0], 0xFF0000FFu);
  EXPECT_EQ(a[1], 0xFF80007Fu);
  EXPECT_EQ(a[2], 0xFF00FF00u);
  // Opaque transfer copies alpha and all, whatever the master alpha.
  transferLine(src, b.data(), 3, DrawMode::Opaque, CombineMode::Blend, 10);
  EXPECT_EQ(b, std::vector<Color32>(src, src + 3));
  transferLine(src, c.data(), 3, DrawMode::Blend, CombineMode::Merge, 0);
  EXPECT_EQ(c, std::vector<Color32>(3, 0x200000FF));
}

}  // namespace
}  // namespace zt::raster
