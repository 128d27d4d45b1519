// Saving the project settings: which slides follow the new defaults, the
// proportions, the default background and easing, and the logo's values.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/project/core/settings_apply.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
namespace {

using engine::TVrxEasingMode;

// Fixture that owns a slide show without a window: slides() fills it, the test runs
// ComponentsToSettings on it, and lengths(), transitions() and background() read back what
// changed.
struct Show {
  Show() {
    std::lock_guard lock(show);
    show.Clear();
  }
  // Slides of these lengths and transition lengths, each with a background
  // layer of a cleared description.
  void slides(const std::vector<double>& lengths, const std::vector<double>& transitions) {
    // One lock covers adding the slides and recomputing their times, so another thread taking it
    // never sees slides with stale times. transitions is read at the index of each length and must
    // be at least as long as lengths.
    std::lock_guard lock(show);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = lengths[i];
      slide->mAnimationLength = transitions[i];
      // The background goes in first because background() takes item 0 of a slide as this type.
      slide->Add(std::make_unique<engine::TOrvLayerBackground>());
      // The show takes ownership here and slide is null afterwards, so its lengths and layer have
      // to be set before this line.
      show.Add(std::move(slide));
    }
    show.updateSlideTime();
  }
  std::vector<double> lengths() const {
    std::vector<double> out;
    for (int i = 0; i < show.Count(); ++i) out.push_back(show.Get(i)->mTimeLength);
    return out;
  }
  std::vector<double> transitions() const {
    std::vector<double> out;
    for (int i = 0; i < show.Count(); ++i) out.push_back(show.Get(i)->mAnimationLength);
    return out;
  }
  // The cast is unchecked. It holds for slides made by slides(), whose item 0 is a
  // TOrvLayerBackground.
  engine::TOrvLayerBackground& background(int i) const {
    return static_cast<engine::TOrvLayerBackground&>(*show.Get(i)->GetItems(0));
  }

  // Declared before show, which is given its address: members are built in this order and
  // destroyed in reverse, so graphics outlives the show that points to it.
  engine::TSilentShowGraphics graphics;
  engine::TSlideContainer show{&graphics};
};

// These are the old defaults, against which ComponentsToSettings compares the slides. The
// parameters are floats, so 7.3 arrives as the nearest float and not as the double 7.3.
engine::TSlideShowSettings defaults(float time, float animation) {
  engine::TSlideShowSettings s;
  s.DefaultTimeLength = time;
  s.DefaultAnimationLength = animation;
  return s;
}

