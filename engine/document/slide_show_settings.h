#pragma once
// The project's settings: what new slides and layers start with, and the
// watermark the application puts over the video. The application keeps one
// object and every project document stores it.

#include <cstdint>
#include <string>

#include "engine/animation/easing.h"
#include "engine/text/background_data.h"

namespace zt::engine {

inline constexpr std::uint8_t kDefaultSecondKeyFrame = 80;  // percent of the slide
inline constexpr double kDefaultSettingsTimeLength = 7.0;
inline constexpr double kDefaultSettingsAnimationLength = 1.0;

class TSlideShowSettings {
 public:
  // Clear; the watermark off, corner 0, no picture, size 0, blend 0.
  TSlideShowSettings() { Clear(); }

  // The first five fields to their defaults; the watermark is not touched.
  void Clear() {
    DefaultAnimationMode = TVrxEasingMode::em_Linear;
    DefaultSecondKeyFrame = kDefaultSecondKeyFrame;
    DefaultTimeLength = float(kDefaultSettingsTimeLength);
    DefaultAnimationLength = float(kDefaultSettingsAnimationLength);
    DefaultBackgroundData.Clear();
  }

  TVrxEasingMode DefaultAnimationMode = TVrxEasingMode::em_Linear;
  std::uint8_t DefaultSecondKeyFrame = kDefaultSecondKeyFrame;
  float DefaultTimeLength = float(kDefaultSettingsTimeLength);
  float DefaultAnimationLength = float(kDefaultSettingsAnimationLength);
  TBackgroundData DefaultBackgroundData;

  bool WTUse = false;
  int WTPos = 0;  // 1 top left, 2 top right, 3 bottom left, 4 bottom right
  std::string WTPath;
  int WTSize = 0;
  int WTBlend = 0;
};

}  // namespace zt::engine
