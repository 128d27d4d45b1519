#include "platform/raster/resamplers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/raster/bitmap_modes.h"
#include "platform/raster/draw.h"

namespace zt::raster {
namespace {

const ResamplerKind kAllKinds[] = {ResamplerKind::Nearest, ResamplerKind::Linear, ResamplerKind::Draft,
                                   ResamplerKind::Kernel};

Bitmap32 row(std::initializer_list<Color32> colors) {
  Bitmap32 b(int(colors.size()), 1);
  int x = 0;
  for (Color32 c : colors) b.pixel(x++, 0) = c;
  return b;
}

Color32 grey(int v) { return color32(std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)); }

// Stretches src over a w x h bitmap with the given resampler and access mode.
Bitmap32 stretched(Bitmap32 src, ResamplerKind kind, int w, int h,
                   PixelAccessMode access = PixelAccessMode::Safe) {
  setResamplerMode(src, kind, access);
  Bitmap32 dst(w, h, 0xFF00FF00);
  stretch(dst, dst.boundsRect(), src);
  return dst;
}

void expectNear(Color32 got, Color32 want, int tol) {
  const int ch[4][2] = {{alphaOf(got), alphaOf(want)},
                        {redOf(got), redOf(want)},
                        {greenOf(got), greenOf(want)},
                        {blueOf(got), blueOf(want)}};
  for (const auto& c : ch) EXPECT_LE(std::abs(c[0] - c[1]), tol) << std::hex << got << " vs " << want;
}

TEST(Resampler, StretchToTheSameSizeCopiesExactly) {
  Bitmap32 src(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) src.pixel(x, y) = color32(std::uint8_t(x * 50), std::uint8_t(y * 100), 7, std::uint8_t(40 + x * 40));
  for (ResamplerKind kind : kAllKinds) {
    for (PixelAccessMode access : {PixelAccessMode::Safe, PixelAccessMode::Wrap, PixelAccessMode::TransparentEdge}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " access " << int(access));
      // Through a sampler at the pixel centres as well as through a stretch.
      Bitmap32 s = src;
      setResamplerMode(s, kind, access);
      const auto sampler = s.resampler().makeSampler(s, s.boundsRect());
      std::vector<Color32> out(5);
      for (int y = 0; y < 3; ++y) {
        sampler->sampleSpan(0.5, y + 0.5, 1.0, 0.0, 5, out.data());
        for (int x = 0; x < 5; ++x) EXPECT_EQ(out[std::size_t(x)], src.pixel(x, y));
      }
      const Bitmap32 d = stretched(src, kind, 5, 3, access);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(d.pixel(x, y), src.pixel(x, y));
    }
  }
}

