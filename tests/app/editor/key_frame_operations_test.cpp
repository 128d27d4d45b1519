// The key-frame operations of the slide editor: adding for the bar's time,
// snapping to the nearest key frame, the key frame the buttons work on,
// deleting, zoom, quarter turns, the mask zoom, reset and the easing items.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/editor/core/key_frame_operations.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_camera.h"

namespace zt::app::editor {
namespace {

using namespace zt::engine;

// A list with key frames at the given times (the first at 0), each with
// TranslateX = its index, the first selected.
void fill(TKeyFrames& list, const std::vector<double>& times) {
  // A fresh list already holds one key frame, so that one is edited in place and times[0] is never
  // read; callers pass 0 there.
  list.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateX] = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    auto k = std::make_unique<TKeyFrame>();
    k->time = times[i];
    k->KeyFrameValue[KeyFrameValueTranslateX] = static_cast<double>(i);
    // The list takes ownership here, so the time and the value have to be set before this line.
    list.Add(std::move(k));
  }
  // Selecting last fixes the start state whatever Add does to the selection. Tests that need
  // another current key frame call SetCurrent after fill.
  list.SetCurrent(0);
}

// Read in list order without sorting, so comparing the result checks the key frames' order as well
// as their times.
std::vector<double> times(const TKeyFrames& list) {
  std::vector<double> t;
  for (int i = 0; i < list.Count(); ++i) t.push_back(list.GetItems(i)->time);
  return t;
}

TEST(AddKeyFrameTest, SecondKeyFrameGoesToTheProjectDefault) {
  TKeyFrames list;
  // Differs from the 1 that a reset gives, so a new key frame with default values could not pass
  // for the copy.
  list.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha] = 0.3;
  list.GetItems(0)->KeyFrameImage = TID{4, 2};
  const int index = AddKeyFrame(list, 0.25, 80);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.getSelection(), 1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_DOUBLE_EQ(list.GetItems(1)->time, 0.8);
  EXPECT_DOUBLE_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueAlpha], 0.3);  // a copy of the current one
  EXPECT_EQ(list.GetItems(1)->KeyFrameImage, (TID{4, 2}));
  TKeyFrames other;
  AddKeyFrame(other, 0, 35);
  EXPECT_DOUBLE_EQ(other.GetItems(1)->time, 0.35);
}

// The new key frame goes 0.1 after the current one: 0.5 + 0.1 = 0.6, which lands before 0.7 and so
// gets index 2. Its TranslateX of 1 shows that it was copied from key frame 1.
TEST(AddKeyFrameTest, LaterKeyFramesGoATenthOnAndNeverPastTheEnd) {
  TKeyFrames list;
  fill(list, {0, 0.5, 0.7});
  list.SetCurrent(1);
  EXPECT_EQ(AddKeyFrame(list, 0, 80), 2);
  EXPECT_EQ(times(list), (std::vector<double>{0, 0.5, 0.6, 0.7}));
  EXPECT_DOUBLE_EQ(list.GetItems(2)->KeyFrameValue[KeyFrameValueTranslateX], 1);
}

// A tenth after 0.95 would be 1.05, so the new key frame goes to 1 and the others make room. Both
// move by 0.08 (0.5 to 0.42, 0.95 to 0.87), which keeps their gap of 0.45, while the first stays
// at 0.
TEST(AddKeyFrameTest, AtTheEndTheOthersMoveLeftKeepingTheirGaps) {
  TKeyFrames list;
  fill(list, {0, 0.5, 0.95});
  list.SetCurrent(2);
  const int index = AddKeyFrame(list, 0, 80);
  const std::vector<double> t = times(list);
  // Stops the test on a wrong count, because the lines below index up to t[3].
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(index, 3);
  EXPECT_DOUBLE_EQ(t[0], 0);
  EXPECT_NEAR(t[1], 0.42, 1e-12);  // at most 0.08 to the left
  EXPECT_NEAR(t[2], 0.87, 1e-12);
  EXPECT_DOUBLE_EQ(t[3], 1);
  // Crowded at the end: each keeps 0.01 after the one before it.
  TKeyFrames crowded;
  fill(crowded, {0, 0.985, 0.99, 0.999});
  crowded.SetCurrent(3);
  AddKeyFrame(crowded, 0, 80);
  const std::vector<double> c = times(crowded);
  ASSERT_EQ(c.size(), 5u);
  // Moving by 0.08 alone would give 0.905, 0.91 and 0.919. The second is raised to 0.905 + 0.01 =
  // 0.915 and the third to 0.915 + 0.01 = 0.925, so each minimum counts from the already raised
  // neighbour.
  EXPECT_NEAR(c[1], 0.905, 1e-12);
  EXPECT_NEAR(c[2], 0.915, 1e-12);
  EXPECT_NEAR(c[3], 0.925, 1e-12);
  EXPECT_DOUBLE_EQ(c[4], 1);
}

