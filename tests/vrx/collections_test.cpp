/*
 * Runs effect and filter lists and checks which items take part, in what order and with which
 * rectangle, and what a throwing item does to the rest. The fixture makes one list of each kind
 * and fills it with items that write their name and rectangle to a shared log, which most tests of
 * running order then compare as a whole. Other tests look at margins or pixels, take items through
 * undo and through an XML note and back, and follow a change from an item up to the object that
 * owns its list.
 */
#include "vrx/collections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vrx/effects.h"
#include "vrx/filter_mask.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

std::string rectText(const TFloatRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// An effect that logs the rectangle it is given and grows it by Grow on
// every side (or throws, when told to).
class TLogEffect : public TVrxEffect {
  ZT_VRX_CLASS(TLogEffect, TVrxEffect)

  std::vector<std::string>* log = nullptr;
  std::string name;
  float grow = 1;
  bool fail = false;

  // The only place where grow enters, so any growth that a later effect logs has come through this
  // override.
  TFloatRect CalcBorder(TVrxObject*, const TFloatRect& Border) override {
    return {Border.left - grow, Border.top - grow, Border.right + grow, Border.bottom + grow};
  }
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override {
    // Logged before the throw and before the base call, so a failing effect still leaves its
    // entry, and the entry shows the rectangle as received, not as grown.
    log->push_back(name + ":" + rectText(Rect));
    if (fail) throw std::runtime_error("broken effect");
    TVrxEffect::Apply(Target, Buffer, Rect);
  }
};

// A filter that logs the rectangle it is given and then spoils it.
class TLogFilter : public TVrxFilter {
  ZT_VRX_CLASS(TLogFilter, TVrxFilter)

  std::vector<std::string>* log = nullptr;
  std::string name;
  bool fail = false;

  // Rect comes by value here, while an effect gets a reference: nothing a filter does to its copy
  // reaches the caller or the next filter.
  void Apply(raster::Bitmap32&, TFloatRect Rect) override {
    log->push_back(name + ":" + rectText(Rect));
    if (fail) throw std::runtime_error("broken filter");
  }
};

// A document root holding a history.
class THistoryRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(THistoryRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

// An owner that notes the update level each change notification carries.
class TOwnerProbe : public TVrxGraphic {
  ZT_VRX_CLASS(TOwnerProbe, TVrxGraphic)
  std::vector<int> levels;

 protected:
  // The level is read inside the notification because it does not last: it is back at 0 once the
  // setter that caused the change has returned.
  void Change() override {
    TVrxGraphic::Change();
    levels.push_back(UpdateLevel());
  }
};

class VrxCollections : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGraphicClasses();
    registerEffectClasses();
    registerFilterClasses();
    registerCollectionClasses();
    effects = createOwned<TVrxEffectCollection>();
    filters = createOwned<TVrxFilterCollection>();
  }

  // The effect is made inside the list, so the returned pointer is only borrowed. It comes back
  // switched on; a test that wants it off says so.
  TLogEffect* logEffect(const std::string& name, float grow = 1) {
    auto* e = create<TLogEffect>(effects.get());
    e->log = &log;
    e->name = name;
    e->grow = grow;
    e->SetEnable(true);
    return e;
  }
  TLogFilter* logFilter(const std::string& name, TVrxFilterType types) {
    auto* f = create<TLogFilter>(filters.get());
    f->log = &log;
    f->name = name;
    f->SetTypes(types);
    f->SetEnable(true);
    return f;
  }

  // Declared before the two lists so that it is destroyed after them, since their items keep a raw
  // pointer to it.
  std::vector<std::string> log;
  VrxOwned<TVrxEffectCollection> effects;
  VrxOwned<TVrxFilterCollection> filters;
};

TEST_F(VrxCollections, MarginsComeFromTheEnabledPixelModeEffectsInListOrder) {
  auto* contour = create<TVrxEffectConture>(effects.get());
  contour->SetEnable(true);
  auto* shadow = create<TVrxEffectShadow>(effects.get());
  shadow->SetSmooth(3);
  shadow->SetOffset({4, 4});
  shadow->SetEnable(true);
  // The contour gives 2 on each side and the shadow 4.5. The offset of 4 adds only on the sides
  // the shadow falls towards and takes nothing off the others: right and bottom are 2 + 4.5 + 4 =
  // 10.5, left and top 2 + 4.5 = 6.5.
  EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{6.5f, 6.5f, 10.5f, 10.5f}));

  // A shadow falling up and left grows the left and top margins, which come
  // out as positive numbers.
  shadow->SetOffset({-4, -5});
  // Left is 2 + 4.5 + 4 = 10.5 and top 2 + 4.5 + 5 = 11.5; right and bottom keep 6.5.
  EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{10.5f, 11.5f, 6.5f, 6.5f}));

  // Disabled effects and effects in percent mode add nothing.
  shadow->SetEnable(false);
  EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{2, 2, 2, 2}));
  // The contour is still enabled here, so the zero margins come from the percent mode alone.
  contour->SetPersent(true);
  EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{0, 0, 0, 0}));
}

