// The editor's live preview: the first show (slot 1's clock and render
// thread), the 1 ms pump, playback of the edited slide, and hiding (slot 1
// handed back, the main preview resumed).

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "controls/widgets/posbar.h"
#include "engine/base/gpu_slots.h"
#include "engine/base/playback_clock.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_camera.h"
#include "engine/layers/layer_ramka.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

// Ties a playback clock and a render thread in slot 1 to the editor's controls. FormShow makes the
// clock before the thread and then starts TimerOpenGL, whose ticks copy the show's selection and
// the clock's time into the lists, labels and track bar. The clock's pause state alone says
// whether the preview plays, and ButtonPlayClick toggles it. While it plays the clock moves the
// track bar; while it is paused the track bar sets the clock. FormHide takes the thread down
// before the clock.
constexpr int kEditorGpuSlot = 1;

// The negated test turns NaN as well as negative times into zero. Rounding is to the nearest
// millisecond: 2.0006 s becomes 2001 ms.
std::string editorTimeText(double seconds, bool withHours) {
  if (!(seconds > 0)) seconds = 0;
  return MsToTimeText(true, withHours, true, static_cast<std::int64_t>(std::nearbyint(seconds * 1000.0)));
}

}  // namespace

engine::TSlide* TFormEditor::Slide() const { return show_.getCurrentSlide(); }

// Seconds on the show's clock, not within the slide. Zero stands in for a missing slide, so
// callers need no check of their own.
double TFormEditor::slideBegin() const {
  const engine::TSlide* slide = Slide();
  return slide != nullptr ? slide->mBeginTime : 0.0;
}

double TFormEditor::slideLength() const {
  const engine::TSlide* slide = Slide();
  return slide != nullptr ? slide->mTimeLength : 0.0;
}

// The preset error is what gets logged when the context has no factory. On failure RenderThread
// stays empty, which the other methods test before using it.
bool TFormEditor::createRenderThread() {
  std::string error = "no render thread factory";
  if (context_.renderThreads) RenderThread = context_.renderThreads->create(show_, PanelPlayer, kEditorGpuSlot, error);
  if (RenderThread) return true;
  AppLog().LogW("DlgEditor - RenderThread.Create: " + error);
  return false;
}

void TFormEditor::FormShow() {
  // A repeated show keeps the running thread and clock.
  if (RenderThread) return;
  TAppLog& log = AppLog();
  log.LogI("DlgEditor - FormShowBegin");
  clock_ = context_.clockTicks ? std::make_unique<engine::TMyTimer>(context_.clockTicks)
                               : std::make_unique<engine::TMyTimer>();
  clock_->Stop();
  // The slot holds a bare pointer while clock_ keeps ownership, so FormHide has to empty the slot
  // before it destroys the clock.
  engine::GpuTimers[kEditorGpuSlot] = clock_.get();
  if (!createRenderThread()) {
    // Nothing was touched: the window closes and the main preview goes on
    // with the show as it was.
    context_.showMessageBox(texts::kEditorNoOpenGL, MB_OK | MB_ICONERROR);
    // Queued, so the window closes from the event loop after this show handler has returned, not
    // in the middle of it.
    QMetaObject::invokeMethod(this, [this] { QDialog::done(kEditorResultCancel); }, Qt::QueuedConnection);
    log.LogI("DlgEditor - FormShowEnd");
    return;
  }
  // Set only once the thread exists. A successful save clears it again, and FormHide passes what
  // is left to the main preview.
  mRestore = true;
  const QColor colour = PanelPlayer->palette().color(QPalette::Window);
  // Channels go from 0..255 to 0..1, so 51 becomes 0.2 and the preview's background matches the
  // panel around it.
  RenderThread->setClearColor({float(colour.red() / 255.0), float(colour.green() / 255.0), float(colour.blue() / 255.0)});

  log.LogI("FormShow TEXTURES.canBind");
  if (engine::TEXTURES[kEditorGpuSlot]) engine::TEXTURES[kEditorGpuSlot]->canBind();
  if (engine::TGeometryContainer* geometries = engine::GeometryContainers[kEditorGpuSlot].load()) geometries->CanBind();
  show_.setSelectedLayer(-1);

  log.LogI("FormShow RenderThread.Start");
  RenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());
  // Started, stopped at once and asked for a single frame: the preview opens as a still picture
  // and does not play by itself.
  RenderThread->Start();
  RenderThread->Stop();
  RenderThread->renderOneFrameAndStop();

  mSelectedLayer = -1;
  // Both flags force the first tick to fill the layer list and the page. The selection was just
  // set to -1 on both sides, so comparing it would find no change.
  mSelectedUpdate = 1;
  mWasCreate = 1;
  clock_->SetTime(slideBegin());

  log.LogI("FormShow Updates 1");
  // One tick is run by hand, so the controls are filled before the timer takes over.
  TimerOpenGLTimer();
  TimerOpenGL.start();
  log.LogI("FormShow Updates 2");

  UpdateKeyFrameBrowser();
  SlideLengthsToComponents();
  AudioToComponents();
  // Cleared after the filling, so nothing set on the way counts as an edit.
  IsModified = false;
  log.LogI("DlgEditor - FormShowEnd");
}