TEST(AddKeyFrameTest, BetweenKeyFramesTheEasedValuesGoToTheBarsTime) {
  TKeyFrames list;
  fill(list, {0, 1});
  list.GetItems(0)->KeyFrameImage = TID{1, 1};
  list.update(5, 0, 10);  // halfway: no key frame is current
  ASSERT_EQ(list.GetCurrent(), nullptr);
  // Read before the insertion, so the expected value comes from the two original key frames and
  // not from the one under test. It also keeps the test independent of the easing in use.
  const double eased = list.GetKeyFrameValue(KeyFrameValueTranslateX);
  // With no current key frame the bar's time decides, and the 80 has no effect.
  const int index = AddKeyFrame(list, 0.5, 80);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(times(list), (std::vector<double>{0, 0.5, 1}));
  EXPECT_DOUBLE_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueTranslateX], eased);
  // An image cannot be eased between two key frames; it is the one set on key frame 0.
  EXPECT_EQ(list.GetItems(1)->KeyFrameImage, (TID{1, 1}));
}

TEST(SnapToNearestKeyFrameTest, PicksTheNearestAndTheEarlierOnATie) {
  TKeyFrames list;
  fill(list, {0, 0.4, 0.6});
  EXPECT_EQ(NearestKeyFrame(list, 0.45), 1);
  // 0.5 lies 0.1 from both 0.4 and 0.6, and the lower index wins.
  EXPECT_EQ(NearestKeyFrame(list, 0.5), 1);
  EXPECT_EQ(NearestKeyFrame(list, 0.9), 2);
  // The position becomes a fraction of the range and the nearest time becomes a position again:
  // 4500 of 0 to 10000 is 0.45, nearest is 0.4, result 4000.
  EXPECT_EQ(SnapToNearestKeyFrame(list, 4500, 0, 10000), 4000);
  EXPECT_EQ(SnapToNearestKeyFrame(list, 9000, 0, 10000), 6000);
  EXPECT_EQ(SnapToNearestKeyFrame(list, 5, 5, 5), std::nullopt);  // a bar without length
  // 100 + 0.25 * (500 - 100) = 200.
  EXPECT_EQ(KeyFrameBarPosition(0.25, 100, 500), 200);
}

TEST(CurrentOrPrecedingKeyFrameTest, TheKeyFrameBeforeTheBar) {
  TKeyFrames list;
  fill(list, {0, 0.4, 0.6});
  list.SetCurrent(2);
  // A selected key frame wins over the bar: 0.1 lies before key frame 2, yet that one is returned.
  EXPECT_EQ(CurrentOrPrecedingKeyFrame(list, 0.1), list.GetItems(2));
  // -1 clears the selection, so from here on the bar's time decides.
  list.SetCurrent(-1);
  EXPECT_EQ(CurrentOrPrecedingKeyFrame(list, 0.1), list.GetItems(0));
  EXPECT_EQ(CurrentOrPrecedingKeyFrame(list, 0.5), list.GetItems(1));
  EXPECT_EQ(CurrentOrPrecedingKeyFrame(list, 0.9), list.GetItems(2));
}

TEST(DeleteKeyFrameTest, NeverTheFirstNorTheOnlyOne) {
  TKeyFrames list;
  EXPECT_FALSE(DeleteKeyFrame(list, 0));
  fill(list, {0, 0.4, 0.6});
  EXPECT_FALSE(DeleteKeyFrame(list, 0));
  // Indices just outside the list, -1 and the count 3, are refused without changing it, as the
  // count below confirms.
  EXPECT_FALSE(DeleteKeyFrame(list, -1));
  EXPECT_FALSE(DeleteKeyFrame(list, 3));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(DeleteKeyFrame(list, 1));
  EXPECT_EQ(times(list), (std::vector<double>{0, 0.6}));
}