TEST_F(VrxCollections, EachEffectSeesTheRectangleGrownByTheOnesBeforeIt) {
  logEffect("a", 1);
  logEffect("b", 2)->SetEnable(false);
  logEffect("c", 3);
  logEffect("d", 0);
  raster::Bitmap32 buffer(40, 40);
  const TFloatRect rect{10, 10, 20, 20};
  effects->Apply(nullptr, buffer, rect);
  // From 10..20, a grows by 1 to 9..21, which c sees; c grows by 3 to 6..24, which d sees. Had the
  // disabled b counted, c would have been given 7..23. The last effect grows nothing and is there
  // to show what c left.
  EXPECT_EQ(log, (std::vector<std::string>{"a:" + rectText({10, 10, 20, 20}), "c:" + rectText({9, 9, 21, 21}),
                                           "d:" + rectText({6, 6, 24, 24})}));
}

TEST_F(VrxCollections, AFailingEffectLeavesTheRectangleAndStopsNoOther) {
  logEffect("a", 1)->fail = true;
  logEffect("b", 1);
  raster::Bitmap32 buffer(8, 8);
  effects->Apply(nullptr, buffer, {2, 2, 4, 4});
  // The exception does not leave Apply. It is thrown before a could grow the rectangle, so b gets
  // 2..4 and not 1..5.
  EXPECT_EQ(log, (std::vector<std::string>{"a:" + rectText({2, 2, 4, 4}), "b:" + rectText({2, 2, 4, 4})}));
}

TEST_F(VrxCollections, ABleedRunsOnlyAfterAnotherEnabledEffect) {
  const raster::Color32 red = raster::color32(255, 0, 0);
  // Gives a new buffer on each call, because Apply paints into the one it is handed and a used
  // buffer would carry the earlier result along.
  auto paintedBuffer = [&] {
    raster::Bitmap32 buffer(10, 10);
    for (int y = 4; y < 6; ++y)
      for (int x = 4; x < 6; ++x) buffer.pixel(x, y) = red;
    return buffer;
  };
  auto* bleed = create<TVrxEffectBleed>(effects.get());
  // A bleed is on from the start. Were it off, the empty corners below would prove nothing about
  // the rule.
  ASSERT_TRUE(bleed->Enable());
  raster::Bitmap32 alone = paintedBuffer();
  effects->Apply(nullptr, alone, {4, 4, 6, 6});
  EXPECT_EQ(alone.pixel(0, 0), raster::clTransparent32);
  EXPECT_EQ(alone.pixel(9, 5), raster::clTransparent32);

  // A disabled effect before it does not count.
  auto* contour = create<TVrxEffectConture>(effects.get());
  // The contour was added after the bleed, and only effects that come before the bleed matter to
  // it, so it is moved to the front.
  effects->Move(contour, 0);
  contour->SetColor(raster::color32(0, 0, 255));
  contour->SetSize({1, 1, 1, 1});
  raster::Bitmap32 stillAlone = paintedBuffer();
  effects->Apply(nullptr, stillAlone, {4, 4, 6, 6});
  EXPECT_EQ(stillAlone.pixel(0, 0), raster::clTransparent32);

  // With the contour on, the contour paints a blue ring around the red
  // square and the bleed stretches the ring out to the edges.
  contour->SetEnable(true);
  raster::Bitmap32 both = paintedBuffer();
  // The contour grows 4..6 by 1 to 3..7, so pixel (3, 3) is its own ring, while (0, 0), (9, 5) and
  // (5, 0) lie outside that and can only be filled by the bleed.
  effects->Apply(nullptr, both, {4, 4, 6, 6});
  const raster::Color32 blue = raster::color32(0, 0, 255);
  EXPECT_EQ(both.pixel(4, 4), red);
  EXPECT_EQ(both.pixel(3, 3), blue);
  EXPECT_EQ(both.pixel(0, 0), blue);
  EXPECT_EQ(both.pixel(9, 5), blue);
  EXPECT_EQ(both.pixel(5, 0), blue);
}

TEST_F(VrxCollections, FiltersRunByTypeInListOrderEachWithTheCallersRectangle) {
  logFilter("pre1", ft_Pre);
  logFilter("post", ft_Post);
  logFilter("off", ft_Pre)->SetEnable(false);
  logFilter("pre2", ft_Pre)->fail = true;
  logFilter("pre3", ft_Pre);
  // A plain effect in a filter list is not a filter.
  create<TVrxEffectConture>(filters.get())->SetEnable(true);
  raster::Bitmap32 buffer(4, 4);
  const std::string r = rectText({1, 1, 3, 3});
  filters->Apply(buffer, {1, 1, 3, 3}, ft_Pre);
  // Each entry has the same rectangle, unlike in an effect list, and pre3 still runs after pre2
  // has thrown.
  EXPECT_EQ(log, (std::vector<std::string>{"pre1:" + r, "pre2:" + r, "pre3:" + r}));
  log.clear();
  filters->Apply(buffer, {1, 1, 3, 3}, ft_Post);
  EXPECT_EQ(log, (std::vector<std::string>{"post:" + r}));
}