TEST(Resampler, EnlargingTwiceIsBlockyWithNearestAndSmoothWithLinear) {
  const Bitmap32 src = row({grey(0), grey(100), grey(200), grey(255)});
  struct Case {
    ResamplerKind kind;
    int expected[8];
  };
  // Destination centres sit at source positions 0.25, 0.75, 1.25, ...
  const Case cases[] = {
      {ResamplerKind::Nearest, {0, 0, 100, 100, 200, 200, 255, 255}},
      {ResamplerKind::Kernel, {0, 0, 100, 100, 200, 200, 255, 255}},
      {ResamplerKind::Linear, {0, 25, 75, 125, 175, 214, 241, 255}},
      {ResamplerKind::Draft, {0, 25, 75, 125, 175, 214, 241, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const Bitmap32 d = stretched(src, c.kind, 8, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x) expectNear(d.pixel(x, y), grey(c.expected[x]), 1);
  }
}

TEST(Resampler, ReducingAveragesTheCoveredPixels) {
  // 8 x 1 of 0, 0, 0, 0, 255, 255, 255, 255 over 2 x 1 and 1 x 1.
  const Bitmap32 src = row({grey(0), grey(0), grey(0), grey(0), grey(255), grey(255), grey(255), grey(255)});
  for (ResamplerKind kind : {ResamplerKind::Linear, ResamplerKind::Draft, ResamplerKind::Kernel}) {
    SCOPED_TRACE(int(kind));
    const Bitmap32 half = stretched(src, kind, 2, 1);
    EXPECT_LE(redOf(half.pixel(0, 0)), 40);
    EXPECT_GE(redOf(half.pixel(1, 0)), 215);
    const Bitmap32 one = stretched(src, kind, 1, 1);
    expectNear(one.pixel(0, 0), grey(128), 1);
  }
  // Nearest skips: one of the two halves wins.
  const Bitmap32 one = stretched(src, ResamplerKind::Nearest, 1, 1);
  EXPECT_EQ(one.pixel(0, 0), grey(255));
  // Draft's box average over exact blocks.
  const Bitmap32 q = stretched(row({grey(0), grey(40), grey(200), grey(255), grey(10), grey(30)}),
                               ResamplerKind::Draft, 3, 1);
  expectNear(q.pixel(0, 0), grey(20), 1);
  expectNear(q.pixel(1, 0), grey(228), 1);
  expectNear(q.pixel(2, 0), grey(20), 1);
}

TEST(Resampler, TransparentColourDoesNotBleed) {
  // Opaque red beside a transparent pixel whose colour is green.
  const Bitmap32 src = row({0xFFFF0000, 0x0000FF00});
  for (ResamplerKind kind : {ResamplerKind::Linear, ResamplerKind::Draft}) {
    SCOPED_TRACE(int(kind));
    const Bitmap32 d = stretched(src, kind, 4, 1);
    EXPECT_EQ(d.pixel(0, 0), 0xFFFF0000u);
    // Position 0.75: a quarter of the way into the transparent pixel.
    expectNear(d.pixel(1, 0), 0xBFFF0000, 1);
    expectNear(d.pixel(2, 0), 0x40FF0000, 1);
    EXPECT_EQ(alphaOf(d.pixel(3, 0)), 0);
    EXPECT_EQ(greenOf(d.pixel(1, 0)), 0);
    EXPECT_EQ(greenOf(d.pixel(2, 0)), 0);
    const Bitmap32 one = stretched(src, kind, 1, 1);
    expectNear(one.pixel(0, 0), 0x80FF0000, 1);
  }
  // A fully transparent area keeps its colours.
  const Bitmap32 clear = stretched(row({0x00FF0000, 0x000000FF}), ResamplerKind::Linear, 1, 1);
  expectNear(clear.pixel(0, 0), 0x00800080, 1);
}

TEST(Resampler, AccessModesAtTheBorder) {
  // Black and white; the outer colour is blue.
  Bitmap32 src = row({grey(0), grey(255)});
  src.setOuterColor(0xFF0000FF);
  struct Case {
    ResamplerKind kind;
    PixelAccessMode access;
    double u;  // sample point, v = 0.5
    Color32 expected;
  };
  const Case cases[] = {
      // Outside the bitmap.
      {ResamplerKind::Nearest, PixelAccessMode::Safe, -0.5, 0xFF0000FF},
      {ResamplerKind::Nearest, PixelAccessMode::Wrap, -0.5, grey(255)},
      {ResamplerKind::Nearest, PixelAccessMode::Wrap, 2.5, grey(0)},
      {ResamplerKind::Nearest, PixelAccessMode::TransparentEdge, -0.5, 0},
      {ResamplerKind::Linear, PixelAccessMode::Safe, 2.2, 0xFF0000FF},
      {ResamplerKind::Linear, PixelAccessMode::Wrap, 0.0, grey(128)},
      {ResamplerKind::Linear, PixelAccessMode::TransparentEdge, -0.5, 0},
      {ResamplerKind::Kernel, PixelAccessMode::Safe, -0.1, 0xFF0000FF},
      {ResamplerKind::Kernel, PixelAccessMode::Wrap, -0.1, grey(255)},
      // Inside, near the edge: Safe repeats the edge pixel, TransparentEdge
      // fades it, Wrap mixes in the far side.
      {ResamplerKind::Linear, PixelAccessMode::Safe, 0.25, grey(0)},
      {ResamplerKind::Linear, PixelAccessMode::TransparentEdge, 0.25, 0xBF000000},
      {ResamplerKind::Linear, PixelAccessMode::TransparentEdge, 1.75, 0xBFFFFFFF},
      {ResamplerKind::Linear, PixelAccessMode::Wrap, 0.25, grey(64)},
      {ResamplerKind::Draft, PixelAccessMode::TransparentEdge, 0.0, 0x80000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " access " << int(c.access) << " u " << c.u);
    setResamplerMode(src, c.kind, c.access);
    Color32 out = 0x12345678;
    src.resampler().makeSampler(src, src.boundsRect())->sampleSpan(c.u, 0.5, 0, 0, 1, &out);
    expectNear(out, c.expected, 1);
  }
}

TEST(Resampler, StretchHonoursTheAccessModeAtTheEdges) {
  const Bitmap32 src = row({grey(0), grey(255)});
  // First destination centre at source position 0.25.
  expectNear(stretched(src, ResamplerKind::Linear, 4, 1, PixelAccessMode::Safe).pixel(0, 0), grey(0), 1);
  expectNear(stretched(src, ResamplerKind::Linear, 4, 1, PixelAccessMode::Wrap).pixel(0, 0), grey(64), 1);
  expectNear(stretched(src, ResamplerKind::Linear, 4, 1, PixelAccessMode::TransparentEdge).pixel(0, 0),
             0xBF000000, 1);
  expectNear(stretched(src, ResamplerKind::Linear, 4, 1, PixelAccessMode::TransparentEdge).pixel(3, 0),
             0xBFFFFFFF, 1);
}

TEST(Resampler, StretchOfAPartDoesNotReadBesideIt) {
  // The middle two pixels of four, enlarged: the outer pixels must not show.
  const Bitmap32 src = row({0xFFFF0000, grey(0), grey(255), 0xFF0000FF});
  for (ResamplerKind kind : kAllKinds) {
    SCOPED_TRACE(int(kind));
    Bitmap32 s = src;
    setResamplerMode(s, kind, PixelAccessMode::Safe);
    Bitmap32 d(8, 1);
    stretch(d, d.boundsRect(), s, IntRect{1, 0, 3, 1});
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(redOf(d.pixel(x, 0)), blueOf(d.pixel(x, 0))) << x;  // only greys
      EXPECT_EQ(alphaOf(d.pixel(x, 0)), 255);
    }
    EXPECT_EQ(d.pixel(0, 0), grey(0));
    EXPECT_EQ(d.pixel(7, 0), grey(255));
  }
}

TEST(BitmapModes, ResamplerSettersKeepOrReplaceAsAsked) {
  Bitmap32 a(2, 2);
  EXPECT_EQ(a.resampler().kind(), ResamplerKind::Nearest);
  setResamplerMode(a, ResamplerKind::Linear, PixelAccessMode::Wrap);
  EXPECT_EQ(a.resampler().kind(), ResamplerKind::Linear);
  EXPECT_EQ(a.resampler().accessMode(), PixelAccessMode::Wrap);
  // Same kind: kept with its settings.
  ensureResampler(a, ResamplerKind::Linear);
  EXPECT_EQ(a.resampler().accessMode(), PixelAccessMode::Wrap);
  // Another kind: a fresh one.
  ensureResampler(a, ResamplerKind::Draft);
  EXPECT_EQ(a.resampler().kind(), ResamplerKind::Draft);
  EXPECT_EQ(a.resampler().accessMode(), PixelAccessMode::Safe);

  setResamplerMode(a, ResamplerKind::Kernel, PixelAccessMode::TransparentEdge, KernelKind::Box);
  Bitmap32 b;
  copyResampler(b, a);
  EXPECT_EQ(b.resampler().kind(), ResamplerKind::Kernel);
  EXPECT_EQ(b.resampler().accessMode(), PixelAccessMode::TransparentEdge);
  EXPECT_EQ(dynamic_cast<const KernelResampler&>(b.resampler()).kernel().kind(), KernelKind::Box);
  // The copy is its own.
  b.resampler().setAccessMode(PixelAccessMode::Safe);
  EXPECT_EQ(a.resampler().accessMode(), PixelAccessMode::TransparentEdge);

  setDrawCombineMode(a, DrawMode::Blend, CombineMode::Merge);
  copyDrawMode(b, a);
  EXPECT_EQ(b.drawMode(), DrawMode::Blend);
  EXPECT_EQ(b.combineMode(), CombineMode::Merge);
  setDrawMode(b, DrawMode::Opaque);
  EXPECT_EQ(b.drawMode(), DrawMode::Opaque);
  EXPECT_EQ(b.combineMode(), CombineMode::Merge);
}

}  // namespace
}  // namespace zt::raster
