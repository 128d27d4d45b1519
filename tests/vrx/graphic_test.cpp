#include "vrx/graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "graphic_classes.h"
#include "vrx/graphic_geometry.h"

namespace zt::vrx {
namespace {

using test::TProbeGraphic;
using test::TRootGraphic;

TEST(VrxUnits, ConversionsAt96DotsPerInch) {
  struct Case {
    float value;
    TVrxUnits units;
    float pixels;
  };
  const Case cases[] = {
      {96, u_Px, 96},       {0.5f, u_Px, 0.5f},  {25.4f, u_Mm, 96},        {10, u_Mm, 37.795277f},
      {2.54f, u_Cm, 96},    {1, u_Cm, 37.795277f}, {1, u_Inch, 96},        {0.5f, u_Inch, 48},
      {210, u_Mm, 793.7008f}, {-1, u_Inch, -96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in unit " << int(c.units));
    EXPECT_NEAR(vrxUnitsToPixels(c.value, c.units, 96), c.pixels, 1e-3);
    EXPECT_NEAR(vrxPixelsToUnits(c.pixels, c.units, 96), c.value, 1e-4);
  }
  // Another resolution, and one that is not above 0 counting as 96.
  EXPECT_FLOAT_EQ(vrxUnitsToPixels(1, u_Inch, 300), 300);
  EXPECT_FLOAT_EQ(vrxUnitsToPixels(1, u_Inch, 0), 96);
  EXPECT_FLOAT_EQ(vrxUnitsToPixels(1, u_Inch, NAN), 96);
}

TEST(VrxGraphic, WithoutHandlersTheDisplayStateHasItsDefaults) {
  auto g = createOwned<TVrxGraphic1>();
  EXPECT_FALSE(g->PrintMode());
  EXPECT_EQ(g->Units(), u_Px);
  EXPECT_FLOAT_EQ(g->Dpi(), 96);
  EXPECT_FLOAT_EQ(g->GetDesign(), 1);
  EXPECT_FLOAT_EQ(g->OrigToDesign(12.5f), 12.5f);
  EXPECT_EQ(g->OrigToDesign(TFloatPoint{3, 4}), (TFloatPoint{3, 4}));
  EXPECT_EQ(g->DesignToOrig(TFloatRect{1, 2, 3, 4}), (TFloatRect{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(g->unitsToPixels(7), 7);
}

TEST(VrxGraphic, HandlersComeFromTheNearestGraphicUpTheOwnerChain) {
  auto root = createOwned<TRootGraphic>();
  root->design = 2;
  root->units = u_Mm;
  auto* page = create<TVrxGraphic2>(root.get());
  auto* layers = create<TVrxGraphicList>(page);
  auto* layer = create<TVrxGraphic3>(layers);  // two owners up, past the list
  EXPECT_FLOAT_EQ(layer->GetDesign(), 2);
  EXPECT_FLOAT_EQ(layer->OrigToDesign(10.0f), 20);
  EXPECT_EQ(layer->DesignToOrig(TFloatRect{2, 4, 6, 8}), (TFloatRect{1, 2, 3, 4}));
  EXPECT_NEAR(layer->unitsToPixels(25.4f), 96, 1e-3);
  layer->SetDpi(300);
  EXPECT_FLOAT_EQ(root->dpi, 300);
  // The properties read design units.
  EXPECT_EQ(layer->Location(), (TFloatRect{0, 0, 200, 200}));

  // A handler the object set itself is kept; later changes of the root's
  // handlers do not reach objects already made.
  root->OnGetDesign = nullptr;
  EXPECT_FLOAT_EQ(layer->GetDesign(), 2);
  EXPECT_FLOAT_EQ(create<TVrxGraphic1>(layers)->GetDesign(), 2);  // the page still has it
  layers->destroy();
  page->destroy();
}

TEST(VrxGraphic, PrintModeMakesTheDesignScaleOneAndTheViewportNeutral) {
  auto root = createOwned<TRootGraphic>();
  root->design = 3;
  root->shift = {5, 7};
  root->scale = {2, 3};
  auto g = createOwned<TVrxGraphic>(root.get());
  TFloatPoint shift, scale;
  g->GetViewport(shift, scale);
  EXPECT_EQ(shift, (TFloatPoint{5, 7}));
  g->SetPrintMode(true);
  g->GetViewport(shift, scale);
  EXPECT_EQ(shift, (TFloatPoint{0, 0}));
  EXPECT_EQ(scale, (TFloatPoint{1, 1}));
  EXPECT_FLOAT_EQ(g->GetDesign(), 1);
  // A design scale that is not above 0 would divide by zero: it counts as 1.
  g->SetPrintMode(false);
  root->design = 0;
  EXPECT_FLOAT_EQ(g->DesignToOrig(5.0f), 5);
}

TEST(VrxGraphic, ViewAndScreenConversions) {
  auto root = createOwned<TRootGraphic>();
  root->shift = {5, 7};
  root->scale = {2, 3};
  auto g = createOwned<TVrxGraphic>(root.get());
  EXPECT_EQ(g->ViewToScreen(TFloatPoint{10, 10}), (TFloatPoint{25, 37}));
  EXPECT_EQ(g->ViewToScreen(TFloatPoint{10, 10}, true), (TFloatPoint{25, 25}));
  EXPECT_EQ(g->ViewToScreen(TFloatRect{10, 10, 20, 20}), (TFloatRect{25, 37, 45, 67}));
  EXPECT_EQ(g->ViewToScreen(TFloatRect{10, 10, 20, 20}, true), (TFloatRect{25, 25, 45, 45}));
  EXPECT_FLOAT_EQ(g->ViewToScreen(10.0f), 25);
  EXPECT_EQ(g->ScreenToView(TFloatPoint{25, 37}), (TFloatPoint{10, 10}));
  EXPECT_EQ(g->ScreenToView(TFloatRect{25, 37, 45, 67}), (TFloatRect{10, 10, 20, 20}));
  EXPECT_FLOAT_EQ(g->ScreenToView(25.0f), 10);
  g->SetViewport({1, 2}, {4, 4});
  EXPECT_EQ(root->shift, (TFloatPoint{1, 2}));
  EXPECT_EQ(root->scale, (TFloatPoint{4, 4}));
}

TEST(VrxGraphic, PrintSizesAnEmptyBufferAndPaintsOnceInPrintMode) {
  auto root = createOwned<TRootGraphic>();
  root->design = 4;  // not used by a print
  auto probe = createOwned<TProbeGraphic>(root.get());
  probe->SetPosition({40, 40, 442, 240});  // design units: 10, 10, 110.5, 60 stored
  raster::Bitmap32 buffer;
  probe->Print(buffer);
  EXPECT_EQ(buffer.width(), 100);  // 100.5 rounds to even
  EXPECT_EQ(buffer.height(), 50);
  ASSERT_EQ(probe->paints.size(), 1u);
  EXPECT_EQ(probe->paints[0], pf_Print);
  EXPECT_TRUE(probe->printModeAtPaint[0]);
  EXPECT_FALSE(root->printMode);

  // A buffer that has a size keeps it.
  raster::Bitmap32 given(7, 3);
  probe->Print(given);
  EXPECT_EQ(given.width(), 7);
  EXPECT_EQ(probe->paintSizes.back(), (TFloatPoint{7, 3}));

  // Print mode goes off again when painting fails, and stays on when it was.
  probe->duringPaint = [] { throw std::runtime_error("paint failed"); };
  EXPECT_THROW(probe->Print(given), std::runtime_error);
  EXPECT_FALSE(root->printMode);
  root->printMode = true;
  EXPECT_THROW(probe->Print(given), std::runtime_error);
  EXPECT_TRUE(root->printMode);

  // A graphic without a size leaves the buffer empty and paints nothing.
  auto plain = createOwned<TVrxGraphic>(root.get());
  raster::Bitmap32 empty;
  plain->Print(empty);
  EXPECT_TRUE(empty.empty());
}

struct VrxGraphicList : testing::Test {
  VrxOwned<TVrxGraphicList> list = createOwned<TVrxGraphicList>();
  std::vector<std::string> log;
  TProbeGraphic* add(const char* name, TCursor corner, TCursor bitmap) {
    auto* p = create<TProbeGraphic>(list.get());
    p->name = name;
    p->log = &log;
    p->cornerAnswer = corner;
    p->bitmapAnswer = bitmap;
    return p;
  }
};

TEST_F(VrxGraphicList, HitTestsChooseTheFrontMostVisibleEntryAndCornersFirst) {
  TProbeGraphic* back = add("back", crNone, 3);
  TProbeGraphic* front = add("front", crNone, 4);
  EXPECT_EQ(list->HitTest({1, 1}), 4);
  EXPECT_EQ(list->Active(), front);
  // The corner pass runs over every entry before the picture pass.
  EXPECT_EQ(log, (std::vector<std::string>{"front:hit-corner", "back:hit-corner", "front:hit-bitmap"}));

  front->SetVisible(false);
  EXPECT_EQ(list->HitTest({1, 1}), 3);
  EXPECT_EQ(list->Active(), back);
  front->SetVisible(true);

  // A corner of the back entry wins over the body of the front one.
  back->cornerAnswer = 7;
  EXPECT_EQ(list->HitTest({1, 1}), 7);
  EXPECT_EQ(list->Active(), back);

  // Nothing hit: no active entry.
  back->cornerAnswer = back->bitmapAnswer = front->bitmapAnswer = crNone;
  EXPECT_EQ(list->HitTest({1, 1}), crNone);
  EXPECT_EQ(list->Active(), nullptr);

  // The default cursor (0) counts as a hit.
  auto* plain = create<TVrxGraphic>(list.get());
  EXPECT_EQ(list->HitTest({1, 1}), crDefault);
  EXPECT_EQ(list->Active(), plain);
}

TEST_F(VrxGraphicList, TheMouseReachesTheActiveEntryOnlyWhileAButtonIsHeld) {
  add("a", crNone, 1);
  TProbeGraphic* b = add("b", crNone, 2);
  list->HitTest({0, 0});
  log.clear();
  list->MouseMove(0, {1, 1});
  EXPECT_TRUE(log.empty());

  list->MouseDown(mbLeft, 0, {1, 1});
  list->MouseMove(ssShift, {2, 2});
  // While dragging, hit tests answer the last cursor without testing.
  b->bitmapAnswer = crNone;
  EXPECT_EQ(list->HitTest({50, 50}), 2);
  list->MouseUp(mbLeft, 0, {2, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:move", "b:up", "b:click"}));
  EXPECT_EQ(list->Buttons(), 0u);

  // Released: the next hit test tests again.
  log.clear();
  EXPECT_EQ(list->HitTest({50, 50}), 1);
  list->MouseMove(0, {3, 3});
  EXPECT_EQ(log, (std::vector<std::string>{"b:hit-corner", "a:hit-corner", "b:hit-bitmap", "a:hit-bitmap"}));

  // Two buttons: moves go on until the last is released.
  list->MouseDown(mbLeft, 0, {});
  list->MouseDown(mbRight, 0, {});
  list->MouseUp(mbLeft, 0, {});
  log.clear();
  list->MouseMove(0, {});
  EXPECT_EQ(log, std::vector<std::string>{"a:move"});
  list->MouseUp(mbRight, 0, {});
  log.clear();
  list->MouseMove(0, {});
  EXPECT_TRUE(log.empty());
}

TEST_F(VrxGraphicList, TheActiveEntryIsForgottenWhenItLeavesTheListOrIsFreed) {
  TProbeGraphic* a = add("a", crNone, 1);
  list->HitTest({0, 0});
  ASSERT_EQ(list->Active(), a);
  list->Remove(a);
  EXPECT_EQ(list->Active(), nullptr);
  list->Add(a);
  list->SetActive(a);
  ASSERT_EQ(list->Active(), a);
  a->destroy();
  EXPECT_EQ(list->Active(), nullptr);
  list->MouseDown(mbLeft, 0, {});  // reaches nothing, and nothing breaks
  list->MouseUp(mbLeft, 0, {});

  TProbeGraphic* b = add("b", crNone, 1);
  list->HitTest({0, 0});
  list->Clear(true);
  EXPECT_EQ(list->Active(), nullptr);
  (void)b;
  // Only an entry of the list can be made active.
  auto outsider = createOwned<TVrxGraphic>();
  list->SetActive(outsider.get());
  EXPECT_EQ(list->Active(), nullptr);
}

TEST_F(VrxGraphicList, PaintingGoesToTheVisibleEntriesBackToFront) {
  add("a", crNone, crNone);
  TProbeGraphic* b = add("b", crNone, crNone);
  add("c", crNone, crNone);
  b->SetVisible(false);
  raster::Bitmap32 buffer(4, 4);
  list->Paint(buffer, pf_Bitmap | pf_Corner);
  EXPECT_EQ(log, (std::vector<std::string>{"a:paint", "c:paint"}));
  EXPECT_EQ(b->paints.size(), 0u);
}

TEST(VrxGraphic, DataIsCopiedAndStored) {
  registerGraphicClasses();
  auto a = createOwned<TVrxGraphic>();
  auto b = createOwned<TVrxGraphic>();
  a->SetData("tag=1");
  b->Assign(a.get());
  EXPECT_EQ(b->Data(), "tag=1");
  TVrxXml xml;
  TVrxXmlNote root(xml.setRoot("Root"));
  ASSERT_TRUE(a->SaveNote(root, nullptr));
  EXPECT_EQ(root.GetProperty("Data", ""), "tag=1");
  auto c = createOwned<TVrxGraphic>();
  ASSERT_TRUE(c->LoadNote(root, nullptr));
  EXPECT_EQ(c->Data(), "tag=1");
  EXPECT_NE(FindVrxClass("TVrxGraphicList"), nullptr);
}

}  // namespace
}  // namespace zt::vrx
