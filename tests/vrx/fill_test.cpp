/*
 * Exercises the fills that paint a bitmap with a solid colour, gradient, texture or picture, over
 * the whole buffer, into a rectangle or through a polygon. A fill renders its pattern over a
 * background and turns transparency into the bitmap's master alpha, or into a tint when BackColor
 * is visible. Polygon drawing takes its pixels from a pattern cache that nested calls share. The
 * polygon variant can instead draw an outline of a given width, and rewrites the caller's polygon
 * in doing so. The remaining tests cover clamping, undo, change notices, Assign and XML notes.
 */
#include "vrx/fill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/imaging/image_writer.h"
#include "platform/raster/draw.h"
#include "vrx/gradient.h"
#include "vrx/history.h"
#include "vrx/image.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

// Colours hold alpha, red, green and blue from the top byte down. These helpers return int, so
// that comparisons and tolerances are worked out with signed numbers.
int alphaOf(TColor32 c) { return int(c >> 24); }
int redOf(TColor32 c) { return int((c >> 16) & 0xFF); }
// Reads the green byte alone, which equals the grey level wherever the three channels are the
// same.
int greyOf(TColor32 c) { return int((c >> 8) & 0xFF); }

// A document root holding a history.
class TFillRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(TFillRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

// A polygon fill that counts its change notifications.
class TWatchedFill : public TVrxFillPolygon {
  ZT_VRX_CLASS(TWatchedFill, TVrxFillPolygon)
  int changes = 0;
  // -1 means that no notification has arrived yet.
  int lastLevel = -1;

 protected:
  // Reads the level at the moment of the notice. The inherited Change is not called, so whatever
  // the base class does on a change is left out for this fill.
  void Change() override {
    ++changes;
    lastLevel = UpdateLevel();
  }
};

// Builds one contour from four corners, clockwise from the top left with y growing downwards. The
// sides are coordinates and not pixel numbers: a right side of 18 covers pixels up to 17.
TPolygon32 rectPolygon(float l, float t, float r, float b) {
  TPolygon32 p;
  for (raster::FloatPoint q : {raster::FloatPoint{l, t}, {r, t}, {r, b}, {l, b}}) p.Add(q);
  return p;
}

// The weight w is the colour's alpha less the opacity, kept within 0..255, so 255 - 127 and 0x80 -
// 0 give the same tint. For red in the first case, 127 * 16 / 256 + 128 * 128 / 256 is 7.9 + 64,
// cut to 71 or 0x47.
TEST(VrxFill, BlendColorFillTintsByTheColoursAlphaLessTheOpacity) {
  struct Case {
    TColor32 pixel, color;
    int opacity;
    TColor32 expected;
  };
  const Case cases[] = {
      // w = 128: channels 127 p / 256 + 128 c / 256, alpha kept.
      {0x40102030u, 0xFF804020u, 127, 0x40472F27u},
      {0x40102030u, 0x80804020u, 0, 0x40472F27u},
      // w = 255 replaces the pixel, alpha included; w below 0 counts as 0.
      {0x40102030u, 0xFF804020u, 0, 0xFF804020u},
      {0x40102030u, 0xFF804020u, -10, 0xFF804020u},
      {0x40102030u, 0xFF804020u, 255, 0x40102030u},
      {0x40102030u, 0xFF804020u, 300, 0x40102030u},
      // w = 254: 254 * 255 / 256 rounds down to 253.
      {0xFF000000u, 0xFFFFFFFFu, 1, 0xFFFDFDFDu},
  };
  for (const Case& c : cases) {
    raster::Bitmap32 bmp(2, 1, c.pixel);
    BlendColorFill(bmp, c.color, c.opacity);
    EXPECT_EQ(bmp.pixel(0, 0), c.expected) << std::hex << c.pixel << " " << c.color << " " << std::dec << c.opacity;
  }
  // Only the clip rectangle is tinted.
  raster::Bitmap32 bmp(2, 1, 0xFF000000u);
  // The right side is exclusive, so the clip holds pixel 0 and leaves pixel 1 out.
  bmp.setClipRect({0, 0, 1, 1});
  BlendColorFill(bmp, 0xFFFF0000u, 0);
  EXPECT_EQ(bmp.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bmp.pixel(1, 0), 0xFF000000u);
}

TEST(VrxFill, OpacityRoundsHalvesToEven) {
  // For 0.5 the transparent share is 127.5, which goes to the even 128 and leaves 255 - 128 = 127.
  // Values outside 0..1 act like the nearer end.
  const std::pair<float, int> cases[] = {{0.0f, 255}, {0.5f, 127}, {1.0f, 0}, {2.0f, 0}, {-1.0f, 255}};
  for (auto [transparent, opacity] : cases) EXPECT_EQ(VrxFillOpacity(transparent), opacity) << transparent;
}

TEST(VrxFill, DrawPaintsSolidOrGradientOverItsBackground) {
  auto fill = createOwned<TVrxFill>();
  EXPECT_EQ(fill->Mode(), fm_Solid);
  EXPECT_EQ(fill->Solid(), 0xFFFFFFFFu);
  raster::Bitmap32 buffer(8, 2, 0xFF123456u);
  fill->SetSolid(0xFF00FF00u);
  fill->Draw(buffer);
  EXPECT_EQ(buffer.pixel(7, 1), 0xFF00FF00u);
  EXPECT_EQ(buffer.masterAlpha(), 255);

  // A gradient of fewer than two stops leaves the background: Solid, or
  // BackColor when it is visible.
  fill->SetMode(fm_Gradient);
  // One stop is too few for a ramp, so its blue must not appear anywhere.
  fill->Gradient()->SetColors({0xFF0000FFu});
  fill->Draw(buffer);
  EXPECT_EQ(buffer.pixel(3, 0), 0xFF00FF00u);
  fill->SetBackColor(0xFF800000u);
  fill->Draw(buffer);
  EXPECT_EQ(buffer.pixel(3, 0), 0xFF800000u);

  // Black to white across 256 pixels: grey Trunc(i / 256 * 255).
  fill->SetBackColor(0);
  fill->Gradient()->SetColors({0xFF000000u, 0xFFFFFFFFu});
  raster::Bitmap32 ramp(256, 3);
  fill->Draw(ramp);
  // Integer division cuts as Trunc does: x = 100 gives 25500 / 256 = 99.6, so 99. The last column
  // reaches 254, not full white.
  for (int x : {0, 1, 100, 200, 255}) EXPECT_EQ(greyOf(ramp.pixel(x, 2)), x * 255 / 256) << x;
}

TEST(VrxFill, TransparencyBecomesMasterAlphaOrATintTowardsBackColor) {
  auto fill = createOwned<TVrxFill>();
  fill->SetTransparent(2.0f);
  EXPECT_EQ(fill->Transparent(), 1.0f);
  fill->SetTransparent(-3.0f);
  EXPECT_EQ(fill->Transparent(), 0.0f);

  raster::Bitmap32 buffer(4, 4);
  fill->SetTransparent(0.5f);
  fill->Draw(buffer);
  // With no visible BackColor the pixels themselves stay opaque white, and the transparency is
  // passed on for whoever draws the buffer next.
  EXPECT_EQ(buffer.masterAlpha(), 127);
  EXPECT_EQ(buffer.pixel(0, 0), 0xFFFFFFFFu);

  // An opaque BackColor at Transparent 1 covers a gradient entirely.
  raster::Bitmap32 tinted(4, 4);
  fill->SetMode(fm_Gradient);
  fill->Gradient()->SetColors({0xFF000000u, 0xFF0000FFu});
  fill->SetBackColor(0xFFFF0000u);
  // Transparent 1 means opacity 0, so an opaque BackColor gets the full tint weight of 255 and
  // hides the gradient. The master alpha stays 255, because the tint has already expressed the
  // transparency.
  fill->SetTransparent(1.0f);
  fill->Draw(tinted);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(tinted.pixel(x, y), 0xFFFF0000u) << x << "," << y;
  EXPECT_EQ(tinted.masterAlpha(), 255);
}

TEST(VrxFill, ADisabledFillLeavesTheBufferUntouched) {
  auto fill = createOwned<TVrxFillPolygon>();
  fill->SetSolid(0xFFFF0000u);
  fill->SetEnable(false);
  raster::Bitmap32 buffer(20, 20, 0xFF0000FFu);
  fill->Draw(buffer);
  fill->Draw(buffer, TFloatRect{0, 0, 20, 20});
  TPolygon32 square = rectPolygon(2, 2, 18, 18);
  fill->DrawPolygon(buffer, square);
  // Drawn once more with growing on, because that path would otherwise replace the polygon by its
  // outline.
  fill->SetGrowEnable(true);
  fill->DrawPolygon(buffer, square);
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 20; x += 3) EXPECT_EQ(buffer.pixel(x, y), 0xFF0000FFu);
  // Points() has one entry per contour, not per corner, so 1 means the four corners are still a
  // single contour.
  EXPECT_EQ(square.Points().size(), 1u);
  EXPECT_EQ(fill->Cache(), nullptr);
}

