// One page laid out with a panel for each fill, stroke and effect and a
// fitted block of text, written as a PNG into the build folder for the eye
// and probed at a few points of each panel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/imaging/image_writer.h"
#include "platform/raster/color.h"
#include "platform/raster/draw.h"
#include "vrx/collections.h"
#include "vrx/effect_frame.h"
#include "vrx/effects.h"
#include "vrx/fill.h"
#include "vrx/filter_mask.h"
#include "vrx/gradient.h"
#include "vrx/image.h"
#include "vrx/stroke.h"
#include "vrx/text.h"

#ifndef ZT_BUILD_DIR
#define ZT_BUILD_DIR "."
#endif

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;
using raster::alphaOf;
using raster::Bitmap32;
using raster::color32;
using raster::Color32;

constexpr int kPanel = 120;  // panels are kPanel x kPanel, in rows of six
constexpr Color32 kPaper = color32(250, 250, 245);

TRect panel(int column, int row) {
  return {column * kPanel + 10, row * kPanel + 10, column * kPanel + kPanel - 10, row * kPanel + kPanel - 10};
}

TPolygon32 box(const TRect& r) {
  TPolygon32 p;
  p.Add(TFloatPoint{float(r.left), float(r.top)});
  p.Add(TFloatPoint{float(r.right), float(r.top)});
  p.Add(TFloatPoint{float(r.right), float(r.bottom)});
  p.Add(TFloatPoint{float(r.left), float(r.bottom)});
  return p;
}

int redOf(Color32 c) { return raster::redOf(c); }
int blueOf(Color32 c) { return raster::blueOf(c); }

// A layer-like object: a blue square in a buffer grown by the effects'
// margins, decorated by the collection and put on the page at the panel.
// Pad adds room beyond the effects' margins.
void paintWithEffects(Bitmap32& page, const TRect& place, TVrxEffectCollection& effects, int pad = 0) {
  const TFloatRect margin = effects.CalcBorder(nullptr);
  const int ml = int(margin.left) + pad, mt = int(margin.top) + pad;
  const int w = 60, h = 50;
  Bitmap32 buffer(w + ml + int(margin.right) + pad, h + mt + int(margin.bottom) + pad);
  raster::fillRect(buffer, {ml, mt, ml + w, mt + h}, color32(40, 90, 220));
  effects.Apply(nullptr, buffer, {float(ml), float(mt), float(ml + w), float(mt + h)});
  buffer.setDrawMode(raster::DrawMode::Blend);
  buffer.setCombineMode(raster::CombineMode::Merge);
  raster::draw(page, place.left + 20 - ml, place.top + 20 - mt, buffer);
}

