/*
 * Checks how a list of key frames turns a play-head time into current values, pictures and a
 * selection, and how its editing, copying and bounds behave. Key frame times are fractions of a
 * span, while update() takes a time and the span's two ends in the same unit, so a key frame at 1
 * in the span 0..5 lies at 5. update() fills the list's current values and picks the selection,
 * and SetKeyFrameValue() writes into the selected key frame; a test therefore calls update() or
 * SetCurrent() before it reads or writes through the list. The expected numbers are worked by hand
 * from a small list of two key frames.
 */
#include "engine/animation/key_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace zt::engine {
namespace {

// The second field is the same for every picture here, so two of them differ just by their id.
TID picture(std::uint32_t id) { return TID{id, 7}; }

// Apart from time and ScaleX the key frame keeps its constructed values, and without a pictureId
// its picture is left untouched too. The caller owns the result until it is moved into a list.
std::unique_ptr<TKeyFrame> keyFrameAt(double time, double scaleX, std::uint32_t pictureId = kNoTextureID) {
  auto k = std::make_unique<TKeyFrame>();
  k->time = time;
  k->KeyFrameValue[KeyFrameValueScaleX] = scaleX;
  if (pictureId != kNoTextureID) k->KeyFrameImage = picture(pictureId);
  return k;
}

// A list of key frames at 0 and 1 with ScaleX 1 and 3 and pictures 10 and 11,
// eased linearly.
TKeyFrames twoKeyFrames() {
  TKeyFrames list;
  // A new list already holds one default key frame; without this Delete the two added below would
  // sit at indices 1 and 2.
  list.Delete(0);
  list.Add(keyFrameAt(0, 1, 10));
  list.Add(keyFrameAt(1, 3, 11));
  // Linear easing makes the eased progress equal the raw one, so expected values follow from plain
  // interpolation. A new list starts with em_SineInOut instead.
  list.animation.mMode = TVrxEasingMode::em_Linear;
  return list;
}

TEST(KeyFrames, NewListHasOneDefaultKeyFrameAndZeroCurrentValues) {
  // The rows give 39 numbers, indices 0 to 38, in the order of the value indices. An array
  // initialiser fills missing trailing entries with zeros without complaint, so a value added in
  // the middle must get its number at the same place here.
  const std::array<double, kKeyFrameValueCount> expected = {
      0, 0, 0,              // angles
      0, 0, 0,              // translation
      1, 1, 1,              // scale
      1, 1,                 // alpha, picture alpha
      0.16, 0.16, 0,        // shadow vector
      1, 1, 1.2,            // contour, border, shadow contour
      0, 0, 0, 0,           // shadow colour
      30, -50,              // light direction
      1, 1, 1,              // border colour
      0.5, 0.5, 1, 1,       // mask window
      1, 1, 1,              // front colour
      0.7, 0.7, 0.7,        // side colour
      2 * std::numbers::pi, 0,  // form values
      0,                    // the count slot
  };
  TKeyFrames list;
  ASSERT_EQ(list.Count(), 1);
  const TKeyFrame* k = list.GetItems(0);
  // ASSERT and not EXPECT, since the checks below read through the pointer.
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->time, 0);
  EXPECT_FALSE(IsValidID(k->KeyFrameImage));
  EXPECT_FALSE(k->IsFoundNewPosition);
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(k->KeyFrameValue[i], expected[i]);
    // The list's current values are separate from those of its key frames: the key frame has its
    // defaults already, but no update() has run to carry them over.
    EXPECT_EQ(list.KeyFrameValue[i].value, 0);
    EXPECT_EQ(list.GetKeyFrameValue(static_cast<TKeyFrameValues>(i)), 0);
  }
  EXPECT_EQ(list.getSelection(), 0);
  EXPECT_EQ(list.animation.mMode, TVrxEasingMode::em_SineInOut);
  EXPECT_FALSE(IsValidID(list.LayerCurrentImage));
  EXPECT_FALSE(IsValidID(list.LayerNextImage));
  EXPECT_EQ(list.GetItems(1), nullptr);
  EXPECT_EQ(list.GetItems(-1), nullptr);
}