TEST(VrxFill, PolygonsTakeThePatternAlignedWithTheTarget) {
  auto fill = createOwned<TVrxFill>();
  fill->SetMode(fm_Gradient);
  fill->Gradient()->SetColors({0xFF000000u, 0xFFFFFFFFu});
  raster::Bitmap32 buffer(256, 8, 0xFFFF0000u);
  TPolygon32 band = rectPolygon(64, 2, 192, 6);
  fill->DrawPolygon(buffer, band);
  EXPECT_EQ(fill->Cache(), nullptr);
  // The grey depends on x in the target, not on the distance from the polygon's left side: at x =
  // 64 it is 63, where a pattern starting at the polygon would be black. Multiplying by 0x010101
  // copies the grey into the three channels.
  for (int x : {64, 100, 191}) {
    EXPECT_EQ(buffer.pixel(x, 3), 0xFF000000u | 0x010101u * std::uint32_t(x * 255 / 256)) << x;
  }
  // The band covers columns 64 to 191 and rows 2 to 5, so these probes lie just outside its left,
  // right and top sides.
  EXPECT_EQ(buffer.pixel(63, 3), 0xFFFF0000u);
  EXPECT_EQ(buffer.pixel(192, 3), 0xFFFF0000u);
  EXPECT_EQ(buffer.pixel(100, 1), 0xFFFF0000u);

  // An edge through the middle of a pixel covers half of it.
  raster::Bitmap32 clear(10, 10);
  fill->SetMode(fm_Solid);
  TPolygon32 half = rectPolygon(2, 2, 5.5f, 8);
  fill->DrawPolygon(clear, half);
  EXPECT_EQ(alphaOf(clear.pixel(4, 4)), 255);
  // Half of 255 is about 128; the tolerance allows for the rasterizer's steps in coverage.
  EXPECT_NEAR(alphaOf(clear.pixel(5, 4)), 128, 4);
  EXPECT_EQ(alphaOf(clear.pixel(6, 4)), 0);
  // Without antialiasing the pixel is all or nothing.
  raster::Bitmap32 hard(10, 10);
  // The edge at 5.4 covers less than half of pixel 5, which therefore gets nothing.
  TPolygon32 sharp = rectPolygon(2, 2, 5.4f, 8);
  sharp.SetAntialiased(false);
  fill->DrawPolygon(hard, sharp);
  EXPECT_EQ(alphaOf(hard.pixel(4, 4)), 255);
  EXPECT_EQ(alphaOf(hard.pixel(5, 4)), 0);
}

