// The timeline's in-place duration editor: opened over a slide's or a
// transition's time box, it takes seconds typed with the user's decimal mark
// and stores them into the frame as milliseconds.

#include <algorithm>
#include <cmath>

#include "controls/widgets/timeline_core.h"

namespace zt::controls {

bool TTimeLineCore::EditTimeAt(int X, int Y) {
  for (const TFrameImageInfo& cell : CurrentFrames) {
    const TFrame* frame = FFrameList->GetFrame(cell.Index);
    raster::IntRect box;
    if (cell.FrameTimeRect.contains(X, Y)) {
      FIsEditEffect = false;
      box = cell.FrameTimeRect;
      // A narrow slide box widens to the left, toward the text button.
      const raster::IntRect& textButton = cell.FrameTextButtonRect;
      if (box.right - box.left < kEditorMinWidth) box.left = textButton.right + (box.left - textButton.right) / 2;
      if (box.right - box.left < kEditorMinWidth) box.left = textButton.right;
      if (box.right - box.left < kEditorMinWidth) box.left = cell.FrameStarButtonRect.left;
      editor_.MinValue = kSlideMinSeconds;
    } else if (cell.EffectTimeRect.contains(X, Y)) {
      FIsEditEffect = true;
      box = cell.EffectTimeRect;
      editor_.MinValue = kEffectMinSeconds;
    } else {
      continue;
    }
    if (!frame) return false;  // the cell of a frame removed since the last paint
    FEditFrame = cell;
    editor_.bounds = {box.left, box.bottom - editorHeight, box.right, box.bottom};
    editor_.text = editorDurationText(FIsEditEffect ? frame->EffectDuration : frame->Duration, decimalSeparator);
    editor_.visible = true;
    shellChanged();
    return true;
  }
  return false;
}

bool TTimeLineCore::EditorKeyDown(TEditorKey Key) {
  switch (Key) {
    case ekEnter:
      ApplyEditor(false);
      return true;
    case ekEscape:
      // Hidden first, the close that follows applies nothing.
      editor_.visible = false;
      ApplyEditor(false);
      return true;
    default:
      return false;
  }
}

void TTimeLineCore::ApplyEditor(bool OnlyHide) {
  if (applyingEditor_) return;
  applyingEditor_ = true;
  TFrame* frame = FFrameList->GetFrame(FEditFrame.Index);
  if (!OnlyHide && editor_.visible && frame) {
    if (readEditorNumber(editor_.text, decimalSeparator).value_or(9) > kEditorMaxSeconds) editor_.text = "999";
    std::int32_t& field = FIsEditEffect ? frame->EffectDuration : frame->Duration;
    float v = readEditorNumber(editor_.text, decimalSeparator).value_or(float(field) / 1000);
    // Nothing shorter than the editor allows: a zero-length slide would stop
    // the show's timing.
    v = std::clamp(v, editor_.MinValue, editor_.MaxValue);
    field = static_cast<std::int32_t>(std::nearbyint(v * 1000.0f));
    if (OnChangeFrame) OnChangeFrame(this, FEditFrame.Index);
    InvalidateComponent(false);
  }
  const bool wasOpen = editor_.visible || FEditFrame.Index != -1;
  editor_.visible = false;
  FEditFrame.Index = -1;
  if (wasOpen) shellChanged();
  if (!OnlyHide && onTakeFocus) onTakeFocus();
  applyingEditor_ = false;
}

}  // namespace zt::controls