TEST(KeyFrames, UpdateEasesBetweenKeyFramesAndSelectsNearOne) {
  struct Case {
    double time;
    // Inside the span this is 1 + 2 * time / 5, so 0.004 gives 1.0016; outside it the nearer key
    // frame's value holds.
    double scaleX;
    // Index of the key frame under the play head, or -1 when it is on neither.
    int selection;
  };
  // Span 0..5: key frames at 0 and 5. The play head is on a key frame at T
  // up to 0.001 * (T + 5) after it and from 0.999 * T before it.
  const Case cases[] = {
      {-1, 1, 0},          // before the first key frame
      {0, 1, 0},
      {0.004, 1.0016, 0},  // within 0.005 after the first
      {0.006, 1.0024, -1},
      {2.5, 2, -1},
      {4.994, 2.9976, -1},
      {4.996, 2.9984, 1},  // 4.996 > 0.999 * 5
      {5, 3, 1},
      {5.009, 3, 1},       // after the last, within 0.001 * (5 + 5)
      {5.011, 3, -1},
  };
  TKeyFrames list = twoKeyFrames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // One list serves all the cases, so each update has to replace the values and the selection
    // left by the case before.
    list.update(c.time, 0, 5);
    EXPECT_NEAR(list.GetKeyFrameValue(KeyFrameValueScaleX), c.scaleX, 1e-9);
    EXPECT_EQ(list.getSelection(), c.selection);
  }
  list.update(2.5, 0, 5);
  EXPECT_DOUBLE_EQ(list.CurrentTime, 0.5);
}

TEST(KeyFrames, SelectionWindowAfterAKeyFrameGrowsWithTheSpansEnd) {
  // Span 10..15: the window after the first key frame is 0.001 * (10 + 15),
  // not a thousandth of the span's length.
  struct Case {
    double time;
    int selection;
  };
  // The first window ends at 10 + 0.025, which takes in 10.02 but not 10.03. The second key frame
  // is reached from 0.999 * 15 = 14.985, so 14.98 is still between the two and 14.99 is on it.
  const Case cases[] = {{10.02, 0}, {10.03, -1}, {14.98, -1}, {14.99, 1}};
  TKeyFrames list = twoKeyFrames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    list.update(c.time, 10, 15);
    EXPECT_EQ(list.getSelection(), c.selection);
  }
}

TEST(KeyFrames, UpdateEasesEveryValueThroughTheListsEasing) {
  TKeyFrames list = twoKeyFrames();
  // The count slot is no picture property, yet it goes through the same easing as the values,
  // which the 2.5 below shows.
  list.GetItems(1)->KeyFrameValue[SizeOfKeyFrameState] = 10;
  list.GetItems(1)->KeyFrameValue[KeyFrameValueAngleOXY] = 90;
  list.GetItems(1)->KeyFrameValue[KeyFrameValueFormValue2] = -4;
  // QuadIn squares the progress: halfway, 0.5 becomes 0.25. ScaleX is then 1 + 2 * 0.25 = 1.5, the
  // angle 90 * 0.25 = 22.5, the form value -4 * 0.25 = -1 and the count slot 10 * 0.25 = 2.5.
  list.animation.mMode = TVrxEasingMode::em_QuadIn;
  list.update(2.5, 0, 5);
  EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleX), 1.5);
  EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueAngleOXY), 22.5);
  EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueFormValue2), -1);
  EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(SizeOfKeyFrameState), 2.5);
  // Values equal in both key frames hold.
  EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueShadowContur), 1.2);
  // The raw progress, not the eased one.
  EXPECT_DOUBLE_EQ(list.CurrentTime, 0.5);
}

TEST(KeyFrames, PicturesOfTheCurrentAndNextKeyFrame) {
  struct Case {
    double time;
    std::uint32_t current, next;
  };
  // Before the first key frame the pictures are the same as between the two. From the last one on
  // there is no following key frame, so the last picture serves as the next one as well.
  const Case cases[] = {{-1, 10, 11}, {2.5, 10, 11}, {5, 11, 11}, {6, 11, 11}};
  TKeyFrames list = twoKeyFrames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    list.update(c.time, 0, 5);
    EXPECT_EQ(list.LayerCurrentImage, picture(c.current));
    EXPECT_EQ(list.LayerNextImage, picture(c.next));
  }
}