TEST(VrxFill, ABlendingTargetMixesTheFillByItsTransparency) {
  auto fill = createOwned<TVrxFill>();
  fill->SetTransparent(0.5f);
  raster::Bitmap32 buffer(6, 6, 0xFF000000u);
  buffer.setDrawMode(raster::DrawMode::Blend);
  // The cache takes its draw mode from the target and its master alpha from the fill's
  // transparency, so the target's mode has to be set first.
  fill->BeginCache(&buffer, buffer.boundsRect());
  ASSERT_NE(fill->Cache(), nullptr);
  EXPECT_EQ(fill->Cache()->masterAlpha(), 127);
  EXPECT_EQ(fill->Cache()->drawMode(), raster::DrawMode::Blend);
  TPolygon32 all = rectPolygon(0, 0, 6, 6);
  fill->DrawPolygon(buffer, all);
  fill->EndCache();
  EXPECT_EQ(fill->Cache(), nullptr);
  // White over black at 127 of 255 gives about 127, with 1 left for rounding. The alpha stays 255
  // because the target was opaque.
  EXPECT_NEAR(greyOf(buffer.pixel(3, 3)), 127, 1);
  EXPECT_EQ(alphaOf(buffer.pixel(3, 3)), 255);

  // A copying target takes the pattern pixel as it is.
  raster::Bitmap32 copying(6, 6, 0xFF000000u);
  fill->DrawPolygon(copying, all);
  EXPECT_EQ(copying.pixel(3, 3), 0xFFFFFFFFu);
}

