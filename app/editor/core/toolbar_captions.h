#pragma once
// The editor's toolbar above its panel gives two buttons their captions only
// while there is room for them: the camera button by the toolbar's width
// alone, the style button by whether its caption would reach the layer
// buttons on the toolbar's right. A button without its caption shows only
// its picture and carries the caption as its hint (the caption rule of
// platform/ui/caption_rule.h, which also widens a width too narrow for the
// program's fonts).

#include <optional>

#include "platform/ui/caption_rule.h"

namespace zt::app::editor {

// The camera button: its caption at 175 pixels from a toolbar of 670 on,
// else its picture alone.
inline constexpr ui::CaptionLayout kCameraButtonCaption{670, 175};
// The style button: its caption comes back only on a toolbar wider than
// this.
inline constexpr int kToolbarStyleCaptionAbove = 700;
inline constexpr int kStyleButtonWideWidth = 147;
// Either button with its picture alone.
inline constexpr int kToolbarButtonNarrowWidth = 40;

struct ToolbarButtonLook {
  int width = kToolbarButtonNarrowWidth;
  bool caption = false;  // the caption shown; without it the caption is the hint
  friend bool operator==(const ToolbarButtonLook&, const ToolbarButtonLook&) = default;
};

// Where the style button stands (its left edge once the camera button has
// its width, and its width now) and where the layer buttons begin; its width
// with the caption, at least 147 and more where its caption needs more.
struct StyleButtonPlace {
  int toolbarWidth = 0;
  int left = 0;
  int width = 0;
  int groupLeft = 0;
  int wideWidth = kStyleButtonWideWidth;
};
// The style button's new look; none when it keeps the one it has (between
// the two limits it keeps it, so that it does not flicker). A wider caption
// raises the toolbar width it needs by as much.
std::optional<ToolbarButtonLook> StyleButtonLook(const StyleButtonPlace& place);

}  // namespace zt::app::editor
