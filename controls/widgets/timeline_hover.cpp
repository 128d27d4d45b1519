// The timeline's hover: the kind of box under the mouse, the hand cursor
// over the cells' buttons and time boxes, and the balloon hint that names
// them; and the screen cursor of drags.

#include "controls/widgets/timeline_core.h"

namespace zt::controls {

void TTimeLineCore::setControlCursor(TCursorKind Value) {
  // An unchanged cursor returns early, so mouse moves within one box do not notify the shell
  // again.
  if (controlCursor_ == Value) return;
  controlCursor_ = Value;
  shellChanged();
}

void TTimeLineCore::SetScreenCursor(TCursorKind Value) {
  if (screenCursor_ == Value) return;
  screenCursor_ = Value;
  shellChanged();
}

void TTimeLineCore::UpdateHoverCursor(int X, int Y) {
  CursorDragTag = kHoverNone;
  TCursorKind cursor = crDefault;
  // The add-frame box is tested before the cells and keeps the default cursor, though it has a
  // hint.
  if (FAddFrameRect.contains(X, Y)) {
    CursorDragTag = kHoverAddFrame;
  } else {
    for (const TFrameImageInfo& cell : CurrentFrames) {
      // The first match wins, and within a cell the time boxes come before the buttons.
      if (cell.FrameTimeRect.contains(X, Y)) CursorDragTag = kHoverDuration;
      else if (cell.EffectTimeRect.contains(X, Y)) CursorDragTag = kHoverEffectDuration;
      else if (cell.FrameStarButtonRect.contains(X, Y)) CursorDragTag = kHoverStarButton;
      else if (cell.FrameTextButtonRect.contains(X, Y)) CursorDragTag = kHoverTextButton;
      else continue;
      cursor = crHandPoint;
      break;
    }
  }
  // Must precede ShowHoverHint, which reads controlCursor_ to choose the distance below the
  // pointer.
  setControlCursor(cursor);
  ShowHoverHint();
}

void TTimeLineCore::ShowHoverHint() {
  // While the pointer stays on one kind of box the hint is left alone, even when it moves to that
  // box in another cell.
  if (balloon_.Tag == CursorDragTag) return;
  balloon_.HideHint();
  const std::string* title = nullptr;
  switch (CursorDragTag) {
    case kHoverDuration: title = &HintDuration; break;
    case kHoverEffectDuration: title = &HintEffectDuration; break;
    case kHoverStarButton: title = &HintStarButton; break;
    case kHoverTextButton: title = &HintTextButton; break;
    case kHoverAddFrame: title = &HintAddFrame; break;
    default: break;
  }
  if (title) {
    const Point cursor = globalPointerNow();
    const int below = controlCursor_ == crHandPoint ? kHintBelowHand : kHintBelowArrow;
    balloon_.ShowHint(*title, Point{cursor.x, cursor.y + below});
  }
  // Stored for kHoverNone too, so that leaving a box and coming back shows its hint again.
  balloon_.Tag = CursorDragTag;
}

}  // namespace zt::controls