void TFormEditor::FormHide() {
  if (hidden_) return;
  hidden_ = true;
  TAppLog& log = AppLog();
  log.LogI("DlgEditor - FormHideBegin");
  // The timers stop first because their handlers use the thread and the clock that are taken down
  // below.
  TimerOpenGL.stop();
  TimerPlayPreview.stop();
  TimerUpdateKeyFrame.stop();
  PauseAudioPreview();
  releaseCutPopup();
  releaseSimplePlayer();
  if (RenderThread) {
    RenderThread->CanPlayFrames();
    // The thread's Close hands slot 1's buffers and pictures back through its
    // loop before it ends, and only slot 1's.
    log.LogI("FormHide - RenderThread.Close");
    if (!RenderThread->Close()) log.LogW("DlgEditor - FormHide: the render thread did not close in time");
    log.LogI("FormHide - RenderThread.WaitFor");
    RenderThread.reset();
  }
  log.LogI("FormHide - StartRender");
  // Restoring is asked for only if the editor opened fully, nothing was saved and this was not a
  // mere preview.
  owner_.ActionsOpenGL->StartRender(mRestore && !OnlyPreviewMode);
  // The slot is emptied only while it still holds this editor's clock; a clock put there by
  // someone else stays.
  if (engine::GpuTimers[kEditorGpuSlot].load() == clock_.get()) engine::GpuTimers[kEditorGpuSlot] = nullptr;
  clock_.reset();
  log.LogI("DlgEditor - FormHideEnd");
}

void TFormEditor::updatePages() {
  // Cleared before the work, so a request made meanwhile is not lost and brings another pass on
  // the next tick.
  mSelectedUpdate = 0;
  engine::TSlide* slide = Slide();
  const int selected = slide != nullptr ? slide->getSelected() : -1;
  if (selected != mSelectedLayer) AppLog().LogI("DlgEditor - SelectedLayer " + std::to_string(selected));
  mSelectedLayer = selected;
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  {
    // The former value returns at the end of this block, so an outer update stays marked and
    // showLayerPage below already runs with the old state.
    const bool updating = UpdatingKeyFrame;
    UpdatingKeyFrame = true;
    ScopeExit restore([&] { UpdatingKeyFrame = updating; });
    ListBoxLayers->clearSelection();
    for (int row = 0; row < ListBoxLayers->count(); ++row) {
      // The row is found by the layer index stored in the item, so rows need not stand in layer
      // order.
      if (ListBoxLayers->item(row)->data(Qt::UserRole).toInt() == selected) ListBoxLayers->setCurrentRow(row);
    }
    ListBoxKeyFrames->clear();
    if (layer != nullptr) {
      for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
        ListBoxKeyFrames->addItem(QString::fromUtf8(texts::kEditorKeyFrameItem) + QString::number(i + 1));
      }
      const int current = layer->mKeyFrames.getSelection();
      if (current >= 0 && current < ListBoxKeyFrames->count()) ListBoxKeyFrames->setCurrentRow(current);
    }
  }
  showLayerPage(layer);
  UpdateKeyFrameBrowser();
  KeyFrameListToComponents();
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

void TFormEditor::updateTimeDisplay() {
  const double length = slideLength();
  const double t = clock_->Get() - slideBegin();
  // The slide's length decides for both labels, so they share one format; exactly 3600 s still
  // shows no hours.
  const bool hours = length > 3600;
  setLabel(LabelTime1, editorTimeText(t, hours));
  setLabel(LabelTime2, editorTimeText(length, hours));
  const bool playing = !clock_->isPause();
  if (ButtonPlay->isChecked() != playing) ButtonPlay->setChecked(playing);
  if (!playing) return;
  const std::int64_t min = TrackBar->core().GetMin();
  const std::int64_t max = TrackBar->core().GetMax();
  if (length > 0) {
    // With a range of 0..1000 and an 8 s slide, 2 s gives position 250. The result is held within
    // the range before the cast to an integer.
    const double position = std::trunc(t * double(max - min) / length + double(min));
    TrackBar->core().SetPosition(position >= double(max) ? max : position <= double(min) ? min : std::int64_t(position));
  } else {
    // A slide without length has no place to go but its start.
    TrackBar->core().SetPosition(min);
  }
  if (!(length > 0) || t > length) {
    // The end of the slide: the preview stops there.
    ButtonPlayClick(false);
    // The clock has usually run a little past the end. Pausing leaves the bar at its maximum, and
    // reading it back sets the clock to the slide's exact end, or to its start when the slide has
    // no length.
    SetTimeFromTrackBar();
  }
}

