// The transition tables and the helpers that give slides their transitions
// and read them back in the browser's and the timeline's numbering, on a
// show of the process with texture managers that only register pictures.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/content/transition_helpers.h"
#include "app/content/transition_tables.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/random.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

using engine::TSlide;
using engine::TSlideAnimation;

constexpr int kLargestTexture = 4096;

// The process's show with two slides, and texture managers.
class TransitionHelpersTest : public ::testing::Test {
 protected:
  // The managers come first because the loop below walks TEXTURES. The container already holds one
  // slide of its own, so a single Add makes two, and slide(0) is the container's own.
  void SetUp() override {
    engine::CreateTextureManagers();
    // As a render thread does when it has made its context.
    for (const auto& textures : engine::TEXTURES) textures->Init(false, kLargestTexture);
    show_ = std::make_unique<engine::TSlideContainer>();
    show_->Add(std::make_unique<TSlide>());
    engine::SlideShow = show_.get();
  }
  // This undoes SetUp in reverse. The global pointer is cleared before the show it points to goes,
  // and the show goes before the managers, because its masks hold ids of pictures registered
  // there.
  void TearDown() override {
    engine::SlideShow = nullptr;
    show_.reset();
    engine::FreeTextureManagers();
  }
  TSlide* slide(int i = 0) { return show_->Get(i); }

  std::unique_ptr<engine::TSlideContainer> show_;
};

// The group and index use the browsers' numbering: 1 Standard, 2 3D, 3 gradient masks, 4 Dual. The
// cell uses the timeline's: 1 a joint run of Standard and 3D, 2 gradient masks, 3 Dual.
struct Item {
  int group;
  int index;
  TSlideAnimation kind;
  TTimeLineTransitionCell cell;
};

// Every item of the Standard, 3D and Dual browsers with the kind and the
// timeline cell it must have.
std::vector<Item> browserItems() {
  std::vector<Item> items;
  for (int k = 0; k < kStandardTransitionCount; ++k) items.push_back({1, k, TransitionsStandard[k], {1, k}});
  // On the timeline the 3D kinds continue the Standard run, so 3D item 5 stands in cell {1, 29}.
  for (int k = 0; k < k3DTransitionCount; ++k) items.push_back({2, k, Transitions3D[k], {1, 24 + k}});
  for (int k = 0; k < kDualTransitionCount; ++k) items.push_back({4, k, TransitionsDual[k], {3, k}});
  return items;
}

TEST_F(TransitionHelpersTest, EveryBrowserItemRoundTripsThroughBothNumberings) {
  const std::vector<Item> items = browserItems();
  // The tables hold 24, 12 and 23 kinds. A table that grows or shrinks stops the test here, before
  // the loop.
  ASSERT_EQ(items.size(), 59u);
  std::set<TSlideAnimation> kinds;
  for (const Item& item : items) {
    SCOPED_TRACE(::testing::Message() << "group " << item.group << " item " << item.index);
    kinds.insert(item.kind);
    EXPECT_EQ(TransitionOfGroup(item.group, item.index), item.kind);
    // A mask index is planted so that the -1 expected below must come from SetSlideTransition and
    // not from an earlier round.
    slide()->mGradientNum = 5;
    SetSlideTransition(slide(), item.group, item.index);
    EXPECT_EQ(slide()->mAnimation, item.kind);
    EXPECT_EQ(slide()->mGradientNum, -1);
    EXPECT_EQ(GetTransitionInfo(slide()), (TTransitionInfo{item.group, item.index}));
    EXPECT_EQ(GetTimeLineTransitionCell(slide()), item.cell);
    EXPECT_EQ(TimeLineCellOfItem(item.group, item.index), item.cell);
    // The timeline's run of group 1 names the same kind.
    if (item.cell.EffectGroup == 1) {
      EXPECT_EQ(TransitionOfGroup(1, item.cell.EffectIndex), item.kind);
    }
  }
  // Reading a kind back into a browser item works only while no kind is listed twice, so the set
  // must be as large as the list.
  EXPECT_EQ(kinds.size(), 59u) << "a kind stands in two places";
  for (const TSlideAnimation none : {engine::saEmpty, engine::saGradientMask, engine::saGradientMaskBackground}) {
    EXPECT_EQ(kinds.count(none), 0u);
  }
}