TEST(VrxFill, NestedCachesReuseTheOutermostOne) {
  auto fill = createOwned<TVrxFill>();
  fill->SetSolid(0xFF336699u);
  raster::Bitmap32 surface(40, 30);
  // Opens the outer cache, which stays in use until the matching EndCache further down.
  fill->BeginCache(&surface, TRect{0, 0, 40, 30});
  const raster::Bitmap32* cache = fill->Cache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->width(), 40);
  EXPECT_EQ(cache->height(), 30);

  // The surface gets the fill's colours under alpha 0.
  raster::Bitmap32 prepared(40, 30, 0xFFFFFFFFu);
  // The default rectangle does not restrict the work: pixel (10, 10) is written all the same.
  fill->PrepareSurface(prepared, TRect{});
  EXPECT_EQ(prepared.pixel(10, 10), 0x00336699u);

  raster::Bitmap32 small(10, 10);
  TPolygon32 square = rectPolygon(0, 0, 10, 10);
  // DrawPolygon opens and closes a cache of its own. Inside an open one that just raises and
  // lowers the count, so the 40 x 30 pattern is kept even though this target is 10 x 10.
  fill->DrawPolygon(small, square);
  EXPECT_EQ(fill->Cache(), cache);
  // The count is back at 1, held by the outer BeginCache; the next EndCache takes it to 0 and
  // frees the pattern.
  EXPECT_EQ(fill->CacheRef(), 1);
  EXPECT_EQ(small.pixel(5, 5), 0xFF336699u);
  fill->EndCache();
  EXPECT_EQ(fill->Cache(), nullptr);

  // Without a cache PrepareSurface leaves the surface alone.
  fill->PrepareSurface(prepared, TRect{});
  EXPECT_EQ(prepared.pixel(0, 0), 0x00336699u);
  // A fresh bitmap with another colour is needed here, since the earlier surface already holds the
  // fill's colours and would not show a second write.
  raster::Bitmap32 untouched(4, 4, 0xFF010203u);
  fill->PrepareSurface(untouched, TRect{});
  EXPECT_EQ(untouched.pixel(1, 1), 0xFF010203u);
}

TEST(VrxFill, DrawIntoARectangleStretchesTheRenderedFill) {
  auto fill = createOwned<TVrxFill>();
  fill->SetMode(fm_Gradient);
  fill->Gradient()->SetColors({0xFF000000u, 0xFFFFFFFFu});
  raster::Bitmap32 buffer(100, 10, 0xFFFF0000u);
  // The sides are rounded to the nearest pixel: 10.4 to 10, 2.6 to 3, 59.6 to 60 and 8.0 to 8.
  // Columns 10 to 59 and rows 3 to 7 are painted, and the four probes after this lie just outside.
  fill->Draw(buffer, TFloatRect{10.4f, 2.6f, 59.6f, 8.0f});
  EXPECT_EQ(buffer.pixel(9, 5), 0xFFFF0000u);
  EXPECT_EQ(buffer.pixel(60, 5), 0xFFFF0000u);
  EXPECT_EQ(buffer.pixel(30, 2), 0xFFFF0000u);
  EXPECT_EQ(buffer.pixel(30, 8), 0xFFFF0000u);
  // Dark at the left of the rectangle, light at its right.
  EXPECT_LT(greyOf(buffer.pixel(10, 5)), 20);
  EXPECT_GT(greyOf(buffer.pixel(59, 5)), 235);
  // Equal red and green show that this pixel comes from the grey ramp and not from the red buffer
  // beneath.
  EXPECT_EQ(redOf(buffer.pixel(30, 3)), greyOf(buffer.pixel(30, 3)));
  EXPECT_EQ(fill->Cache(), nullptr);
}

// A pixel position and whether the outline is expected to cover it.
struct GrowProbe {
  int x, y;
  bool painted;
};

// Judges coverage by alpha, so the buffer must start transparent and the fill must be opaque. An
// alpha from 55 to 200 fails either way, which is why probes have to stay off the antialiased
// edges.
void expectProbes(const raster::Bitmap32& buffer, std::initializer_list<GrowProbe> probes, const char* what) {
  for (const GrowProbe& p : probes) {
    const int a = alphaOf(buffer.pixel(p.x, p.y));
    if (p.painted)
      EXPECT_GT(a, 200) << what << " (" << p.x << "," << p.y << ")";
    else
      EXPECT_LT(a, 55) << what << " (" << p.x << "," << p.y << ")";
  }
}

