#include "platform/ui/caption_rule.h"

#include <algorithm>

namespace zt::ui {

bool captionFits(int captionWidth, int roomWidth) { return captionWidth <= roomWidth; }

CaptionLayout widenedCaptionLayout(CaptionLayout designed, int neededWidth) {
  const int growth = std::max(0, neededWidth - designed.captionedWidth);
  return CaptionLayout{designed.fromPanelWidth + growth, designed.captionedWidth + growth};
}

bool showsCaption(CaptionLayout layout, int panelWidth) { return panelWidth >= layout.fromPanelWidth; }

}  // namespace zt::ui