void TFormEditor::TimerOpenGLTimer() {
  if (!RenderThread || !clock_) return;
  // The timer is stopped for the length of the handler and restarted on the way out, so ticks
  // cannot overlap even if something below runs the event loop.
  TimerOpenGL.stop();
  ++TimerOpenGLTag;
  ScopeExit restart([this] {
    if (RenderThread) TimerOpenGL.start();
    // The slower updates run on every fifth tick, when the counter reaches 5 and goes back to 0.
    if (TimerOpenGLTag > 4) {
      TimerOpenGLTag = 0;
      UpdateLayerButtons();
      updateAudioPlayButtons();
      FormPaint();
    }
  });
  if (show_.wasAddOrDeleteLayer() || mWasCreate == 1) {
    updateLayerList();
    mWasCreate = 0;
  }
  if (show_.getSelectedLayer() != mSelectedLayer || mSelectedUpdate.load() == 1) updatePages();
  updateTimeDisplay();
  if (!slideDrawnWhole_ && RenderThread->allPicturesLoaded()) {
    // The opening's run of pictures is over: what the loader kept to lay
    // out more of them quickly is given back while the editor stays open.
    slideDrawnWhole_ = true;
    if (engine::TEXTURES[kEditorGpuSlot]) engine::TEXTURES[kEditorGpuSlot]->dropSpareChains();
  }
}

// Polls until the pictures are loaded, then starts playback once. The IsPlaying test matters
// because ButtonPlayClick is a toggle and would pause a running preview.
void TFormEditor::TimerPlayPreviewTimer() {
  TimerPlayPreview.stop();
  if (!OnlyPreviewMode || !RenderThread) return;
  if (RenderThread->allPicturesLoaded()) {
    if (!IsPlaying()) ButtonPlayClick(false);
  } else {
    TimerPlayPreview.start();
  }
}

bool TFormEditor::IsPlaying() const { return clock_ && !clock_->isPause(); }

void TFormEditor::PausePlaying() {
  PauseAudioPreview();
  if (IsPlaying()) ButtonPlayClick(false);
}

// Toggles between playing and paused, so callers that want one state check IsPlaying first.
// fromPlayButton marks the user's own click; only that brings the camera layer back after a pause.
void TFormEditor::ButtonPlayClick(bool fromPlayButton) {
  if (!clock_ || !RenderThread) return;
  if (clock_->isPause()) {
    PauseAudioPreview();
    // Play at the end of the slide starts over from its beginning.
    if (TrackBar->core().GetPosition() >= TrackBar->core().GetMax()) clock_->SetTime(slideBegin());
    if (engine::TSlide* slide = Slide()) slide->setSelected(-1);
    // The project's music and sounds from the slide's place in the show.
    if (!OnlyPreviewMode) owner_.ActionsMusic->Play(static_cast<long long>(std::floor(clock_->Get() * 1000.0)));
    RenderThread->Play();
    clock_->Play();
  } else {
    owner_.ActionsMusic->Pause();
    clock_->Pause();
    // The clock is paused first, so this last frame shows the time at which the preview stays.
    RenderThread->renderOneFrameAndStop();
    engine::TSlide* slide = Slide();
    if (fromPlayButton && slide != nullptr && slide->UseCamera.load()) {
      // In camera mode the camera's key frames come back onto the page.
      slide->setSelected(slide->FoundCameraLayer());
      mSelectedUpdate = 1;
    }
  }
  // Taken from the clock, so the button is right whether it was clicked or the call came from
  // code.
  ButtonPlay->setChecked(!clock_->isPause());
}

void TFormEditor::ButtonStopClick() {
  if (IsPlaying()) ButtonPlayClick(false);
  TrackBar->core().SetPosition(0);
  SetTimeFromTrackBar();
}

// The reverse of updateTimeDisplay: position 250 of 0..1000 on an 8 s slide that begins at 12 s
// gives 0.25 * 8 + 12 = 14 s. An empty range gives the slide's start.
void TFormEditor::SetTimeFromTrackBar() {
  if (!clock_) return;
  const std::int64_t min = TrackBar->core().GetMin();
  const std::int64_t max = TrackBar->core().GetMax();
  const double share = max > min ? double(TrackBar->core().GetPosition() - min) / double(max - min) : 0.0;
  clock_->SetTime(slideLength() * share + slideBegin());
  if (RenderThread) RenderThread->renderOneFrameAndStop();
}

// Dragging pauses playback and remembers it, since otherwise each tick would pull the bar back to
// the clock.
void TFormEditor::TrackBarChangeBegin() {
  PlayOnTrackBar = IsPlaying();
  if (PlayOnTrackBar) ButtonPlayClick(false);
}

void TFormEditor::TrackBarChange() {
  // While playing, the bar is moved by updateTimeDisplay; taking that as user input would set the
  // clock from its own rounded position.
  if (IsPlaying()) return;
  SetTimeFromTrackBar();
}

void TFormEditor::TrackBarChangeEnd() {
  TrackBarChange();
  // Playback resumes only if the drag interrupted it, and after the final position has reached the
  // clock.
  if (PlayOnTrackBar && !IsPlaying()) ButtonPlayClick(false);
  PlayOnTrackBar = false;
}

}  // namespace zt::app