TEST(KeyFrames, OneKeyFrameHoldsItsValuesAtEveryTime) {
  struct Case {
    double time;
    int selection;
  };
  // Span 0..5 with the key frame at 0: after it the window is 0.005.
  const Case cases[] = {{-3, 0}, {0, 0}, {0.004, 0}, {0.006, -1}, {4, -1}};
  TKeyFrames list;
  list.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha] = 0.25;
  list.GetItems(0)->KeyFrameImage = picture(3);
  list.LayerNextImage = picture(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    list.update(c.time, 0, 5);
    EXPECT_EQ(list.GetKeyFrameValue(KeyFrameValueAlpha), 0.25);
    EXPECT_EQ(list.GetKeyFrameValue(KeyFrameValueScaleY), 1);
    EXPECT_EQ(list.getSelection(), c.selection);
    EXPECT_EQ(list.LayerCurrentImage, picture(3));
  }
  // At or before the only key frame the next picture is left alone.
  list.LayerNextImage = picture(99);
  list.update(-1, 0, 5);
  EXPECT_EQ(list.LayerNextImage, picture(99));
}

TEST(KeyFrames, AddWithSortKeepsTimeOrderAndSelectsTheNewKeyFrame) {
  TKeyFrames list = twoKeyFrames();
  list.SetCurrent(0);
  // 0.5 falls between 0 and 1, so the new key frame takes index 1 and the old second one moves to
  // 2. Both the result and the selection give the new index, not the 0 selected before.
  EXPECT_EQ(list.AddWithSort(keyFrameAt(0.5, 2)), 1);
  EXPECT_EQ(list.getSelection(), 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItems(0)->time, 0);
  EXPECT_EQ(list.GetItems(1)->time, 0.5);
  EXPECT_EQ(list.GetItems(2)->time, 1);
  EXPECT_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX], 2);

  // Time 2 is later than all the others and goes last, at index 3. The null that follows is
  // answered with -1 and adds nothing, so the count stays at 4.
  EXPECT_EQ(list.AddWithSort(keyFrameAt(2, 5)), 3);
  EXPECT_EQ(list.getSelection(), 3);
  EXPECT_EQ(list.AddWithSort(nullptr), -1);
  EXPECT_EQ(list.Count(), 4);
}

TEST(KeyFrames, AddAndDeleteKeepTheFirstKeyFrameAtTimeZero) {
  TKeyFrames list = twoKeyFrames();
  list.Add(keyFrameAt(0.8, 4));
  // Given a time other than 0 so that the Delete below has something to correct: this key frame
  // becomes the first and goes from 0.4 to 0, while the one at 0.8 keeps its time.
  list.GetItems(1)->time = 0.4;
  list.Delete(0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItems(0)->time, 0);
  EXPECT_EQ(list.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 3);
  EXPECT_EQ(list.GetItems(1)->time, 0.8);

  // Two key frames remain, so 2 is one past the end; both calls must be ignored.
  list.Delete(2);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 2);

  // Add puts the first key frame back at 0 whatever time it was given.
  TKeyFrames fresh;
  fresh.Delete(0);
  EXPECT_EQ(fresh.Count(), 0);
  // The result is the index of the added key frame. Its 0.3 becomes 0 because it is the first,
  // while the 0.6 added next is kept.
  EXPECT_EQ(fresh.Add(keyFrameAt(0.3, 1)), 0);
  EXPECT_EQ(fresh.Add(keyFrameAt(0.6, 1)), 1);
  EXPECT_EQ(fresh.GetItems(0)->time, 0);
  EXPECT_EQ(fresh.GetItems(1)->time, 0.6);
}

TEST(KeyFrames, SetKeyFrameValueWritesOnlyIntoTheSelectedKeyFrame) {
  struct Case {
    int selection;
    int writtenIndex;  // -1: nothing written
  };
  // A selection of 5 is past the end, and the write goes to the last key frame; -1 means no
  // selection and loses the write.
  const Case cases[] = {{-1, -1}, {0, 0}, {1, 1}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    // A fresh list for each case, so a value written by one cannot be taken for a write by the
    // next.
    TKeyFrames list = twoKeyFrames();
    list.SetCurrent(c.selection);
    list.SetKeyFrameValue(KeyFrameValueTranslateX, 2.75);
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.GetItems(i)->KeyFrameValue[KeyFrameValueTranslateX], i == c.writtenIndex ? 2.75 : 0);
    }
  }

  // Between key frames nothing is selected, so the editor's write is lost.
  TKeyFrames list = twoKeyFrames();
  list.update(2.5, 0, 5);
  list.SetKeyFrameValue(KeyFrameValueScaleX, 9);
  EXPECT_EQ(list.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 1);
  EXPECT_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX], 3);
}

