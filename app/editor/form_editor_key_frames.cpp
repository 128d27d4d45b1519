// The editor's key-frame commands: adding a key frame at the clock's time,
// snapping the bar to the nearest one, and the key-frame list.

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include "controls/widgets/posbar.h"
#include "engine/animation/key_frames.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

// The bar's share of the slide, 0..1.
double barShare(const controls::TPosbar& bar) {
  const std::int64_t min = bar.core().GetMin(), max = bar.core().GetMax();
  return max > min ? double(bar.core().GetPosition() - min) / double(max - min) : 0.0;
}

void moveBar(controls::TPosbar& bar, double share) {
  const std::int64_t min = bar.core().GetMin(), max = bar.core().GetMax();
  bar.core().SetPosition(min + std::int64_t(std::nearbyint(double(max - min) * share)));
}

}  // namespace

void TFormEditor::AddKeyFrame(engine::TLayer& Layer) {
  engine::TKeyFrames& frames = Layer.mKeyFrames;
  auto frame = std::make_unique<engine::TKeyFrame>();
  {
    engine::TShowLock lock(show_);
    if (engine::TKeyFrame* current = frames.GetCurrent()) {
      frame->Assign(*current, false);
      frame->time = frames.Count() < 2 ? owner_.ActionsProject->Settings.DefaultSecondKeyFrame / 100.0
                                       : std::min(current->time + 0.1, 1.0);
      if (frame->time > 0.995) {
        for (int i = 1; i < frames.Count(); ++i) {
          engine::TKeyFrame* item = frames.GetItems(i);
          const double previous = frames.GetItems(i - 1)->time;
          item->time = std::min(1.0, std::max(previous + 0.01, item->time - 0.08));
        }
      }
    } else {
      frame->Assign(frames);
      frame->time = barShare(*TrackBar);
    }
    if (frames.Count() > 0) frame->KeyFrameImage = frames.GetItems(0)->KeyFrameImage;
    const double time = frame->time;
    frames.SetCurrent(frames.AddWithSort(std::move(frame)));
    moveBar(*TrackBar, time);
  }
  SetTimeFromTrackBar();
  mSelectedUpdate = 1;
}

void TFormEditor::SnapToNearestKeyFrame(engine::TLayer& Layer) {
  const engine::TKeyFrames& frames = Layer.mKeyFrames;
  if (frames.Count() == 0) return;
  const double d = barShare(*TrackBar);
  double nearest = frames.GetItems(0)->time;
  for (int i = 1; i < frames.Count(); ++i) {
    const double time = frames.GetItems(i)->time;
    if (std::abs(time - d) < std::abs(nearest - d)) nearest = time;
  }
  moveBar(*TrackBar, nearest);
  SetTimeFromTrackBar();
}

void TFormEditor::ButtonAddKeyFrameClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr) {
    context_.showMessageBox(texts::kEditorChooseLayer, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (layer->name == "background" || layer->name == "ramka") return;
  AddKeyFrame(*layer);
  PageControl->setCurrentWidget(PageAnimation);
  IsModified = true;
}

void TFormEditor::KeyFrameListToComponents() {
  if (UpdatingKeyFrame) return;
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  const int row = ListBoxKeyFrames->currentRow();
  const bool any = layer != nullptr && layer->mKeyFrames.GetCurrent() != nullptr;
  ButtonDeleteKeyFrame->setEnabled(any && row >= 1 && ListBoxKeyFrames->count() > 1);
  if (layer == nullptr || row < 0 || row >= layer->mKeyFrames.Count()) return;
  if (layer->mKeyFrames.getSelection() == row) return;
  layer->mKeyFrames.SetCurrent(row);
  moveBar(*TrackBar, layer->mKeyFrames.GetItems(row)->time);
  SetTimeFromTrackBar();
}

}  // namespace zt::app
