#include "platform/raster/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/raster/bitmap_modes.h"
#include "platform/raster/lines.h"
#include "platform/raster/resamplers.h"

namespace zt::raster {
namespace {

constexpr Color32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Pixels of `bmp` that differ from `background`.
std::vector<std::pair<int, int>> painted(const Bitmap32& bmp, Color32 background) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < bmp.height(); ++y)
    for (int x = 0; x < bmp.width(); ++x)
      if (bmp.pixel(x, y) != background) out.emplace_back(x, y);
  return out;
}

TEST(Bitmap32, ClearSetsEveryPixelToTheColour) {
  // Colours of four equal bytes and others, on an odd size.
  for (Color32 c : {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0xFF000000u, 0x12345678u, 0x00FFFFFFu}) {
    Bitmap32 b(7, 5, 0x5A5A5A01u);
    b.clear(c);
    int wrong = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) wrong += b.pixel(x, y) != c;
    EXPECT_EQ(wrong, 0) << std::hex << c;
  }
  Bitmap32 empty;
  empty.clear(0);
  EXPECT_TRUE(empty.empty());
}

TEST(Bitmap32, CopyTakesPixelsAndSettings) {
  Bitmap32 a(3, 2, kRed);
  a.pixel(2, 1) = kBlue;
  a.setClipRect(IntRect{1, 0, 3, 2});
  a.setOuterColor(kGreen);
  setDrawCombineMode(a, DrawMode::Blend, CombineMode::Merge);
  a.setMasterAlpha(77);
  setResamplerMode(a, ResamplerKind::Linear, PixelAccessMode::Wrap);
  // Checked reads answer the outer colour outside the clip rectangle.
  EXPECT_EQ(a.pixelS(1, 0), kRed);
  EXPECT_EQ(a.pixelS(0, 0), kGreen);
  EXPECT_EQ(a.pixelS(3, 1), kGreen);
  EXPECT_EQ(a.pixelS(-1, -1), kGreen);

  Bitmap32 b;
  b.assign(a);
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.pixel(2, 1), kBlue);
  EXPECT_EQ(b.clipRect(), (IntRect{1, 0, 3, 2}));
  EXPECT_EQ(b.outerColor(), kGreen);
  EXPECT_EQ(b.drawMode(), DrawMode::Blend);
  EXPECT_EQ(b.combineMode(), CombineMode::Merge);
  EXPECT_EQ(b.masterAlpha(), 77);
  EXPECT_EQ(b.resampler().kind(), ResamplerKind::Linear);
  EXPECT_EQ(b.resampler().accessMode(), PixelAccessMode::Wrap);
  b.resampler().setAccessMode(PixelAccessMode::Safe);
  b.pixel(0, 0) = kWhite;
  EXPECT_EQ(a.resampler().accessMode(), PixelAccessMode::Wrap);
  EXPECT_EQ(a.pixel(0, 0), kRed);

  // A moved-from bitmap is empty and still usable.
  Bitmap32 c(std::move(b));
  EXPECT_EQ(c.pixel(0, 0), kWhite);
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(b.resampler().kind(), ResamplerKind::Nearest);
  b.setSize(1, 1, kRed);
  EXPECT_EQ(b.pixel(0, 0), kRed);
  // setSize keeps the settings.
  c.setSize(4, 4);
  EXPECT_EQ(c.drawMode(), DrawMode::Blend);
  EXPECT_EQ(c.resampler().kind(), ResamplerKind::Linear);
  EXPECT_EQ(c.clipRect(), (IntRect{0, 0, 4, 4}));
}

TEST(Draw, SizingForOverwriteKeepsSettingsAndReusesMemory) {
  Bitmap32 b(8, 8, kRed);
  b.setDrawMode(DrawMode::Blend);
  b.setClipRect(IntRect{1, 1, 3, 3});
  const Color32* first = b.bits();
  b.setSizeForOverwrite(4, 2);  // smaller: the same block
  EXPECT_EQ(b.bits(), first);
  EXPECT_EQ(b.width(), 4);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.clipRect(), (IntRect{0, 0, 4, 2}));
  EXPECT_EQ(b.drawMode(), DrawMode::Blend);
  b.setSizeForOverwrite(8, 8);  // back within the old capacity
  EXPECT_EQ(b.bits(), first);
  b.setSizeForOverwrite(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) b.pixel(x, y) = kGreen;  // all of it is writable
  }
  EXPECT_EQ(b.pixel(63, 63), kGreen);
  b.setSizeForOverwrite(-3, 5);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.width(), 0);
  EXPECT_EQ(b.height(), 0);
}