TEST_F(TransitionHelpersTest, GradientItemsLoadTheirMaskAndReadItsNumberBack) {
  std::map<int, int> maskIndexOf;
  // Item 7 comes twice on purpose: its second round must find the mask already loaded, so four
  // rounds leave three masks.
  for (const int k : {0, 7, 43, 7}) {
    SCOPED_TRACE(k);
    SetSlideTransition(slide(), 3, k);
    EXPECT_EQ(slide()->mAnimation, engine::saGradientMask);
    // The test stops here on a negative number, as it indexes mMasks below. It is a place in the
    // show's mask list, not the browser's item number, which is found again through the mask's
    // picture.
    ASSERT_GE(slide()->mGradientNum, 0);
    if (maskIndexOf.count(k) != 0) {
      EXPECT_EQ(slide()->mGradientNum, maskIndexOf[k]) << "the mask was loaded twice";
    }
    maskIndexOf[k] = slide()->mGradientNum;
    EXPECT_EQ(engine::TEXTURES[0]->getPath(show_->mMasks[std::size_t(slide()->mGradientNum)].id()),
              TransitionMaskPath(k));
    EXPECT_EQ(GetTransitionInfo(slide()), (TTransitionInfo{3, k}));
    EXPECT_EQ(GetTimeLineTransitionCell(slide()), (TTimeLineTransitionCell{2, k}));
    EXPECT_EQ(TimeLineCellOfItem(3, k), (TTimeLineTransitionCell{2, k}));
  }
  EXPECT_EQ(show_->mMasks.size(), 3u);
}