TEST(ZoomTest, StopsAtItsLimits) {
  TKeyFrame k;
  k.KeyFrameValue[KeyFrameValueScaleX] = 79;
  k.KeyFrameValue[KeyFrameValueScaleY] = 2;
  EXPECT_TRUE(ZoomKeyFrame(k, true));
  // The limit is checked before the step, so 79 still passes and ends at 85.32, above 80. The next
  // call is refused for both scales, although ScaleY is only 2.16.
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 79 * 1.08);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleY], 2 * 1.08);
  EXPECT_FALSE(ZoomKeyFrame(k, true));  // one scale reached 80
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleY], 2 * 1.08);

  k.KeyFrameValue[KeyFrameValueScaleX] = 1;
  k.KeyFrameValue[KeyFrameValueScaleY] = 0.21;
  EXPECT_TRUE(ZoomKeyFrame(k, false));
  // 0.21 was still allowed, but 0.21 / 1.08 = 0.194 is too small, and ScaleX has to stay at its
  // single step too.
  EXPECT_FALSE(ZoomKeyFrame(k, false));
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 1 / 1.08);

  k.KeyFrameValue[KeyFrameValueMaskScaleX] = 0.052;
  k.KeyFrameValue[KeyFrameValueMaskScaleY] = 1;
  EXPECT_TRUE(ZoomMask(k, false));
  EXPECT_FALSE(ZoomMask(k, false));  // at most 0.05 now
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueMaskScaleX], 0.052 / 1.08);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueMaskScaleY], 1 / 1.08);
  // Only the limit in the zoom's own direction counts: a mask scale of 0.048 blocks zooming out
  // but not in.
  EXPECT_TRUE(ZoomMask(k, true));
  k.KeyFrameValue[KeyFrameValueMaskScaleY] = 80;
  EXPECT_FALSE(ZoomMask(k, true));
}

TEST(QuarterTurnTest, DivisionTruncatesTowardZero) {
  struct Case {
    double from;
    bool left;
    double to;
  };
  // The results follow from rounding to whole degrees, dividing by 90 toward zero, then going one
  // quarter down (left) or up (right). -45 left: 0 - 1 gives -90, where rounding down would give
  // -180. 89.6 right: 90 / 90 + 1 = 2 gives 180.
  const Case cases[] = {
      {45, true, -90}, {-45, true, -90}, {90, true, 0},   {0, true, -90},   {135, true, 0},
      {45, false, 90}, {-45, false, 90}, {90, false, 180}, {-100, false, 0}, {89.6, false, 180},
  };
  for (const Case& c : cases) {
    TKeyFrame k;
    k.KeyFrameValue[KeyFrameValueAngleOXY] = c.from;
    QuarterTurn(k, c.left);
    EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAngleOXY], c.to) << c.from << (c.left ? " left" : " right");
  }
}

TEST(ResetKeyFrameTest, DefaultsThenTheKindsOwnScale) {
  TOrvLayerRectangle rectangle;
  // A reference into the layer, so the reset below changes the layer's own key frame.
  TKeyFrame& k = *rectangle.mKeyFrames.GetItems(0);
  k.KeyFrameValue[KeyFrameValueAlpha] = 0.2;
  k.KeyFrameValue[KeyFrameValueAngleOXY] = 30;
  ResetKeyFrame(rectangle, k);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAlpha], 1);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAngleOXY], 0);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 2);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleY], 2);

  TOrvLayerEllipse ellipse;
  TKeyFrame& e = *ellipse.mKeyFrames.GetItems(0);
  e.KeyFrameValue[KeyFrameValueScaleX] = 3;
  ResetKeyFrame(ellipse, e);
  EXPECT_DOUBLE_EQ(e.KeyFrameValue[KeyFrameValueScaleX], 1);
}

TEST(EasingItemsTest, ItemsAndModes) {
  // Pins the numeric values of the easing modes behind the items. They are not consecutive, so an
  // item index cannot simply be cast to a mode.
  const int ordinals[kEasingItemCount] = {0, 35, 6, 7, 14, 15};
  for (int item = 0; item < kEasingItemCount; ++item) {
    const auto mode = EasingModeOfItem(item);
    ASSERT_TRUE(mode);
    EXPECT_EQ(static_cast<int>(*mode), ordinals[item]);
    EXPECT_EQ(EasingItemOfMode(*mode), item);
  }
  EXPECT_EQ(kEasingItemTexts[0], "Постоянная скорость");
  EXPECT_EQ(kEasingItemTexts[5], "Плавное замедление");
  EXPECT_EQ(EasingModeOfItem(6), std::nullopt);
  EXPECT_EQ(EasingModeOfItem(-1), std::nullopt);
  // A mode that no item offers gives an empty result instead of some nearby item.
  EXPECT_EQ(EasingItemOfMode(TVrxEasingMode::em_ElasticIn), std::nullopt);
}

}  // namespace
}  // namespace zt::app::editor