TEST(Draw, RectanglesAndLinesStayInsideTheClipRect) {
  Bitmap32 b(10, 10, kWhite);
  b.setClipRect(IntRect{2, 2, 8, 8});
  fillRect(b, IntRect{-5, -5, 4, 4}, kRed);
  horzLine(b, 9, 5, -3, kBlue);  // reversed ends
  vertLine(b, 7, 0, 20, kGreen);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      Color32 want = kWhite;
      if (x >= 2 && x < 8 && y >= 2 && y < 8) {
        if (x < 4 && y < 4) want = kRed;
        if (y == 5) want = kBlue;
        if (x == 7) want = kGreen;
      }
      EXPECT_EQ(b.pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Draw, FramePaintsEachPixelOnceAndBlendsByTheBitmapsCombineMode) {
  Bitmap32 b(6, 5, kWhite);
  frameRect(b, IntRect{1, 1, 5, 4}, 0x80000000, DrawMode::Blend);
  const Color32 once = blendColor(0x80000000, kWhite);
  int count = 0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool edge = x >= 1 && x <= 4 && y >= 1 && y <= 3 && (x == 1 || x == 4 || y == 1 || y == 3);
      EXPECT_EQ(b.pixel(x, y), edge ? once : kWhite) << x << "," << y;
      count += edge;
    }
  }
  EXPECT_EQ(count, 10);
  // Thin rectangles.
  Bitmap32 t(4, 4, kWhite);
  frameRect(t, IntRect{1, 1, 2, 4}, 0x80000000, DrawMode::Blend);
  EXPECT_EQ(painted(t, kWhite).size(), 3u);
  for (auto [x, y] : painted(t, kWhite)) EXPECT_EQ(t.pixel(x, y), once);

  // Merge onto a transparent bitmap gives the colour itself; Blend keeps alpha 0.
  Bitmap32 m(2, 1, clTransparent32);
  m.setCombineMode(CombineMode::Merge);
  fillRect(m, m.boundsRect(), 0x80FF0000, DrawMode::Blend);
  EXPECT_EQ(m.pixel(1, 0), 0x80FF0000u);
  m.clear();
  m.setCombineMode(CombineMode::Blend);
  fillRect(m, m.boundsRect(), 0x80FF0000, DrawMode::Blend);
  EXPECT_EQ(alphaOf(m.pixel(1, 0)), 0);
}