TEST(VrxFill, GrowPaintsARingAlongAClosedContour) {
  auto fill = createOwned<TVrxFillPolygon>();
  fill->SetSolid(0xFFFF0000u);
  fill->SetGrowEnable(true);
  fill->SetGrowWidth(10.0f);
  struct Case {
    TVrxFillJoinStyle join;
    bool outerCornerPainted;
  };
  for (const Case c : {Case{fjs_Rounded, false}, Case{fjs_Mitered, true}, Case{fjs_Bevelled, false}}) {
    fill->SetJoinStyle(c.join);
    raster::Bitmap32 buffer(130, 130);
    // Built anew for each join style, because DrawPolygon replaces the contour it is given.
    TPolygon32 square = rectPolygon(10, 10, 110, 110);
    square.SetFillMode(pfWinding);
    fill->DrawPolygon(buffer, square);
    // The band runs 5 each side of the edges; the inside stays clear.
    expectProbes(buffer,
                 {{60, 10, true}, {60, 6, true}, {60, 13, true}, {60, 3, false}, {60, 16, false}, {60, 60, false},
                  {20, 60, false}, {109, 60, true}, {116, 60, false}, {5, 5, c.outerCornerPainted}},
                 "closed");
    // The polygon now holds an outer and an inner contour. Alternate filling replaces the winding
    // mode set above, and it leaves the area inside both contours clear.
    EXPECT_EQ(square.Points().size(), 2u);
    EXPECT_EQ(square.FillMode(), pfAlternate);
  }
}

TEST(VrxFill, GrowCapsOpenContoursByTheEndStyle) {
  auto fill = createOwned<TVrxFillPolygon>();
  fill->SetGrowEnable(true);
  fill->SetGrowWidth(10.0f);
  struct Case {
    TVrxFillEndStyle end;
    bool besideStart, cornerOfCap;
  };
  // Probes near the start (20, 20) of the line to the right: (16, 20) lies
  // 3.5 before it, (15, 15) outside a round cap but inside a square one.
  for (const Case c : {Case{fes_Butt, false, false}, Case{fes_Squared, true, true}, Case{fes_Rounded, true, false}}) {
    fill->SetEndStyle(c.end);
    raster::Bitmap32 buffer(130, 130);
    TPolygon32 line;
    for (raster::FloatPoint q : {raster::FloatPoint{20, 20}, {100, 20}, {100, 100}}) line.Add(q);
    // An open contour has two ends, and the end style decides how far the outline reaches past
    // them.
    line.SetClosed(false);
    fill->DrawPolygon(buffer, line);
    expectProbes(buffer,
                 {{60, 20, true}, {60, 12, false}, {100, 60, true}, {60, 60, false}, {16, 20, c.besideStart},
                  {15, 15, c.cornerOfCap}},
                 "open");
    // The outline of an open line is a single contour running round it, where a closed one gives
    // two. The Closed flag keeps the value the caller set.
    EXPECT_EQ(line.Points().size(), 1u);
    EXPECT_FALSE(line.Closed());
  }
}

TEST(VrxFill, SettersClampAndChangesAreRecorded) {
  TVrxHistory history;
  auto root = createOwned<TFillRoot>();
  root->Link(&history);
  auto* fill = create<TVrxFillPolygon>(root.get());
  EXPECT_EQ(fill->JoinStyle(), fjs_Rounded);
  EXPECT_EQ(fill->EndStyle(), fes_Closed);
  EXPECT_EQ(fill->GrowWidth(), 1.0f);
  // The construction defaults were read before recording starts; they are the values that undoing
  // has to bring back.
  history.SetEnable(true);
  fill->SetMode(fm_Gradient);
  fill->SetSolid(0x80102030u);
  fill->SetTransparent(0.25f);
  fill->SetGrowEnable(true);
  fill->SetGrowWidth(12.0f);
  fill->SetJoinStyle(fjs_Mitered);
  fill->SetEndStyle(fes_Butt);
  fill->SetBackColor(0xFF00FF00u);
  const int recorded = history.Count();
  // Setting a value that is already there adds no entry.
  fill->SetGrowWidth(12.0f);
  fill->SetTransparent(0.25f);
  EXPECT_EQ(history.Count(), recorded);
  while (history.UndoEnable()) history.Undo();
  EXPECT_EQ(fill->Mode(), fm_Solid);
  EXPECT_EQ(fill->Solid(), 0xFFFFFFFFu);
  EXPECT_EQ(fill->Transparent(), 0.0f);
  EXPECT_FALSE(fill->GrowEnable());
  EXPECT_EQ(fill->GrowWidth(), 1.0f);
  EXPECT_EQ(fill->JoinStyle(), fjs_Rounded);
  EXPECT_EQ(fill->EndStyle(), fes_Closed);
  // BackColor keeps its new value, so its setter makes no history entry, unlike the seven set
  // before it.
  EXPECT_EQ(fill->BackColor(), 0xFF00FF00u);
  while (history.RedoEnable()) history.Redo();
  EXPECT_EQ(fill->Mode(), fm_Gradient);
  EXPECT_EQ(fill->Solid(), 0x80102030u);
  EXPECT_EQ(fill->Transparent(), 0.25f);
  EXPECT_TRUE(fill->GrowEnable());
  EXPECT_EQ(fill->GrowWidth(), 12.0f);
  EXPECT_EQ(fill->JoinStyle(), fjs_Mitered);
  EXPECT_EQ(fill->EndStyle(), fes_Butt);
  history.SetEnable(false);

  // GrowWidth keeps to 1..10000 design units.
  for (auto [in, out] : {std::pair{0.0f, 1.0f}, {-5.0f, 1.0f}, {20000.0f, 10000.0f}, {2.5f, 2.5f}}) {
    fill->SetGrowWidth(in);
    EXPECT_EQ(fill->GrowWidth(), out) << in;
  }
  // Destroys the root together with its fill while the history it points to still exists.
  root.reset();
}