TEST_F(VrxCollections, AFiltersTypeIsRecordedAndStored) {
  // Declared before the root, which keeps a raw pointer to it.
  TVrxHistory history;
  auto root = createOwned<THistoryRoot>();
  root->Link(&history);
  auto* filter = create<TVrxFilter>(root.get());
  EXPECT_FALSE(filter->Enable());
  EXPECT_EQ(filter->Types(), ft_Pre);
  // Recording starts only here, so the single entry counted below is the change of type.
  history.SetEnable(true);
  filter->SetTypes(ft_Post);
  ASSERT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_EQ(filter->Types(), ft_Pre);
  history.Redo();
  EXPECT_EQ(filter->Types(), ft_Post);

  TVrxXml xml;
  TVrxXmlNote top(xml.setRoot("Root"));
  ASSERT_TRUE(filter->SaveNote(top, nullptr));
  // SaveNote has changed the note it was given: it now stands for the filter's own element and can
  // be passed straight to LoadNote.
  TVrxXmlNote note = top;
  EXPECT_EQ(note.Name(), "TVrxFilter");
  EXPECT_EQ(note.GetProperty("Types", -1), 1);
  auto loaded = createOwned<TVrxFilter>();
  ASSERT_TRUE(loaded->LoadNote(note, nullptr));
  EXPECT_EQ(loaded->Types(), ft_Post);
  // A stored type out of range reads as pre.
  note.SetProperty("Types", 7, 0);
  // The filter still held ft_Post from the load before, so reading ft_Pre shows that the bad
  // number resets the type and does not just leave it alone.
  ASSERT_TRUE(loaded->LoadNote(note, nullptr));
  EXPECT_EQ(loaded->Types(), ft_Pre);
}

TEST_F(VrxCollections, EachCollectionLoadsOnlyItsOwnItems) {
  auto* contour = create<TVrxEffectConture>(effects.get());
  contour->SetColor(0xFF123456u);
  create<TVrxEffectBleed>(effects.get());
  TVrxXml xml;
  TVrxXmlNote root(xml.setRoot("Root"));
  ASSERT_TRUE(effects->SaveNote(root, nullptr));
  TVrxXmlNote list = root;
  EXPECT_EQ(list.Name(), "TVrxEffectCollection");
  // A filter smuggled into the effect list.
  list.CreateNote("TVrxFilter");

  auto copy = createOwned<TVrxEffectCollection>();
  ASSERT_TRUE(copy->LoadNote(list, nullptr));
  // Three children went in. The foreign one is skipped without making the load fail.
  ASSERT_EQ(copy->Count(), 2);
  ASSERT_TRUE(copy->Item(0)->Is<TVrxEffectConture>());
  EXPECT_EQ(static_cast<TVrxEffectConture*>(copy->Item(0))->Color(), 0xFF123456u);
  EXPECT_TRUE(copy->Item(1)->Is<TVrxEffectBleed>());

  // The same elements under the filter, page and layer lists give nothing.
  list.SetName("TVrxFilterCollection");
  // Of the same three children, the filter list keeps just the TVrxFilter and passes over both
  // effects.
  ASSERT_TRUE(filters->LoadNote(list, nullptr));
  EXPECT_EQ(filters->Count(), 1);
  EXPECT_TRUE(filters->Item(0)->Is<TVrxFilter>());
  list.SetName("TVrxPageCollection");
  auto pages = createOwned<TVrxPageCollection>();
  pages->LoadNote(list, nullptr);
  EXPECT_EQ(pages->Count(), 0);
  list.SetName("TVrxLayerCollection");
  auto layers = createOwned<TVrxLayerCollection>();
  layers->LoadNote(list, nullptr);
  EXPECT_EQ(layers->Count(), 0);
}

TEST_F(VrxCollections, AChangedItemMakesTheOwnerRebuild) {
  // Declared first so that it outlives the parts below, which are made with it as their owner.
  auto owner = createOwned<TOwnerProbe>();
  // Parts of an object that is no list are freed by whoever made them.
  auto list = createOwned<TVrxEffectCollection>(owner.get());
  auto* shadow = create<TVrxEffectShadow>(list.get());
  auto filterList = createOwned<TVrxFilterCollection>(owner.get());
  auto* filter = create<TVrxFilter>(filterList.get());
  auto direct = createOwned<TVrxFilter>(owner.get());
  // Making the parts may already have notified the owner; only the changes below are to be
  // counted.
  owner->levels.clear();

  shadow->SetColor(0xFF00FF00u);
  // One entry means one notification for each setter call, whether it passes through a list or, as
  // with the direct filter, comes straight from the part.
  EXPECT_EQ(owner->levels, (std::vector<int>{kUpdateRebuild}));
  owner->levels.clear();
  filter->SetTypes(ft_Post);
  EXPECT_EQ(owner->levels, (std::vector<int>{kUpdateRebuild}));
  owner->levels.clear();
  direct->SetTypes(ft_Post);
  EXPECT_EQ(owner->levels, (std::vector<int>{kUpdateRebuild}));
  EXPECT_EQ(owner->UpdateLevel(), 0);
}

}  // namespace
}  // namespace zt::vrx
