/*
 * Restores the defaults for new slides and layers; the constructor runs it too, after the member
 * initializers.
 */
#include "engine/layers/show_settings.h"

namespace zt::engine {

void TSlideShowSettings::Clear() {
  DefaultAnimationMode = TVrxEasingMode::em_Linear;
  DefaultSecondKeyFrame = kDefaultSecondKeyFrame;
  DefaultTimeLength = kDefaultTimeLength;
  DefaultAnimationLength = kDefaultAnimationLength;
  DefaultBackgroundData.Clear();
}

}  // namespace zt::engine