TEST(VrxPagePicture, OnePageShowsEveryFillStrokeEffectAndAFittedText) {
  registerGraphicClasses();
  registerImageClasses();
  registerEffectClasses();
  registerFilterClasses();
  registerCollectionClasses();
  registerGradientClasses();
  registerFillClasses();
  registerStrokeClasses();
  registerTextClasses();

  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "vrx_page_picture";
  fs::create_directories(dir);
  // A small checker picture for the texture and picture fills.
  Bitmap32 checker(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.pixel(x, y) = (x < 4) == (y < 4) ? color32(0, 160, 0) : color32(255, 220, 0);
  const std::string checkerFile = (dir / "checker.png").string();
  ASSERT_TRUE(imaging::saveImage(checker, checkerFile).ok());

  Bitmap32 page(6 * kPanel, 3 * kPanel, kPaper);

  // Row 0: fills.
  auto solid = createOwned<TVrxFill>();
  solid->SetEnable(true);
  solid->SetSolid(color32(220, 30, 30));
  TPolygon32 p0 = box(panel(0, 0));
  solid->DrawPolygon(page, p0);

  auto gradient = createOwned<TVrxFill>();
  gradient->SetEnable(true);
  gradient->SetMode(fm_Gradient);
  gradient->Gradient()->SetColors({color32(0, 0, 0), color32(255, 255, 255)});
  gradient->Gradient()->SetStyle(gsLinearH);
  TPolygon32 p1 = box(panel(1, 0));
  gradient->DrawPolygon(page, p1);

  auto texture = createOwned<TVrxFill>();
  texture->SetEnable(true);
  texture->SetMode(fm_Texture);
  texture->Texture()->SetFileName(checkerFile);
  TPolygon32 p2 = box(panel(2, 0));
  texture->DrawPolygon(page, p2);

  auto picture = createOwned<TVrxFill>();
  picture->SetEnable(true);
  picture->SetMode(fm_Picture);
  picture->Picture()->SetFileName(checkerFile);
  Bitmap32 placed(100, 100);
  picture->Draw(placed);
  raster::draw(page, panel(3, 0).left, panel(3, 0).top, placed);

  auto band = createOwned<TVrxFillPolygon>();
  band->SetEnable(true);
  band->SetSolid(color32(120, 0, 160));
  band->SetGrowEnable(true);
  band->SetGrowWidth(10);
  TPolygon32 p4 = box({panel(4, 0).left + 15, panel(4, 0).top + 15, panel(4, 0).right - 15, panel(4, 0).bottom - 15});
  band->DrawPolygon(page, p4);

  // Row 1: strokes, then the text block.
  auto line = createOwned<TVrxStrokePolygon>();
  line->SetEnable(true);
  line->SetSolid(color32(0, 0, 0));
  line->SetWidth(6);
  TPolygon32 s0 = box(panel(0, 1));
  line->DrawPolygon(page, s0);
  auto dashes = createOwned<TVrxStrokePolygon>();
  dashes->SetEnable(true);
  dashes->SetSolid(color32(0, 90, 200));
  dashes->SetWidth(6);
  dashes->SetStyle(ss_Dash);
  TPolygon32 s1 = box(panel(1, 1));
  dashes->DrawPolygon(page, s1);

  auto text = createOwned<TVrxText>();
  text->SetFont("DejaVu Sans");
  text->SetText("Зентаво 2D");
  const TRect tr{panel(2, 1).left, panel(2, 1).top + 30, panel(5, 1).right, panel(2, 1).bottom - 30};
  const TFloatRect textRect{float(tr.left), float(tr.top), float(tr.right), float(tr.bottom)};
  const TFloatRect fitted = text->AdaptiveRect(textRect, true);
  TPolygon32 glyphs;
  text->DrawPolygon(glyphs, fitted);
  auto ink = createOwned<TVrxFill>();
  ink->SetEnable(true);
  ink->SetSolid(color32(20, 20, 20));
  ink->DrawPolygon(page, glyphs);

  // Row 2: effects.
  auto conture = createOwned<TVrxEffectCollection>();
  auto* c = create<TVrxEffectConture>(conture.get());
  c->SetEnable(true);
  c->SetColor(color32(255, 120, 0));
  c->SetSize({4, 4, 4, 4});
  paintWithEffects(page, panel(0, 2), *conture);

  auto shadow = createOwned<TVrxEffectCollection>();
  auto* sh = create<TVrxEffectShadow>(shadow.get());
  sh->SetEnable(true);
  sh->SetSmooth(4);
  sh->SetOffset({8, 8});
  paintWithEffects(page, panel(1, 2), *shadow);

  auto glow = createOwned<TVrxEffectCollection>();
  auto* g = create<TVrxEffectGlow>(glow.get());
  g->SetEnable(true);
  g->SetSmooth(5);
  paintWithEffects(page, panel(2, 2), *glow);

  auto reflect = createOwned<TVrxEffectCollection>();
  auto* r = create<TVrxEffectReflect>(reflect.get());
  r->SetEnable(true);
  r->SetOffset(2);
  r->SetDepth(30);
  paintWithEffects(page, panel(3, 2), *reflect);

  auto inner = createOwned<TVrxEffectCollection>();
  auto* in = create<TVrxEffectShadow>(inner.get());
  in->SetEnable(true);
  in->SetMode(esm_Inner);
  in->SetSmooth(4);
  in->SetOffset({5, 5});
  paintWithEffects(page, panel(4, 2), *inner);

  auto bleed = createOwned<TVrxEffectCollection>();
  auto* bc = create<TVrxEffectConture>(bleed.get());
  bc->SetEnable(true);
  bc->SetColor(color32(0, 160, 80));
  bc->SetSize({3, 3, 3, 3});
  // The frame paints nothing; the bleed stretches the contour's edge out
  // over the room left around it.
  create<TVrxEffectFrame>(bleed.get())->SetEnable(true);
  create<TVrxEffectBleed>(bleed.get());
  paintWithEffects(page, panel(5, 2), *bleed, 12);

  const fs::path out = fs::path(ZT_BUILD_DIR) / "vrx_page.png";
  ASSERT_TRUE(imaging::saveImage(page, out.string()).ok()) << out;
  EXPECT_GT(fs::file_size(out), 1000u);

  auto at = [&](int column, int row, int dx, int dy) { return page.pixel(panel(column, row).left + dx, panel(column, row).top + dy); };
  // Fills.
  EXPECT_EQ(at(0, 0, 50, 50), color32(220, 30, 30));
  EXPECT_EQ(page.pixel(5, 5), kPaper);
  EXPECT_LT(redOf(at(1, 0, 5, 50)), redOf(at(1, 0, 95, 50)));
  const Color32 t = at(2, 0, 50, 50);
  EXPECT_TRUE(t == color32(0, 160, 0) || t == color32(255, 220, 0)) << std::hex << t;
  EXPECT_EQ(at(3, 0, 10, 10), color32(0, 160, 0));
  EXPECT_EQ(at(3, 0, 90, 10), color32(255, 220, 0));
  EXPECT_EQ(at(4, 0, 15, 50), color32(120, 0, 160));
  EXPECT_EQ(at(4, 0, 50, 50), kPaper);
  // Strokes: the line on the edge, nothing in the middle.
  EXPECT_EQ(at(0, 1, 50, 0), color32(0, 0, 0));
  EXPECT_EQ(at(0, 1, 50, 50), kPaper);
  int dashed = 0, gaps = 0;
  for (int x = 0; x < 100; ++x) (blueOf(at(1, 1, x, 0)) == 200 && redOf(at(1, 1, x, 0)) == 0 ? dashed : gaps)++;
  EXPECT_GT(dashed, 30);
  EXPECT_GT(gaps, 10);
  // The text lies within its rectangle and fills a part of it.
  int inkInside = 0, inkOutside = 0;
  for (int y = tr.top - 25; y < tr.bottom + 25; ++y)
    for (int x = tr.left; x < tr.right; ++x) {
      const bool dark = redOf(page.pixel(x, y)) < 100;
      if (!dark) continue;
      (y >= tr.top - 1 && y <= tr.bottom + 1 ? inkInside : inkOutside)++;
    }
  EXPECT_GT(inkInside, 300);
  EXPECT_EQ(inkOutside, 0);
  // Effects: the object sits at (20, 20) of each panel, 60 x 50.
  const Color32 blue = color32(40, 90, 220);
  EXPECT_EQ(at(0, 2, 17, 40), color32(255, 120, 0));
  EXPECT_EQ(at(0, 2, 50, 40), blue);
  EXPECT_LT(redOf(at(1, 2, 85, 75)), 120);  // shadow below right
  EXPECT_EQ(at(1, 2, 50, 40), blue);
  EXPECT_GT(redOf(at(2, 2, 17, 40)), 245);  // yellow glow left of the object
  EXPECT_LT(blueOf(at(2, 2, 17, 40)), 240);
  EXPECT_EQ(at(3, 2, 50, 71), blue);  // the first reflected row, below a gap of 2
  EXPECT_EQ(at(3, 2, 50, 70), kPaper);
  EXPECT_LT(blueOf(at(4, 2, 22, 22)), 150);  // inner shadow at the top left edge
  EXPECT_EQ(at(4, 2, 70, 60), blue);
  EXPECT_EQ(at(5, 2, 10, 40), color32(0, 160, 80));  // the contour bled out to the margin
  EXPECT_EQ(at(5, 2, 10, 10), color32(0, 160, 80));
  EXPECT_EQ(at(5, 2, 3, 40), kPaper);
}

}  // namespace
}  // namespace zt::vrx