TEST(VrxFill, GrowWidthIsStoredInStoredUnits) {
  auto root = createOwned<TVrxGraphic>();
  root->OnGetDesign = [](TVrxGraphic*, float& scale) { scale = 2.0f; };
  auto fill = createOwned<TVrxFillPolygon>(root.get());
  // Stored as 10 / 2 = 5 and multiplied by the scale again on reading.
  fill->SetGrowWidth(10.0f);
  EXPECT_EQ(fill->GrowWidth(), 10.0f);
  // The outline uses the stored width: 5 pixels, 2.5 each side.
  fill->SetGrowEnable(true);
  fill->SetEndStyle(fes_Butt);
  raster::Bitmap32 buffer(40, 40);
  TPolygon32 line;
  line.Add(raster::FloatPoint{5, 20});
  line.Add(raster::FloatPoint{35, 20});
  fill->DrawPolygon(buffer, line);
  // With 2.5 on each side the line covers y from 17.5 to 22.5, so rows 16 and 23 are clear. The
  // unstored width of 10 would cover 15 to 25 and paint both.
  expectProbes(buffer, {{20, 19, true}, {20, 21, true}, {20, 16, false}, {20, 23, false}}, "scaled");
  // Releases the fill before the owner whose callback it asks for the scale.
  fill.reset();
}

TEST(VrxFill, AGradientChangeRebuildsTheFill) {
  auto fill = createOwned<TWatchedFill>();
  // Drops anything counted while the fill was being made, so that the single notice below belongs
  // to SetStyle.
  fill->changes = 0;
  fill->Gradient()->SetStyle(gsRadialC);
  EXPECT_EQ(fill->changes, 1);
  EXPECT_EQ(fill->lastLevel, kUpdateRebuild);
}

TEST(VrxFill, AssignCopiesTheFillAndItsGradient) {
  auto source = createOwned<TVrxFillPolygon>();
  source->SetMode(fm_Gradient);
  source->SetSolid(0xFF010203u);
  source->SetTransparent(0.75f);
  source->SetGrowEnable(true);
  source->SetGrowWidth(7.0f);
  source->SetJoinStyle(fjs_Bevelled);
  source->Gradient()->SetColors({1u, 2u, 3u});
  auto copy = createOwned<TVrxFillPolygon>();
  copy->Assign(source.get());
  EXPECT_EQ(copy->Mode(), fm_Gradient);
  EXPECT_EQ(copy->Solid(), 0xFF010203u);
  EXPECT_EQ(copy->Transparent(), 0.75f);
  EXPECT_TRUE(copy->GrowEnable());
  EXPECT_EQ(copy->GrowWidth(), 7.0f);
  EXPECT_EQ(copy->JoinStyle(), fjs_Bevelled);
  EXPECT_EQ(copy->Gradient()->Colors(), (TArrayOfColor32{1u, 2u, 3u}));
  // The colours are copied into the target's own gradient; the two fills never share one.
  EXPECT_NE(copy->Gradient(), source->Gradient());

  // A plain fill takes the fill's part only.
  auto plain = createOwned<TVrxFill>();
  // The source is of the derived class here. The plain fill has no outline properties and takes
  // the rest, gradient included.
  plain->Assign(source.get());
  EXPECT_EQ(plain->Transparent(), 0.75f);
  EXPECT_EQ(plain->Gradient()->Colors().size(), 3u);
}

