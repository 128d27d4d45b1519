// The editor's key-frame commands over the key-frame rules
// (app/editor/core): adding a key frame at the bar's time, snapping the bar
// to the nearest one, the key-frame list and its buttons, and the strip
// under the panel.

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

#include "app/editor/core/key_frame_operations.h"
#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/form_editor.h"
#include "app/editor/key_frame_browser.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include "controls/widgets/posbar.h"
#include "engine/animation/key_frames.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"

namespace zt::app {

// The key frame's time is turned into a position within the bar's own range, and the editor then
// takes its time from the bar. The bar must therefore be moved before SetTimeFromTrackBar is
// called.
void TFormEditor::moveBarToKeyFrameTime(double time) {
  TrackBar->core().SetPosition(editor::KeyFrameBarPosition(time, TrackBar->core().GetMin(), TrackBar->core().GetMax()));
  SetTimeFromTrackBar();
}

// The lock covers the insertion and the reading of the new entry, and is released before the bar
// moves. The time is read back through the returned index, so the bar goes to the time the key
// frame really holds. IsModified is left to the callers.
void TFormEditor::AddKeyFrame(engine::TLayer& Layer) {
  double time = 0;
  {
    engine::TShowLock lock(show_);
    const int index = editor::AddKeyFrame(Layer.mKeyFrames, barTime(),
                                          owner_.ActionsProject->Settings.DefaultSecondKeyFrame);
    time = Layer.mKeyFrames.GetItems(index)->time;
  }
  moveBarToKeyFrameTime(time);
  mSelectedUpdate = 1;
}

// This works in bar positions, not key-frame times. When the rule yields no position, the bar and
// the editor's time stay as they are.
void TFormEditor::SnapToNearestKeyFrame(engine::TLayer& Layer) {
  const auto position = editor::SnapToNearestKeyFrame(Layer.mKeyFrames, TrackBar->core().GetPosition(),
                                                      TrackBar->core().GetMin(), TrackBar->core().GetMax());
  if (!position) return;
  TrackBar->core().SetPosition(*position);
  SetTimeFromTrackBar();
}

// Returns true only when a key frame was added. Answering No moves the bar to the nearest key
// frame and does not set IsModified. Both answers end with the layer selected, while an index
// without a layer returns before the question is asked.
bool TFormEditor::AskAddKeyFrameHere(engine::TSlide& slide, int index) {
  engine::TLayer* layer = slide.GetItems(index);
  if (layer == nullptr) return false;
  const bool add = context_.showMessageBox(texts::kEditorAddKeyFrameHere, MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (add) {
    AddKeyFrame(*layer);
    IsModified = true;
  } else {
    SnapToNearestKeyFrame(*layer);
    // AddKeyFrame raises this flag itself, so only this branch has to.
    mSelectedUpdate = 1;
  }
  slide.setSelected(index);
  return add;
}

void TFormEditor::ButtonAddKeyFrameClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr) {
    context_.showMessageBox(texts::kEditorChooseLayer, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A missing layer gets a message, but a fixed layer is passed over silently.
  if (editor::isFixedLayer(*layer)) return;
  AddKeyFrame(*layer);
  AppLog().LogI("DlgEditor - AddKeyFrame " + std::to_string(layer->mKeyFrames.Count()));
  PageControl->setCurrentWidget(PageAnimation);
  IsModified = true;
}

void TFormEditor::ButtonDeleteKeyFrameClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr || editor::isFixedLayer(*layer)) return;
  if (context_.showMessageBox(texts::kEditorDeleteKeyFrame, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The row is read after the question is answered, so CanDeleteKeyFrame judges the row that is
  // current at that moment, including -1 when there is none.
  int index = ListBoxKeyFrames->currentRow();
  if (!editor::CanDeleteKeyFrame(layer->mKeyFrames, index)) return;
  // With four rows and row 3 current, the list moves to row 2 while index stays 3, so the deletion
  // below still hits the last key frame.
  if (index == ListBoxKeyFrames->count() - 1) {
    // The list first shows the key frame before the last one.
    ListBoxKeyFrames->setCurrentRow(index - 1);
  }
  {
    engine::TShowLock lock(show_);
    editor::DeleteKeyFrame(layer->mKeyFrames, index);
  }
  mSelectedUpdate = 1;
  IsModified = true;
}

// Does nothing while UpdatingKeyFrame is set. The bar moves only when the row differs from the
// layer's selected key frame, but the controls are refreshed either way.
void TFormEditor::KeyFrameListToComponents() {
  if (UpdatingKeyFrame) return;
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  const int row = ListBoxKeyFrames->currentRow();
  // A list without a current row gives -1, and the list may differ in length from the layer's key
  // frames, so both bounds are checked before indexing.
  if (layer != nullptr && row >= 0 && row < layer->mKeyFrames.Count() && layer->mKeyFrames.getSelection() != row) {
    layer->mKeyFrames.SetCurrent(row);
    moveBarToKeyFrameTime(layer->mKeyFrames.GetItems(row)->time);
  }
  KeyFrameToComponents();
}

// Without a current layer the strip is given no key frames. Without a slide its four times keep
// their former values.
void TFormEditor::UpdateKeyFrameBrowser() {
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  KeyFrameBrowser->SetKeyFrames(layer != nullptr ? &layer->mKeyFrames : nullptr);
  KeyFrameBrowser->SetSlideShow(&show_);
  if (slide != nullptr) {
    const int index = show_.GetSelectedSlide();
    const engine::TSlide* previous = index > 0 ? show_.Get(index - 1) : nullptr;
    KeyFrameBrowser->SetStartTime(int(std::nearbyint(slide->mBeginTime * 1000)));
    // The sum is scaled by 1000 and rounded once: a begin of 2.5 and a length of 4 give a start of
    // 2500 and an end of 6500.
    KeyFrameBrowser->SetEndTime(int(std::nearbyint((slide->mTimeLength + slide->mBeginTime) * 1000)));
    // The left offset comes from the previous slide's animation, so the first slide gets 0.
    KeyFrameBrowser->SetOffsetLeftTime(previous != nullptr ? int(std::nearbyint(previous->mAnimationLength * 1000)) : 0);
    KeyFrameBrowser->SetOffsetRightTime(int(std::nearbyint(slide->mAnimationLength * 1000)));
  }
  KeyFrameBrowser->update();
}

void TFormEditor::KeyFrameBrowserChange() {
  engine::TKeyFrames* frames = KeyFrameBrowser->KeyFrames();
  const int active = KeyFrameBrowser->ActiveKeyFrame();
  const std::int64_t min = TrackBar->core().GetMin(), max = TrackBar->core().GetMax();
  // Without a valid active key frame, the bar follows the mouse position, taken as a fraction of
  // the range.
  if (frames == nullptr || frames->Count() == 0 || active < 0 || active >= frames->Count()) {
    TrackBar->core().SetPosition(min + std::int64_t(std::nearbyint(double(max - min) * KeyFrameBrowser->MousePosition())));
  } else {
    // A key frame's time is a fraction of the bar's range: with a range of 100 to 1100, a time of
    // 0.25 gives position 350.
    TrackBar->core().SetPosition(min + std::int64_t(std::nearbyint(double(max - min) * frames->GetItems(active)->time)));
    if (ListBoxKeyFrames->currentRow() != active) ListBoxKeyFrames->setCurrentRow(active);
  }
  SetTimeFromTrackBar();
  // A strip without key frames only moves the bar, so the project is not marked as modified.
  if (frames != nullptr && frames->Count() > 0) IsModified = true;
}

// Elsewhere on the strip it takes the same path as the button, with its layer checks and message,
// and the key frame is added at the bar's time.
void TFormEditor::KeyFrameBrowserDblClick() {
  // A double click on a mark only picks it.
  if (KeyFrameBrowser->ActiveKeyFrame() >= 0) return;
  ButtonAddKeyFrameClick();
}

}  // namespace zt::app