TEST(Draw, ResetAlphaKeepsColours) {
  Bitmap32 b(3, 1);
  b.pixel(0, 0) = 0x00123456;
  b.pixel(1, 0) = 0x80FFFFFF;
  b.setClipRect(IntRect{0, 0, 1, 1});  // does not limit it
  resetAlpha(b);
  EXPECT_EQ(b.pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(b.pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.pixel(2, 0), 0xFF000000u);
  resetAlpha(b, 0);
  EXPECT_EQ(b.pixel(0, 0), 0x00123456u);
}

TEST(Draw, UnscaledDrawFollowsTheSourcesModesAndTheDestinationsClip) {
  Bitmap32 src(2, 2, 0x80FF0000);
  src.pixel(1, 1) = 0x00000000;
  struct Case {
    DrawMode dm;
    CombineMode cm;
    std::uint8_t master;
    Color32 at00, at11;  // destination pixels under src (0,0) and (1,1)
  };
  const Color32 bg = 0xFF0000FF;
  const Case cases[] = {
      {DrawMode::Opaque, CombineMode::Blend, 10, 0x80FF0000, 0x00000000},
      {DrawMode::Blend, CombineMode::Blend, 255, blendColor(0x80FF0000, bg), bg},
      {DrawMode::Blend, CombineMode::Merge, 255, mergeColor(0x80FF0000, bg), bg},
      {DrawMode::Blend, CombineMode::Merge, 128, mergeColor(0x40FF0000, bg), bg},
      {DrawMode::Blend, CombineMode::Blend, 0, bg, bg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dm) << " " << int(c.cm) << " " << int(c.master));
    setDrawCombineMode(src, c.dm, c.cm);
    src.setMasterAlpha(c.master);
    Bitmap32 dst(4, 4, bg);
    dst.setClipRect(IntRect{0, 0, 3, 4});  // cuts column 3
    draw(dst, 2, 1, src);
    EXPECT_EQ(dst.pixel(2, 1), c.at00);
    EXPECT_EQ(dst.pixel(2, 2), c.at00);
    EXPECT_EQ(dst.pixel(3, 2), bg);  // clipped
    EXPECT_EQ(painted(dst, bg).size(), c.at00 == bg ? 0u : 2u);
    // Half outside at the top left, and a part of the source.
    Bitmap32 d2(3, 3, bg);
    draw(d2, -1, -1, src);
    EXPECT_EQ(d2.pixel(0, 0), c.at11);
    EXPECT_EQ(painted(d2, bg).size(), c.at11 == bg ? 0u : 1u);
    Bitmap32 d3(3, 3, bg);
    draw(d3, 0, 0, src, IntRect{1, 0, 2, 1});
    EXPECT_EQ(d3.pixel(0, 0), c.at00);
    EXPECT_EQ(painted(d3, bg).size(), c.at00 == bg ? 0u : 1u);
  }
}

TEST(Draw, StretchWritesOnlyInsideTheClipRect) {
  Bitmap32 src(2, 2, kRed);
  src.pixel(1, 0) = kGreen;
  src.pixel(0, 1) = kBlue;
  src.pixel(1, 1) = kWhite;
  for (ResamplerKind kind : {ResamplerKind::Nearest, ResamplerKind::Linear, ResamplerKind::Draft,
                             ResamplerKind::Kernel}) {
    SCOPED_TRACE(int(kind));
    setResamplerMode(src, kind, PixelAccessMode::Safe);
    Bitmap32 dst(10, 10, clBlack32);
    dst.setClipRect(IntRect{3, 0, 10, 6});
    stretch(dst, IntRect{1, 2, 9, 10}, src);  // 4x enlarged
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (x < 3 || y >= 6 || y < 2 || x >= 9) {
          EXPECT_EQ(dst.pixel(x, y), clBlack32) << x << "," << y;
        }
    // The top right corner is the green pixel's; (3, 2) lies in the red
    // quadrant, at most a little mixed with green.
    EXPECT_EQ(dst.pixel(8, 2), kGreen);
    EXPECT_GE(redOf(dst.pixel(3, 2)), 190);
    EXPECT_LE(greenOf(dst.pixel(3, 2)), 70);
    EXPECT_EQ(blueOf(dst.pixel(3, 2)), 0);
  }
  // Blending by the source's modes.
  Bitmap32 s(1, 1, 0xFFFF0000);
  setDrawCombineMode(s, DrawMode::Blend, CombineMode::Blend);
  s.setMasterAlpha(128);
  Bitmap32 d(3, 3, kBlue);
  stretch(d, d.boundsRect(), s);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(d.pixel(x, y), 0xFF80007Fu);
}