TEST(VrxFill, AttributesAndChildrenAreWrittenAndRead) {
  // This file has no fixture, so the tests that save and load register the classes themselves.
  registerGradientClasses();
  registerFillClasses();
  auto fill = createOwned<TVrxFillPolygon>();
  fill->SetBackColor(0xFFFF0000u);
  {
    TVrxXml xml;
    TVrxXmlNote note(xml.setRoot("Fill"));
    ASSERT_TRUE(fill->SaveNoteProp(note, nullptr));
    // Construction defaults: rounded joins and closed ends are written.
    EXPECT_EQ(note.GetProperty("JoinStyle", -1), 1);
    EXPECT_EQ(note.GetProperty("EndStyle", -1), 3);
    EXPECT_EQ(note.GetProperty("Mode", "none"), "none");
    EXPECT_EQ(note.GetProperty("BackColor", "none"), "none");
    EXPECT_TRUE(note.FindNote("TVrxGradient"));
  }
  fill->SetJoinStyle(fjs_Bevelled);
  fill->SetEndStyle(fes_Squared);
  fill->SetMode(fm_Gradient);
  fill->SetSolid(0xFF112233u);
  fill->SetTransparent(0.5f);
  fill->SetGrowEnable(true);
  fill->SetGrowWidth(4.0f);
  fill->Gradient()->SetColors({0xFF000000u, 0xFFFFFFFFu});
  fill->Gradient()->SetStyle(gsLinearV);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Fill"));
  ASSERT_TRUE(fill->SaveNoteProp(note, nullptr));
  // Bevelled joins and squared ends are the stored defaults and are left out. The copy below gets
  // them back from the absent attributes, although a new fill starts with rounded joins and closed
  // ends.
  EXPECT_EQ(note.GetProperty("JoinStyle", "none"), "none");
  EXPECT_EQ(note.GetProperty("EndStyle", "none"), "none");
  EXPECT_EQ(note.GetProperty("Mode", -1), 1);

  auto copy = createOwned<TVrxFillPolygon>();
  // Given a value first, to show that loading resets BackColor to 0: it is not written to the
  // note, so the old value must not survive.
  copy->SetBackColor(0xFF00FF00u);
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->BackColor(), 0u);
  EXPECT_EQ(copy->Mode(), fm_Gradient);
  EXPECT_EQ(copy->Solid(), 0xFF112233u);
  EXPECT_EQ(copy->Transparent(), 0.5f);
  EXPECT_TRUE(copy->GrowEnable());
  EXPECT_EQ(copy->GrowWidth(), 4.0f);
  EXPECT_EQ(copy->JoinStyle(), fjs_Bevelled);
  EXPECT_EQ(copy->EndStyle(), fes_Squared);
  EXPECT_EQ(copy->Gradient()->Colors(), fill->Gradient()->Colors());
  EXPECT_EQ(copy->Gradient()->Style(), gsLinearV);

  // Values outside their ranges refuse the element; a stored transparency
  // is kept within 0..1.
  for (auto [name, value] : {std::pair{"Mode", "4"}, {"Mode", "-1"}, {"JoinStyle", "3"}, {"EndStyle", "9"}}) {
    TVrxXml bad;
    TVrxXmlNote badNote(bad.setRoot("Fill"));
    badNote.SetProperty(name, std::string(value), std::string());
    // An enumeration value out of range makes the load fail as a whole, where the transparency
    // below is brought into range and accepted: 7 becomes 1.
    EXPECT_FALSE(copy->LoadNoteProp(badNote, nullptr)) << name << "=" << value;
  }
  TVrxXml odd;
  TVrxXmlNote oddNote(odd.setRoot("Fill"));
  oddNote.SetProperty("Transparent", std::string("7"), std::string());
  ASSERT_TRUE(copy->LoadNoteProp(oddNote, nullptr));
  EXPECT_EQ(copy->Transparent(), 1.0f);
}

// Writes a test picture to disk and returns its path, since textures and pictures take a file name
// and not a bitmap.
std::string picturePath(const char* name, const raster::Bitmap32& picture) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. Creating the folder again when it already exists is no error.
  const std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "vrx_fill";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  // A function that returns a value cannot use ASSERT, so a failed save is reported here and the
  // path is returned regardless.
  EXPECT_TRUE(imaging::saveImage(picture, path).ok());
  return path;
}

