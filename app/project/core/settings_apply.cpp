// Saving the project settings into the defaults and the show.

#include "app/project/core/settings_apply.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layers/orv_layers.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
namespace {

using engine::TSlide;
using engine::TSlideContainer;
using engine::TVrxEasingMode;

constexpr int kTextureGpu = 0;

// The lengths as the settings keep them (floats), widened again.
double asStored(double seconds) { return double(float(seconds)); }

// Carries new default lengths over to the slides that still have the old ones. It compares against
// old, so it has to run before the settings are overwritten. A slide given exactly the default
// length by hand counts as following the default.
void applyLengths(const TSettingsFormValues& v, const engine::TSlideShowSettings& old, TSlideContainer& show) {
  const double oldTime = double(old.DefaultTimeLength);
  const double oldAnimation = double(old.DefaultAnimationLength);
  const double newTime = asStored(v.TimeLength);
  const double newAnimation = asStored(v.AnimationLength);
  // With the same lengths and no forced apply, the show is neither locked nor retimed.
  if (newTime == oldTime && newAnimation == oldAnimation && !v.ApplyTimeLength && !v.ApplyAnimationLength) return;
  {
    engine::TShowLock lock(show);
    for (int i = 0; i < show.Count(); ++i) {
      TSlide* slide = show.Get(i);
      if (i == 0) {
        // The first slide lasts the default length less the transition. With old defaults 7 and 2
        // it follows them at 5; new defaults of 10 and 3 make it 7, while later slides go from 7
        // to 10.
        if (slide->mTimeLength == oldTime - oldAnimation || v.ApplyTimeLength) {
          slide->mTimeLength = newTime - newAnimation;
        }
      } else if (slide->mTimeLength == oldTime || v.ApplyTimeLength) {
        slide->mTimeLength = newTime;
      }
    }
    for (int i = 0; i < show.Count(); ++i) {
      TSlide* slide = show.Get(i);
      if (slide->mAnimationLength == oldAnimation || v.ApplyAnimationLength) slide->mAnimationLength = newAnimation;
    }
  }
  // Runs once both loops are done and the lock's scope has closed, so it sees the final lengths of
  // all slides.
  show.updateSlideTime();
}

// Returns how many slides need new thumbnails: all of them after a change, 0 when the show already
// has the chosen proportions or no button is down. If both buttons were down, 16:9 would be tried
// first.
int applyAspect(const TSettingsFormValues& v, TSlideContainer& show, bool& changed) {
  int aspect = -1;
  if (v.Ratio169Down && show.GetAspectType() != kSettingsAspect169) {
    aspect = kSettingsAspect169;
  } else if (v.Ratio43Down && show.GetAspectType() != kSettingsAspect43) {
    aspect = kSettingsAspect43;
  }
  if (aspect < 0) return 0;
  show.SetAspect(aspect);
  changed = true;
  for (int i = 0; i < show.Count(); ++i) show.Get(i)->Modified = true;
  return show.Count();
}

// Gives the lowest-indexed background layer, or null when the slide has none. The kind is tested
// first because the static_cast does no check of its own.
engine::TOrvLayerBackground* firstBackground(TSlide& slide) {
  for (int j = 0; j < slide.Count(); ++j) {
    engine::TLayer* layer = slide.GetItems(j);
    if (layer != nullptr && layer->kind() == engine::TLayerKind::OrvBackground) {
      return static_cast<engine::TOrvLayerBackground*>(layer);
    }
  }
  return nullptr;
}

// Replaces the background only on slides that still match oldDefault and returns their number.
// Slides with a background of their own, or without a background layer, stay as they are and are
// not counted.
int applyBackground(const TSettingsFormValues& v, const engine::TBackgroundData& oldDefault, TSlideContainer& show) {
  if (v.Background.EqualsData(&oldDefault)) return 0;
  // The slides that hold the preview's pictures let them go while the
  // backgrounds change, and take them again afterwards; no frame comes in
  // between, which would take references on the slides' pictures halfway
  // through the change.
  engine::TShowLock lock(show);
  const int selected = show.GetSelectedSlide();
  show.releaseHeldTextures(kTextureGpu);
  const auto requestAgain = [&show, selected] { show.holdTextures(kTextureGpu, selected); };
  int count = 0;
  try {
    for (int i = 0; i < show.Count(); ++i) {
      TSlide* slide = show.Get(i);
      engine::TOrvLayerBackground* layer = firstBackground(*slide);
      if (layer == nullptr || !layer->BackgroundData.EqualsBackground(&oldDefault)) continue;
      layer->BackgroundData.Assign(&v.Background);
      layer->UpdateTexture(&show);
      slide->Modified = true;
      ++count;
    }
  } catch (...) {
    // The textures are requested again on failure too, before the exception goes on; otherwise the
    // released slides would stay without their pictures. The lock is still held here and is
    // released as the stack unwinds.
    requestAgain();
    throw;
  }
  requestAgain();
  return count;
}

// Works per layer, not per slide: a slide with mixed modes has only its layers in oldMode
// switched.
void applyAnimationMode(TVrxEasingMode oldMode, TVrxEasingMode newMode, TSlideContainer& show) {
  engine::TShowLock lock(show);
  for (int i = 0; i < show.Count(); ++i) {
    TSlide* slide = show.Get(i);
    for (int j = 0; j < slide->Count(); ++j) {
      engine::TLayer* layer = slide->GetItems(j);
      if (layer != nullptr && layer->mKeyFrames.animation.mMode == oldMode) {
        layer->mKeyFrames.animation.mMode = newMode;
      }
    }
  }
}

}  // namespace