TEST(KeyFrames, GetCurrentMovesASelectionPastTheEndToTheLast) {
  TKeyFrames list = twoKeyFrames();
  list.SetCurrent(7);
  // GetCurrent() is not a plain read: it corrects a selection past the end, and getSelection()
  // below sees the corrected index.
  EXPECT_EQ(list.GetCurrent(), list.GetItems(1));
  EXPECT_EQ(list.getSelection(), 1);
  list.SetCurrent(-1);
  EXPECT_EQ(list.GetCurrent(), nullptr);

  // The second key frame slides to index 0 after the first Delete, so the same call twice empties
  // the list.
  list.Delete(0);
  list.Delete(0);
  list.SetCurrent(0);
  EXPECT_EQ(list.GetCurrent(), nullptr);
  // An empty list may be updated too; it ends with nothing selected.
  list.update(1, 0, 5);
  EXPECT_EQ(list.getSelection(), -1);
}

TEST(KeyFrames, ValueIndicesPastTheCountSlotReadZeroAndWriteNothing) {
  TKeyFrames list = twoKeyFrames();
  // A mark for the index 128 + KeyFrameValueTranslateY below: if the top bit were dropped, that
  // index would land here and read 4 instead of 0.
  list.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateY] = 4;
  list.update(0, 0, 5);
  // Without a selected key frame the writes below would be lost anyway and the final comparison
  // would prove nothing.
  ASSERT_EQ(list.getSelection(), 0);
  EXPECT_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateY), 4);
  // A copy and not a reference, otherwise the comparison at the end would set the array against
  // itself.
  const TKeyFrameValueArray before = list.GetItems(0)->KeyFrameValue;
  // 39 is the first index after the 39 slots, 127 and 255 are the largest values of seven and
  // eight bits.
  for (int index : {39, 127, 128 + KeyFrameValueTranslateY, 255}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(list.GetKeyFrameValue(static_cast<TKeyFrameValues>(index)), 0);
    list.SetKeyFrameValue(static_cast<TKeyFrameValues>(index), 8);
  }
  EXPECT_EQ(list.GetItems(0)->KeyFrameValue, before);
}

TEST(KeyFrame, AssignDefaultsKeepsTimePictureAndPlacement) {
  TKeyFrame k;
  k.time = 0.4;
  k.KeyFrameImage = picture(5);
  k.IsFoundNewPosition = true;
  k.NewPosition = {0.1f, 0.2f, 0.3f, 0.4f};
  k.KeyFrameValue[KeyFrameValueScaleX] = 9;
  k.KeyFrameValue[KeyFrameValueShadowContur] = 9;
  k.KeyFrameValue[SizeOfKeyFrameState] = 9;
  // Clears the flag but leaves the rectangle it refers to, and skips the count slot, which stays
  // at 9 instead of going back to 0.
  k.AssignDefaults();
  EXPECT_EQ(k.time, 0.4);
  EXPECT_EQ(k.KeyFrameImage, picture(5));
  EXPECT_EQ(k.NewPosition, (TFloatRect{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_FALSE(k.IsFoundNewPosition);
  EXPECT_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 1);
  EXPECT_EQ(k.KeyFrameValue[KeyFrameValueShadowContur], 1.2);
  EXPECT_EQ(k.KeyFrameValue[SizeOfKeyFrameState], 9);
}

TEST(KeyFrame, AssignFromAKeyFrameTakesTimeAndPictureUnlessFromTheClipboard) {
  TKeyFrame source;
  source.time = 0.7;
  source.KeyFrameImage = picture(1);
  source.IsFoundNewPosition = true;
  source.NewPosition = {0.25f, 0.25f, 0.75f, 0.75f};
  source.KeyFrameValue[KeyFrameValueAlpha] = 0.5;
  source.KeyFrameValue[SizeOfKeyFrameState] = 3;

  for (bool fromClipboard : {false, true}) {
    SCOPED_TRACE(fromClipboard);
    TKeyFrame k;
    k.time = 0.2;
    k.KeyFrameImage = picture(2);
    // Values, count slot included, and placement are taken either way. A paste from the clipboard
    // keeps the target's own time and picture, so it does not move in the list's time.
    k.Assign(source, fromClipboard);
    EXPECT_EQ(k.KeyFrameValue, source.KeyFrameValue);
    EXPECT_TRUE(k.IsFoundNewPosition);
    EXPECT_EQ(k.NewPosition, source.NewPosition);
    EXPECT_EQ(k.time, fromClipboard ? 0.2 : 0.7);
    EXPECT_EQ(k.KeyFrameImage, picture(fromClipboard ? 2 : 1));
  }
}

TEST(KeyFrame, AssignFromAListTakesItsCurrentValuesAndPicture) {
  TKeyFrames list = twoKeyFrames();
  // Has to run before Assign, which takes the list's current values: ScaleX halfway between 1 and
  // 3 is 2, and the picture is the current one, 10, not the next.
  list.update(2.5, 0, 5);
  TKeyFrame k;
  k.time = 0.3;
  k.IsFoundNewPosition = true;
  k.Assign(list);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 2);
  EXPECT_EQ(k.KeyFrameImage, picture(10));
  EXPECT_EQ(k.time, 0.3);
  EXPECT_FALSE(k.IsFoundNewPosition);
}

TEST(KeyFrames, CopyTakesStateAndDeepCopiesTheKeyFrames) {
  TKeyFrames source = twoKeyFrames();
  source.animation.mMode = TVrxEasingMode::em_BounceOut;
  // At the span's end the selection is 1, ScaleX is 3 and both pictures are 11, which a new list
  // would not show by itself.
  source.update(5, 0, 5);
  source.KeyFrameValue[KeyFrameValueAlpha].OldValue = {0.3, 0.6};

  TKeyFrames copy;
  // With its default key frame the target now holds three, so a count of 2 after Copy shows that
  // the old ones are replaced, not added to.
  copy.Add(keyFrameAt(0.5, 8));
  copy.Add(keyFrameAt(0.7, 8));
  copy.Copy(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.getSelection(), 1);
  EXPECT_EQ(copy.animation.mMode, TVrxEasingMode::em_BounceOut);
  EXPECT_EQ(copy.GetKeyFrameValue(KeyFrameValueScaleX), 3);
  EXPECT_EQ(copy.KeyFrameValue[KeyFrameValueAlpha].OldValue, (std::array<double, 2>{0.3, 0.6}));
  EXPECT_EQ(copy.LayerCurrentImage, picture(11));
  EXPECT_EQ(copy.LayerNextImage, picture(11));
  EXPECT_EQ(copy.GetItems(1)->time, 1);
  EXPECT_EQ(copy.GetItems(1)->KeyFrameImage, picture(11));
  EXPECT_NE(copy.GetItems(1), source.GetItems(1));

  copy.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX] = 6;
  EXPECT_EQ(source.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX], 3);

  // A copy onto itself must not empty the list, as clearing the target before reading the source
  // would.
  copy.Copy(copy);
  EXPECT_EQ(copy.Count(), 2);
}