TEST(VrxFill, TexturesAndPicturesPaintOverTheBackground) {
  // Top half red, bottom half blue.
  raster::Bitmap32 halves(20, 20, 0xFFFF0000u);
  raster::fillRect(halves, {0, 10, 20, 20}, 0xFF0000FFu);
  const std::string file = picturePath("halves.png", halves);

  auto fill = createOwned<TVrxFill>();
  fill->SetSolid(0xFF00FF00u);
  fill->SetMode(fm_Texture);
  fill->Texture()->SetFileName(file);
  fill->Texture()->SetScale(0.5f);
  // Tiles of 20 x 20 over a 40 x 40 target.
  raster::Bitmap32 tiled(40, 40);
  TPolygon32 all = rectPolygon(0, 0, 40, 40);
  fill->DrawPolygon(tiled, all);
  // The pattern repeats every 20 pixels: 25 falls on row 5 of the second tile and is red, 35 falls
  // on row 15 and is blue.
  for (auto [x, y, c] : {std::tuple{5, 5, 0xFFFF0000u}, {5, 15, 0xFF0000FFu}, {25, 25, 0xFFFF0000u}, {35, 35, 0xFF0000FFu}})
    EXPECT_EQ(tiled.pixel(x, y), c) << x << "," << y;

  // Centred inside a wide target, the background shows beside the picture.
  fill->SetMode(fm_Picture);
  fill->Picture()->SetFileName(file);
  fill->Picture()->SetMode(pm_Center);
  raster::Bitmap32 wide(60, 20);
  // The 20 pixel picture sits at columns 20 to 39 of 60, so x = 10 and x = 50 show the green
  // background and x = 30 the picture.
  fill->Draw(wide);
  EXPECT_EQ(wide.pixel(10, 5), 0xFF00FF00u);
  EXPECT_EQ(wide.pixel(30, 5), 0xFFFF0000u);
  EXPECT_EQ(wide.pixel(30, 15), 0xFF0000FFu);
  EXPECT_EQ(wide.pixel(50, 15), 0xFF00FF00u);
  // The picture object holds no pixels once Draw has returned.
  EXPECT_TRUE(fill->Picture()->Bitmap().empty());

  // A picture that cannot be read leaves the background.
  fill->Picture()->SetFileName(file + ".missing");
  // A visible BackColor takes the place of the green Solid as background, so the grey shows which
  // of the two was used.
  fill->SetBackColor(0xFF808080u);
  fill->Draw(wide);
  EXPECT_EQ(wide.pixel(30, 5), 0xFF808080u);
}

TEST(VrxFill, ImagesAreSavedAsChildrenAfterTheGradient) {
  registerGradientClasses();
  registerImageClasses();
  registerFillClasses();
  auto fill = createOwned<TVrxFill>();
  fill->SetMode(fm_Texture);
  // No such picture is created here: saving, loading and assigning work on the name alone.
  fill->Texture()->SetFileName("wood.jpg");
  fill->Texture()->SetScale(0.25f);
  fill->Picture()->SetMode(pm_Fit);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Fill"));
  ASSERT_TRUE(fill->SaveNoteProp(note, nullptr));
  std::vector<std::string> children;
  // Walks the child elements in document order, because the sequence of the names is checked as
  // well as their presence.
  for (platform::XmlElement e = note.Element().firstChildElement(); e; e = e.nextSiblingElement()) children.push_back(e.name());
  EXPECT_EQ(children, (std::vector<std::string>{"TVrxGradient", "TVrxTexture", "TVrxPicture"}));

  auto copy = createOwned<TVrxFill>();
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->Mode(), fm_Texture);
  EXPECT_EQ(copy->Texture()->FileName(), "wood.jpg");
  EXPECT_EQ(copy->Texture()->Scale(), 0.25f);
  EXPECT_EQ(copy->Picture()->Mode(), pm_Fit);

  auto assigned = createOwned<TVrxFill>();
  assigned->Assign(fill.get());
  EXPECT_EQ(assigned->Texture()->FileName(), "wood.jpg");
  EXPECT_EQ(assigned->Picture()->Mode(), pm_Fit);
  // The settings are copied, while each fill keeps a texture object of its own.
  EXPECT_NE(assigned->Texture(), fill->Texture());
}

}  // namespace
}  // namespace zt::vrx