int AnimationIndexOfMode(TVrxEasingMode Mode) {
  switch (Mode) {
    case TVrxEasingMode::em_Linear: return 0;
    case TVrxEasingMode::em_SineInOut: return 1;
    case TVrxEasingMode::em_CubicOut: return 2;
    case TVrxEasingMode::em_CubicInOut: return 3;
    default: return -1;
  }
}

// Index 1 and anything outside the items share the default branch. A mode without an item is shown
// as -1 and so comes back as em_SineInOut when saved with no selection.
TVrxEasingMode AnimationModeOfIndex(int Index) {
  switch (Index) {
    case 0: return TVrxEasingMode::em_Linear;
    case 2: return TVrxEasingMode::em_CubicOut;
    case 3: return TVrxEasingMode::em_CubicInOut;
    default: return TVrxEasingMode::em_SineInOut;
  }
}

// The inverse of WatermarkPercent for whole tens: 20 gives 1 and 100 gives 9. In the default
// rounding mode halves go to the even number, so 25 becomes 2.5, then 2, then position 1. The
// clamp catches both ends: 3 would give -1 and becomes 0, 250 would give 24 and becomes 9.
int WatermarkPosition(int Percent, int Default) {
  if (Percent <= 0) return Default;
  const int position = int(std::nearbyint(Percent / 10.0)) - 1;
  return std::clamp(position, 0, kWatermarkPositionMax);
}

// The cast through unsigned char keeps a mark above 127 from being sign-extended into a huge
// char32_t that no key could equal.
bool SettingsLengthKey(char32_t Key, char DecimalMark) {
  return (Key >= U'0' && Key <= U'9') || Key == char32_t(static_cast<unsigned char>(DecimalMark)) || Key == U'\b';
}

// The order matters: lengths and background are carried over to the slides first, while Settings
// still holds the old defaults they are compared with. Only then are the defaults replaced.
TSettingsSaveResult ComponentsToSettings(const TSettingsFormValues& Values, engine::TSlideShowSettings& Settings,
                                         TSlideContainer& Show) {
  TSettingsSaveResult result;
  applyLengths(Values, Settings, Show);
  result.ChangedSlides += applyAspect(Values, Show, result.AspectChanged);
  result.ChangedSlides += applyBackground(Values, Settings.DefaultBackgroundData, Show);

  Settings.DefaultTimeLength = float(Values.TimeLength);
  Settings.DefaultAnimationLength = float(Values.AnimationLength);
  // Clamped before narrowing, so 300 is stored as 255 and does not wrap round to 44.
  Settings.DefaultSecondKeyFrame = std::uint8_t(std::clamp(Values.SecondKeyFrame, 0, 255));
  Settings.DefaultBackgroundData.Assign(&Values.Background);

  // Kept before the assignment below, since applyAnimationMode needs the old mode to find the
  // layers that followed it.
  const TVrxEasingMode oldMode = Settings.DefaultAnimationMode;
  Settings.DefaultAnimationMode = AnimationModeOfIndex(Values.AnimationIndex);
  applyAnimationMode(oldMode, Settings.DefaultAnimationMode, Show);

  result.TextureQuality = std::uint8_t(Values.QualityIndex >= 0 && Values.QualityIndex <= 2 ? Values.QualityIndex : 0);

  // A value outside the four corners, such as 0 for none checked, leaves the stored corner
  // unchanged.
  if (Values.WTPos >= engine::kWatermarkTopLeft && Values.WTPos <= engine::kWatermarkBottomRight) {
    Settings.WTPos = Values.WTPos;
  }
  Settings.WTUse = Values.WTUse;
  Settings.WTPath = Values.WTPath;
  Settings.WTSize = WatermarkPercent(Values.SizePosition);
  Settings.WTBlend = WatermarkPercent(Values.BlendPosition);
  return result;
}

}  // namespace zt::app
