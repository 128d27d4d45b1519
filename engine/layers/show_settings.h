#pragma once
// The project's settings: the defaults the application gives new slides and
// layers, and the watermark (logo) settings that the project stores and the
// application edits; nothing here draws the watermark.

#include <cstdint>
#include <string>

#include "engine/animation/easing.h"
#include "engine/text/background_data.h"

namespace zt::engine {

// How a new photo is placed on the screen: fitted whole, filling the screen,
// or filling only when it is at least as wide as high (else fitted). Stored
// as a byte.
enum TFitPhotosMode : std::uint8_t { fpmFit, fmpStretch, fmpStretchOnlyHorz };

// The watermark corners.
inline constexpr int kWatermarkTopLeft = 1;
inline constexpr int kWatermarkTopRight = 2;
inline constexpr int kWatermarkBottomLeft = 3;
inline constexpr int kWatermarkBottomRight = 4;

class TSlideShowSettings {
 public:
  inline static constexpr std::uint8_t kDefaultSecondKeyFrame = 80;
  inline static constexpr float kDefaultTimeLength = 7.0f;
  inline static constexpr float kDefaultAnimationLength = 1.0f;

  // The defaults (Clear); the watermark off, corner 0, no picture, size 0,
  // blending 0.
  TSlideShowSettings() { Clear(); }

  // Resets the five defaults; the watermark stays.
  void Clear();

  // Easing given to the key frames of every layer the add routines create.
  TVrxEasingMode DefaultAnimationMode = TVrxEasingMode::em_Linear;
  // Where a new layer's second key frame goes, percent of the slide's length.
  std::uint8_t DefaultSecondKeyFrame = kDefaultSecondKeyFrame;
  float DefaultTimeLength = kDefaultTimeLength;            // new slides, seconds
  float DefaultAnimationLength = kDefaultAnimationLength;  // new transitions, seconds
  TBackgroundData DefaultBackgroundData;                    // background of new slides

  bool WTUse = false;
  int WTPos = 0;
  std::string WTPath;
  int WTSize = 0;
  int WTBlend = 0;
};

}  // namespace zt::engine
