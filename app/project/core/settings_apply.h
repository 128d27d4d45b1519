#pragma once
// What saving the project settings does, without the dialog: the values the
// dialog's controls hold come in, the defaults of the project and the slides
// of the show that still followed the old defaults change, and the count of
// slides whose thumbnails need drawing again comes out. The dialog repaints
// the windows afterwards.
//
// Lengths are compared exactly: a slide's length is a double, the defaults
// are floats, and a new first slide lasts double(default) - double(default
// transition) (a float difference rounds to float and would not match). The
// new lengths are written the same way, so a slide that followed the new
// defaults keeps following them.

#include <cstdint>
#include <string>

#include "engine/animation/easing.h"
#include "engine/layers/show_settings.h"
#include "engine/text/background_data.h"

namespace zt::engine {
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app {

// The aspect kinds the two ratio buttons stand for.
inline constexpr int kSettingsAspect169 = 2;
inline constexpr int kSettingsAspect43 = 0;

// The settings value the photo quality (0, 1 or 2) is kept in between runs.
inline constexpr char kTextureQualitySetting[] = "OpenGLMaxTextureType";
// The photo quality a stored value stands for: 0 for anything but 0, 1, 2.
inline std::uint8_t TextureQualityOfSetting(std::int64_t Value) { return std::uint8_t(Value >= 0 && Value <= 2 ? Value : 0); }

// The logo's size and blend track bars: positions 0..9 for 10 %..100 %.
inline constexpr int kWatermarkPositionMax = 9;
inline constexpr int kWatermarkDefaultSizePosition = 1;    // 20 %
inline constexpr int kWatermarkDefaultBlendPosition = 9;   // 100 %

// The values of the dialog's controls.
struct TSettingsFormValues {
  double TimeLength = 7.0;       // slide length, seconds
  double AnimationLength = 2.0;  // transition length, seconds
  bool ApplyTimeLength = false;
  bool ApplyAnimationLength = false;
  bool Ratio169Down = false;
  bool Ratio43Down = false;
  engine::TBackgroundData Background;
  int SecondKeyFrame = engine::TSlideShowSettings::kDefaultSecondKeyFrame;
  int AnimationIndex = 0;  // -1: no selection
  int QualityIndex = 0;    // -1: no selection
  int WTPos = 0;           // the checked corner 1..4, 0 when none is
  bool WTUse = false;
  std::string WTPath;
  int SizePosition = kWatermarkDefaultSizePosition;
  int BlendPosition = kWatermarkDefaultBlendPosition;
};

struct TSettingsSaveResult {
  // Slides whose pictures changed (new proportions or background).
  int ChangedSlides = 0;
  // The show took the proportions of the ratio button that is down.
  bool AspectChanged = false;
  // The photo quality to use from now on (0, 1 or 2).
  std::uint8_t TextureQuality = 0;
};

// Writes the values into the settings and carries the changed defaults over
// to the slides that still use the old ones; show's lock is held while the
// layers' easing changes. Marks changed slides modified.
TSettingsSaveResult ComponentsToSettings(const TSettingsFormValues& Values, engine::TSlideShowSettings& Settings,
                                         engine::TSlideContainer& Show);

// The animation combo's items and the easing each stands for; a mode that is
// none of the four has no item (-1). An index outside the items saves as the
// smooth motion.
int AnimationIndexOfMode(engine::TVrxEasingMode Mode);
engine::TVrxEasingMode AnimationModeOfIndex(int Index);

// The track-bar position of a stored size or blend percentage: Default for
// a value of 0 or less, else round(Percent / 10) - 1 within 0..9.
int WatermarkPosition(int Percent, int Default);
// The percentage a track-bar position stands for.
inline int WatermarkPercent(int Position) { return Position * 10 + 10; }

// Whether the length edits take a typed character: the digits, the user's
// decimal mark and Backspace.
bool SettingsLengthKey(char32_t Key, char DecimalMark);

}  // namespace zt::app