// A first slide counts as default at the slide length minus the transition, the others at the full
// slide length. With 7 and 2, a first slide of 5 and a later one of 7 follow; with 8 and 3 they
// become 8 - 3 = 5 and 8. A length of 9 or a transition of 1 was set by hand and stays unless its
// apply flag is set.
TEST(SettingsApplyTest, SlidesFollowTheNewLengthsOnlyWhereTheyKeptTheOldDefaults) {
  // Widened to double before subtracting, to give the length of a first slide that kept these
  // defaults. Written as 7.3 - 1.1 it would differ in the last digits from what the float defaults
  // yield.
  const double firstAt72 = double(7.3f) - double(1.1f);
  struct Case {
    const char* what;
    float oldTime, oldAnimation;
    std::vector<double> lengths, transitions;
    double time, animation;
    bool applyTime, applyAnimation;
    std::vector<double> wantLengths, wantTransitions;
  };
  const std::vector<Case> cases = {
      {"unchanged lengths, no flag", 7, 2, {5, 7, 9}, {2, 2, 1}, 7, 2, false, false, {5, 7, 9}, {2, 2, 1}},
      {"new lengths", 7, 2, {5, 7, 9}, {2, 2, 1}, 8, 3, false, false, {5, 8, 9}, {3, 3, 1}},
      {"a first slide at the default does not follow", 7, 2, {7, 7}, {2, 2}, 8, 3, false, false, {7, 8}, {3, 3}},
      {"apply the slide length to all", 7, 2, {5, 6, 9}, {2, 1, 2}, 7, 2, true, false, {5, 7, 7}, {2, 1, 2}},
      {"apply the transition to all", 7, 2, {5, 6}, {2, 1}, 7, 2.5, false, true, {4.5, 6}, {2.5, 2.5}},
      {"defaults that floats do not hold exactly", 7.3f, 1.1f, {firstAt72, double(7.3f)}, {double(1.1f), 1},
       4, 1, false, false, {3, 4}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show s;
    s.slides(c.lengths, c.transitions);
    // settings goes in with the old defaults and comes out with the new ones, so each case needs a
    // fresh copy.
    engine::TSlideShowSettings settings = defaults(c.oldTime, c.oldAnimation);
    TSettingsFormValues v;
    v.TimeLength = c.time;
    v.AnimationLength = c.animation;
    v.ApplyTimeLength = c.applyTime;
    v.ApplyAnimationLength = c.applyAnimation;
    v.Ratio169Down = true;
    ComponentsToSettings(v, settings, s.show);
    EXPECT_EQ(s.lengths(), c.wantLengths);
    EXPECT_EQ(s.transitions(), c.wantTransitions);
    EXPECT_EQ(settings.DefaultTimeLength, float(c.time));
    EXPECT_EQ(settings.DefaultAnimationLength, float(c.animation));
  }
}

// The test doesn't call updateSlideTime() after the change, so ComponentsToSettings has to refresh
// the timing itself. Left at the old lengths, the second slide would begin at 5 - 2 = 3 s and the
// show would last 3 + 7 = 10 s.
TEST(SettingsApplyTest, TheNewLengthsReachTheShowsTiming) {
  Show s;
  s.slides({5, 7}, {2, 2});
  engine::TSlideShowSettings settings = defaults(7, 2);
  TSettingsFormValues v;
  v.TimeLength = 4;
  v.AnimationLength = 1;
  ComponentsToSettings(v, settings, s.show);
  // 3 s, then 4 s beginning 1 s before the first ends.
  EXPECT_DOUBLE_EQ(s.show.Get(1)->mBeginTime, 2.0);
  EXPECT_EQ(s.show.GetTimeInMs(), 6000);
}

// The wide button gives aspect 2 and the narrow one aspect 0. Pressing the button of the aspect
// already set counts no slide and marks none as modified, as the last case shows.
TEST(SettingsApplyTest, ProportionsChangeOnlyForTheButtonThatIsDownAndCountEverySlide) {
  struct Case {
    int aspect;
    bool wide, narrow;
    int wantAspect;
    int wantCount;
  };
  const std::vector<Case> cases = {
      {1, false, false, 1, 0},  // 5:4 stays when neither button was pressed
      {0, true, false, 2, 3},
      {2, false, true, 0, 3},
      {2, true, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    Show s;
    s.slides({5, 7, 7}, {2, 2, 2});
    s.show.SetAspect(c.aspect);
    engine::TSlideShowSettings settings = defaults(7, 2);
    TSettingsFormValues v;
    v.Ratio169Down = c.wide;
    v.Ratio43Down = c.narrow;
    const TSettingsSaveResult r = ComponentsToSettings(v, settings, s.show);
    EXPECT_EQ(s.show.GetAspectType(), c.wantAspect);
    EXPECT_EQ(r.ChangedSlides, c.wantCount);
    EXPECT_EQ(r.AspectChanged, c.wantCount > 0);
    // The last slide stands for the rest: it is marked exactly when the proportions changed, so
    // SetAspect above must not mark it by itself.
    EXPECT_EQ(s.show.Get(2)->Modified, c.wantCount > 0);
  }
}

// Whether a slide follows is decided by comparing its background data with the old default. Slides
// 0 and 2 still have the cleared description and match; slide 1 differs only in its colour, and
// that is enough to keep it.
TEST(SettingsApplyTest, SlidesWithTheOldDefaultBackgroundTakeTheNewOne) {
  Show s;
  s.slides({5, 7, 7}, {2, 2, 2});
  s.background(1).BackgroundData.SingleColor = 0x0000FF;  // a slide of its own colour
  engine::TSlideShowSettings settings = defaults(7, 2);
  TSettingsFormValues v;
  v.Background.BackgroundType = engine::btGradient;
  v.Background.GradientColor1 = 0x123456;

  const TSettingsSaveResult r = ComponentsToSettings(v, settings, s.show);
  EXPECT_EQ(r.ChangedSlides, 2);
  EXPECT_TRUE(s.background(0).BackgroundData.EqualsData(&v.Background));
  EXPECT_TRUE(s.background(2).BackgroundData.EqualsData(&v.Background));
  EXPECT_EQ(s.background(1).BackgroundData.BackgroundType, engine::btColor);
  EXPECT_TRUE(s.show.Get(0)->Modified);
  EXPECT_FALSE(s.show.Get(1)->Modified);
  EXPECT_TRUE(settings.DefaultBackgroundData.EqualsData(&v.Background));

  // The same background again changes nothing.
  s.show.Get(0)->Modified = false;
  // The first call made this background the default, so old and new are now equal. Slides 0 and 2
  // match the old default again but must be neither counted nor marked.
  EXPECT_EQ(ComponentsToSettings(v, settings, s.show).ChangedSlides, 0);
  EXPECT_FALSE(s.show.Get(0)->Modified);
}

// An easing mode is replaced only where it equals the old default, so the ExpoIn layer stays in
// each case. The list positions used are 0 Linear, 1 SineInOut, 2 CubicOut and 3 CubicInOut.
TEST(SettingsApplyTest, LayersWithTheOldDefaultEasingTakeTheNewOne) {
  struct Case {
    TVrxEasingMode old;
    int index;
    TVrxEasingMode want;
  };
  const std::vector<Case> cases = {
      {TVrxEasingMode::em_BounceIn, -1, TVrxEasingMode::em_SineInOut},  // unknown: no selection, saved as 35
      {TVrxEasingMode::em_Linear, 2, TVrxEasingMode::em_CubicOut},
      {TVrxEasingMode::em_SineInOut, 3, TVrxEasingMode::em_CubicInOut},
      {TVrxEasingMode::em_CubicOut, 0, TVrxEasingMode::em_Linear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Show s;
    s.slides({5, 7}, {2, 2});
    s.background(0).mKeyFrames.animation.mMode = c.old;
    s.background(1).mKeyFrames.animation.mMode = TVrxEasingMode::em_ExpoIn;  // chosen by hand
    engine::TSlideShowSettings settings = defaults(7, 2);
    // Has to equal the mode given to slide 0 above, otherwise that layer would count as chosen by
    // hand and keep its easing.
    settings.DefaultAnimationMode = c.old;
    TSettingsFormValues v;
    v.AnimationIndex = c.index;
    ComponentsToSettings(v, settings, s.show);
    EXPECT_EQ(settings.DefaultAnimationMode, c.want);
    EXPECT_EQ(static_cast<int>(settings.DefaultAnimationMode), static_cast<int>(c.want));
    EXPECT_EQ(s.background(0).mKeyFrames.animation.mMode, c.want);
    EXPECT_EQ(s.background(1).mKeyFrames.animation.mMode, TVrxEasingMode::em_ExpoIn);
  }
  // The two conversions are not inverses for modes outside the list: QuadIn gives -1, and -1 gives
  // SineInOut, the mode at index 1. Saving with no selection therefore replaces such a default.
  EXPECT_EQ(static_cast<int>(AnimationModeOfIndex(-1)), 35);
  EXPECT_EQ(AnimationIndexOfMode(TVrxEasingMode::em_SineInOut), 1);
  EXPECT_EQ(AnimationIndexOfMode(TVrxEasingMode::em_QuadIn), -1);
}

// Track bar positions start at 0 and stand for steps of ten percent: position 1 is stored as (1 +
// 1) * 10 = 20 and position 9 as 100. The texture quality comes back in the result, and an index
// of -1, no selection, gives 0.
TEST(SettingsApplyTest, TheLogoAndTheOtherValuesAreWrittenAsTheDialogHoldsThem) {
  Show s;
  s.slides({5}, {2});
  engine::TSlideShowSettings settings = defaults(7, 2);
  settings.WTPos = engine::kWatermarkBottomLeft;
  TSettingsFormValues v;
  v.WTPos = 0;  // no corner checked: the corner stays
  v.WTUse = true;
  v.WTPath = "/home/user/logo.png";
  v.SizePosition = 1;
  v.BlendPosition = 9;
  v.SecondKeyFrame = 55;
  v.QualityIndex = 2;
  TSettingsSaveResult r = ComponentsToSettings(v, settings, s.show);
  EXPECT_EQ(settings.WTPos, engine::kWatermarkBottomLeft);
  EXPECT_TRUE(settings.WTUse);
  EXPECT_EQ(settings.WTPath, "/home/user/logo.png");
  EXPECT_EQ(settings.WTSize, 20);
  EXPECT_EQ(settings.WTBlend, 100);
  EXPECT_EQ(settings.DefaultSecondKeyFrame, 55);
  EXPECT_EQ(r.TextureQuality, 2);

  v.WTPos = engine::kWatermarkTopLeft;
  v.QualityIndex = -1;
  r = ComponentsToSettings(v, settings, s.show);
  EXPECT_EQ(settings.WTPos, engine::kWatermarkTopLeft);
  EXPECT_EQ(r.TextureQuality, 0);
}

// A percentage of zero or less takes the fallback position; others give round(percent / 10) - 1,
// held within 0 to 9. Halves round to the even number, so 25 gives 2 - 1 = 1, where rounding
// halves up would give 2. For 250 the result 24 is cut to 9.
TEST(SettingsApplyTest, StoredLogoPercentagesGiveTrackBarPositionsWithinTheBar) {
  struct Case {
    int percent, fallback, want;
  };
  const std::vector<Case> cases = {
      {0, kWatermarkDefaultSizePosition, 1},    // size 0 shows 20 %
      {0, kWatermarkDefaultBlendPosition, 9},   // blend 0 shows 100 %
      {-5, kWatermarkDefaultSizePosition, 1},
      {25, kWatermarkDefaultSizePosition, 1},   // round(2.5) is 2: 20 %
      {35, kWatermarkDefaultSizePosition, 3},   // round(3.5) is 4: 40 %
      {3, kWatermarkDefaultSizePosition, 0},    // round(0.3) - 1 would be -1
      {5, kWatermarkDefaultBlendPosition, 0},
      {100, kWatermarkDefaultSizePosition, 9},
      {250, kWatermarkDefaultSizePosition, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WatermarkPosition(c.percent, c.fallback), c.want) << c.percent;
  }
  // The way back from the ends of the bar. A stored 25 shows as position 1 and would be written
  // back as 20, so percentages between the steps do not survive a save.
  EXPECT_EQ(WatermarkPercent(0), 10);
  EXPECT_EQ(WatermarkPercent(9), 100);
}

// Only the mark in use is accepted, so a comma is refused where the mark is a point and the other
// way round. The Arabic-Indic digit is refused too: digits means 0 to 9, not whatever Unicode
// classes as a digit.
TEST(SettingsApplyTest, TheLengthEditsTakeDigitsTheUsersMarkAndBackspace) {
  struct Case {
    char32_t key;
    char mark;
    bool want;
  };
  const std::vector<Case> cases = {
      {U'0', '.', true}, {U'9', ',', true}, {U'.', '.', true}, {U',', ',', true}, {U'\b', '.', true},
      {U',', '.', false}, {U'.', ',', false}, {U'-', '.', false}, {U'+', '.', false}, {U'a', '.', false},
      {U'\r', '.', false}, {U' ', '.', false}, {U'٣', '.', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsLengthKey(c.key, c.mark), c.want) << std::uint32_t(c.key) << " " << c.mark;
  }
}

}  // namespace
}  // namespace zt::app