TEST(Lines, FloatLinesAreAntialiasedAcrossTheLine) {
  Bitmap32 b(12, 12, kWhite);
  // On pixel centres: a crisp row, end included.
  lineF(b, 2, 3, 9, 3, 0xFF000000);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(b.pixel(x, 3), (x >= 2 && x <= 9) ? clBlack32 : kWhite) << x;
  EXPECT_EQ(painted(b, kWhite).size(), 8u);

  // Half way between rows 6 and 7: both half covered; the end left out.
  b.clear(kWhite);
  lineF(b, 1, 6.5f, 5, 6.5f, 0xFF000000, false);
  for (int x = 1; x < 5; ++x) {
    EXPECT_NEAR(redOf(b.pixel(x, 6)), 128, 2) << x;
    EXPECT_NEAR(redOf(b.pixel(x, 7)), 128, 2) << x;
  }
  EXPECT_EQ(b.pixel(5, 6), kWhite);
  EXPECT_EQ(painted(b, kWhite).size(), 8u);

  // Steep line a quarter pixel right of column 4: three quarters on column 4.
  b.clear(kWhite);
  lineF(b, 4.25f, 1, 4.25f, 10, 0xFF000000);
  for (int y = 1; y <= 10; ++y) {
    EXPECT_NEAR(redOf(b.pixel(4, y)), 64, 2) << y;
    EXPECT_NEAR(redOf(b.pixel(5, y)), 191, 2) << y;
  }

  // A diagonal: every step darkens the pixel on the line.
  b.clear(kWhite);
  lineF(b, 0, 0, 11, 11, 0xFF000000);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(b.pixel(i, i), clBlack32) << i;
  EXPECT_EQ(painted(b, kWhite).size(), 12u);

  // Clipped, with end points far away.
  b.clear(kWhite);
  b.setClipRect(IntRect{0, 0, 6, 12});
  lineF(b, -1e7f, 2, 1e7f, 2, 0xFF000000);
  EXPECT_EQ(painted(b, kWhite).size(), 6u);
}

TEST(Lines, StippledLinesRepeatTheirColoursAcrossLines) {
  const Color32 d = 0xFF3F3F3F, l = 0xFFBFBFBF;
  Stipple st({d, d, d, l, l, l}, 1.0f);
  Bitmap32 b(8, 8, kWhite);
  // A frame: four lines, each leaving out its end pixel.
  lineStipple(b, 0, 0, 7, 0, st, false);
  lineStipple(b, 7, 0, 7, 7, st, false);
  lineStipple(b, 7, 7, 0, 7, st, false);
  lineStipple(b, 0, 7, 0, 0, st, false);
  // The walk around the frame: 28 pixels, pattern d d d l l l ...
  std::vector<std::pair<int, int>> walk;
  for (int x = 0; x < 7; ++x) walk.emplace_back(x, 0);
  for (int y = 0; y < 7; ++y) walk.emplace_back(7, y);
  for (int x = 7; x > 0; --x) walk.emplace_back(x, 7);
  for (int y = 7; y > 0; --y) walk.emplace_back(0, y);
  for (std::size_t i = 0; i < walk.size(); ++i)
    EXPECT_EQ(b.pixel(walk[i].first, walk[i].second), (i % 6) < 3 ? d : l) << i;
  EXPECT_EQ(painted(b, kWhite).size(), 28u);
  EXPECT_FLOAT_EQ(st.counter(), 4.0f);  // 28 mod 6

  // A line starting outside the clip rectangle keeps the rhythm it would
  // have had.
  Bitmap32 full(12, 1, kWhite), cut(12, 1, kWhite);
  cut.setClipRect(IntRect{5, 0, 12, 1});
  Stipple s1({d, d, d, l, l, l}), s2({d, d, d, l, l, l});
  lineStipple(full, 0, 0, 11, 0, s1);
  lineStipple(cut, 0, 0, 11, 0, s2);
  for (int x = 5; x < 12; ++x) EXPECT_EQ(cut.pixel(x, 0), full.pixel(x, 0)) << x;
  for (int x = 0; x < 5; ++x) EXPECT_EQ(cut.pixel(x, 0), kWhite) << x;
  EXPECT_FLOAT_EQ(s1.counter(), s2.counter());

  // Half steps interpolate between neighbouring colours; translucent
  // colours blend.
  Stipple half({0xFF000000, 0xFFFFFFFF}, 0.5f);
  Bitmap32 h(4, 1, kBlue);
  lineStipple(h, 0, 0, 3, 0, half);
  EXPECT_EQ(h.pixel(0, 0), 0xFF000000u);
  EXPECT_NEAR(redOf(h.pixel(1, 0)), 128, 1);
  EXPECT_EQ(h.pixel(2, 0), 0xFFFFFFFFu);
  EXPECT_NEAR(redOf(h.pixel(3, 0)), 128, 1);
  Stipple glass({0x7F000000});
  Bitmap32 g(2, 1, kWhite);
  lineStipple(g, 0, 0, 1, 0, glass);
  EXPECT_EQ(g.pixel(0, 0), blendColor(0x7F000000, kWhite));
}

}  // namespace
}  // namespace zt::raster