TEST(KeyFrames, SetItemsReplacesInRangeOnly) {
  TKeyFrames list = twoKeyFrames();
  EXPECT_TRUE(list.SetItems(1, keyFrameAt(0.9, 7)));
  EXPECT_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX], 7);
  // Index 2 equals the count; SetItems replaces and never appends. The null below is refused as
  // well, so the key frame at 0 stays.
  EXPECT_FALSE(list.SetItems(2, keyFrameAt(0.9, 7)));
  EXPECT_FALSE(list.SetItems(0, nullptr));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_NE(list.GetItems(0), nullptr);
}

TEST(KeyFrames, ScreenRelativePlacementSwitches) {
  TKeyFrames list;
  list.SetScreenPosition(0.1, 0.2, 0.3, 0.4);
  EXPECT_TRUE(list.LayerTranslateXMode);
  EXPECT_TRUE(list.LayerTranslateYMode);
  EXPECT_TRUE(list.LayerScaleXMode);
  EXPECT_TRUE(list.LayerScaleYMode);
  // The four arguments are x and y of the translation, then x and y of the scale. They are stored
  // as floats, hence the float literals.
  EXPECT_EQ(list.LayerTranslateScreen, (TVector2{0.1f, 0.2f}));
  EXPECT_EQ(list.LayerScaleScreen, (TVector2{0.3f, 0.4f}));

  // The enable calls ignore their argument: position switches go off, scale
  // switches go (or stay) on.
  list.EnableScreenPositionX(true);
  list.EnableScreenPositionY(true);
  EXPECT_FALSE(list.LayerTranslateXMode);
  EXPECT_FALSE(list.LayerTranslateYMode);
  // SetScreenPosition has not touched this list, so it cannot be what turned the scale switches
  // on.
  TKeyFrames other;
  other.EnableScreenScaleX(false);
  other.EnableScreenScaleY(false);
  EXPECT_TRUE(other.LayerScaleXMode);
  EXPECT_TRUE(other.LayerScaleYMode);
}

}  // namespace
}  // namespace zt::engine
