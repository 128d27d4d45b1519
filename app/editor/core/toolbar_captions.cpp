/*
 * Decides from positions alone whether the style button narrows, widens or stays as it is.
 */
#include "app/editor/core/toolbar_captions.h"

#include <algorithm>

namespace zt::app::editor {

std::optional<ToolbarButtonLook> StyleButtonLook(const StyleButtonPlace& place) {
  // Checked first, so lack of room wins.
  if (place.left + place.width + 1 >= place.groupLeft) return ToolbarButtonLook{kToolbarButtonNarrowWidth, false};
  const bool narrow = place.width <= kToolbarButtonNarrowWidth;
  const int wide = std::max(kStyleButtonWideWidth, place.wideWidth);
  // A width of 160 raises the limit from 700 to 713.
  const int toolbarAbove = kToolbarStyleCaptionAbove + (wide - kStyleButtonWideWidth);
  if (narrow && place.left + wide < place.groupLeft && place.toolbarWidth > toolbarAbove) {
    return ToolbarButtonLook{wide, true};
  }
  return std::nullopt;
}

}  // namespace zt::app::editor