TEST_F(TransitionHelpersTest, KindsOfNoBrowserAndMasksOfNoNumber) {
  // The two numberings part for a slide without a transition: no browser has an item for it, but
  // the timeline has cell 36, right after the 24 Standard and 12 3D kinds. A gradient slide whose
  // mask can't be found counts as mask 0.
  const struct {
    const char* name;
    TSlideAnimation kind;
    int gradientNum;
    TTransitionInfo info;
    TTimeLineTransitionCell cell;
  } cases[] = {
      {"no transition", engine::saEmpty, -1, {-1, -1}, {1, 36}},
      {"the dissolve", engine::saAlpha, -1, {1, 0}, {1, 0}},
      {"gradient into the background", engine::saGradientMaskBackground, -1, {-1, -1}, {-1, -1}},
      {"a gradient mask never loaded", engine::saGradientMask, -1, {3, 0}, {2, 0}},
      {"a mask index past the show's masks", engine::saGradientMask, 9, {3, 0}, {2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    slide()->mAnimation = c.kind;
    slide()->mGradientNum = c.gradientNum;
    EXPECT_EQ(GetTransitionInfo(slide()), c.info);
    EXPECT_EQ(GetTimeLineTransitionCell(slide()), c.cell);
  }
  // A project's own mask whose name is no number.
  const std::string custom = zt::testing::pictureFile("zt-custom-mask.jpg", 16, 16, raster::color32(128, 128, 128));
  ASSERT_FALSE(custom.empty());
  slide()->mAnimation = engine::saGradientMask;
  show_->loadGradientMask(0, custom);
  ASSERT_GE(slide()->mGradientNum, 0);
  EXPECT_EQ(GradientMaskNumber(slide()), 0);
  EXPECT_EQ(GetTimeLineTransitionCell(slide()), (TTimeLineTransitionCell{2, 0}));

  EXPECT_EQ(GetTransitionInfo(nullptr), TTransitionInfo{});
  EXPECT_EQ(GetTimeLineTransitionCell(nullptr), TTimeLineTransitionCell{});
  // The setters return nothing to compare, so for them the test is that a null slide is passed
  // over.
  SetSlideTransition(nullptr, 1, 0);
  SetRandomTransition(nullptr);
}

TEST_F(TransitionHelpersTest, UnknownItemsLeaveTheKindAndTheRunOfGroupOneReachesThe3DKinds) {
  // Group 1 also takes the timeline's longer run, so a cell index can be looked up without turning
  // it into a browser item first.
  for (int k = 0; k < k3DTransitionCount; ++k) EXPECT_EQ(TransitionOfGroup(1, 24 + k), Transitions3D[k]);
  EXPECT_EQ(TransitionOfGroup(1, 36), engine::saEmpty);
  // Several pairs lie just past an end: 37 follows the cell of no transition, 12 the last 3D item
  // and 23 the last Dual item.
  const struct {
    int group, index;
  } unknown[] = {{0, 0}, {5, 1}, {-1, 3}, {1, 37}, {2, 12}, {4, 23}, {3, -1}, {1, -1}};
  for (const auto& u : unknown) {
    SCOPED_TRACE(::testing::Message() << u.group << ", " << u.index);
    EXPECT_EQ(TransitionOfGroup(u.group, u.index), engine::saEmpty);
    EXPECT_EQ(TimeLineCellOfItem(u.group, u.index), TTimeLineTransitionCell{});
    // The lookup answers saEmpty for these pairs, so the slide starts with another kind to show
    // that SetSlideTransition writes nothing at all.
    slide()->mAnimation = engine::saCircle;
    slide()->mGradientNum = -1;
    SetSlideTransition(slide(), u.group, u.index);
    EXPECT_EQ(slide()->mAnimation, engine::saCircle);
  }
  SetSlideTransition(slide(), 1, 30);
  EXPECT_EQ(slide()->mAnimation, Transitions3D[6]);
  EXPECT_EQ(GetTimeLineTransitionCell(slide()), (TTimeLineTransitionCell{1, 30}));
}

TEST_F(TransitionHelpersTest, RandomTransitionsAreHalfMasksNeverDualAndFollowTheSeed) {
  const std::set<TSlideAnimation> dual(TransitionsDual.begin(), TransitionsDual.end());
  const std::set<TSlideAnimation> threeD(Transitions3D.begin(), Transitions3D.end());
  const std::set<TSlideAnimation> standard(TransitionsStandard.begin(), TransitionsStandard.end());
  randomSeed(2024);
  // With this many draws the share of masks strays by about 0.008 as a standard deviation, so the
  // margin of 0.04 below leaves room for chance but not for a wrong weighting.
  constexpr int kDraws = 4000;
  int masks = 0, in3D = 0, inStandard = 0;
  std::set<int> maskNumbers;
  std::vector<TTimeLineTransitionCell> first;
  for (int i = 0; i < kDraws; ++i) {
    SetRandomTransition(slide());
    const TSlideAnimation kind = slide()->mAnimation;
    ASSERT_EQ(dual.count(kind), 0u) << "a Dual kind was drawn";
    if (kind == engine::saGradientMask) {
      ++masks;
      ASSERT_GE(slide()->mGradientNum, 0);
      maskNumbers.insert(GradientMaskNumber(slide()));
    } else {
      EXPECT_EQ(slide()->mGradientNum, -1);
      // The comparison adds 0 or 1. The tables share no kind, so a draw counts in one of the two
      // sums at most.
      in3D += threeD.count(kind) != 0;
      inStandard += standard.count(kind) != 0;
    }
    if (i < 50) first.push_back(GetTimeLineTransitionCell(slide()));
  }
  EXPECT_NEAR(double(masks) / kDraws, 0.5, 0.04);
  // If the sums fall short, some draw gave a kind of neither table, such as saEmpty.
  EXPECT_EQ(in3D + inStandard, kDraws - masks);
  EXPECT_NEAR(double(in3D) / (kDraws - masks), 0.5, 0.05);
  // Each mask number must turn up at least once, which about 2000 mask draws make all but certain.
  EXPECT_EQ(maskNumbers.size(), std::size_t(kGradientMaskCount));
  EXPECT_EQ(*maskNumbers.rbegin(), kGradientMaskCount - 1);

  // By now the masks are loaded and the slide carries its last draw, so equal cells show that the
  // choice follows the seed and not what the show already holds.
  randomSeed(2024);
  for (std::size_t i = 0; i < first.size(); ++i) {
    SetRandomTransition(slide());
    EXPECT_EQ(GetTimeLineTransitionCell(slide()), first[i]) << "draw " << i;
  }
}

}  // namespace
}  // namespace zt::app
