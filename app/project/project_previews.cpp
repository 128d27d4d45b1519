// The project's proportions, the fit mode of new photos, and the timeline
// thumbnails drawn again from frames of the main preview.

#include <QApplication>
#include <QCommandLinkButton>
#include <QCursor>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_dialogs.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline_core.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/picture_utils.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {
namespace {

// The two aspect values compared with GetAspectType and handed to SetAspect.
constexpr int kAspect169 = 2;
constexpr int kAspect43 = 0;
// Painting and input are served every this many slides.
constexpr int kSlidesPerEventPass = 4;

}  // namespace

// Asks for 16:9 or 4:3 and carries the choice through the show, the timeline cells and the
// preview. Cancel returns before anything has changed. An aspect type other than the two constants
// opens the dialog with neither button checked.
void TActionsProject::ShowSelectProportions() {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return;
  TFormRatio dialog(&form_);
  dialog.ButtonRatio1->setChecked(show->GetAspectType() == kAspect169);
  dialog.ButtonRatio2->setChecked(show->GetAspectType() == kAspect43);
  if (dialog.exec() != mrOk) return;
  // Only the 16:9 button is asked; when it is not checked the choice counts as 4:3.
  const bool wide = dialog.ButtonRatio1->isChecked();
  show->SetAspect(wide ? kAspect169 : kAspect43);
  controls::TTimeLineCore& cells = timeLine();
  cells.SetStoryBoardRatioX(wide ? 16 : 4);
  cells.SetStoryBoardRatioY(wide ? 9 : 3);
  // Modified is what PreviewSlidesEvent picks slides by, so marking them all has each thumbnail
  // drawn again in the new shape.
  for (int i = 0; i < show->Count(); ++i) show->Get(i)->Modified = true;
  IsModified = true;
  cells.InvalidateComponent(false);
  form_.ActionsOpenGL->FormOnResize();
  UpdateProportions();
  // Long shows get the progress window, shorter ones just a wait cursor.
  UpdatePreviewSlides(show->Count() >= kPreviewDialogSlides);
}

// The dialog holds FitPhotosMode by reference and writes it itself on OK, so the result of exec is
// not needed here.
void TActionsProject::ShowFormFitPhotosMode() {
  TFormFitSettings dialog(&form_, FitPhotosMode);
  dialog.exec();
}

// Redraws the thumbnails of modified slides, either directly under a wait cursor or inside the
// modal progress window, which calls PreviewSlidesEvent through OnProgressEvent. Playback is
// paused first because the pass moves the playback clock from slide to slide.
bool TActionsProject::UpdatePreviewSlides(bool ShowDialog) {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  preview.PauseIfPlaying();
  IRenderThread* thread = preview.RenderThread.get();
  // Swapping is off while frames are grabbed; the scope guard turns it on again on either return
  // path.
  if (thread != nullptr) thread->setSwapBufferEnabled(0);
  ScopeExit present([thread] {
    if (thread != nullptr) thread->setSwapBufferEnabled(1);
  });
  if (!ShowDialog) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    PreviewSlidesEvent(nullptr);
    return true;
  }
  TFormProgress progress(dialogOwner());
  progress.setWindowTitle(QString::fromUtf8(texts::kPreviewSlidesCaption));
  // The pass never looks at a stop request, so Cancel would have no effect.
  progress.ButtonCancel->setEnabled(false);
  progress.OnProgressEvent = [this](TFormProgress& sender) { PreviewSlidesEvent(&sender); };
  FormProgress = &progress;
  // The window is a local, and this guard, declared after it, clears the pointer before the window
  // is destroyed.
  ScopeExit forget([] { FormProgress = nullptr; });
  return progress.ShowModal() == mrOk;
}

// Moves the clock to the middle of each modified slide, grabs that frame and puts it, resized,
// into the timeline cell of the same index. Sender is null when no progress window is shown.
void TActionsProject::PreviewSlidesEvent(TFormProgress* Sender) {
  TAppLog& log = AppLog();
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  engine::TMyTimer* clock = preview.Clock();
  IRenderThread* thread = preview.RenderThread.get();
  raster::Bitmap32 bitmap;
  WindowUpdatesOff updates(form_);
  // Runs on the early return too; without it the modal window would stay open when there is no
  // show or clock.
  ScopeExit end([&] {
    if (Sender != nullptr) Sender->SetModalResult(mrOk);
    timeLine().InvalidateComponent(false);
    log.LogI("PreviewSlides End");
  });
  if (show == nullptr || clock == nullptr) return;
  const double kept = clock->Get();
  show->updateSlideTime();
  const int count = show->Count();
  log.LogI("PreviewSlides Begin - " + std::to_string(count));
  for (int i = 0; i < count; ++i) {
    if (Sender != nullptr) {
      // The share done in percent: with 8 slides the first gives 12.5, which nearbyint rounds to
      // the even 12, and the last gives 100.
      Sender->ProgressBar->setValue(int(std::nearbyint(double(i + 1) / count * 100)));
      if (i % kSlidesPerEventPass == 0) QCoreApplication::processEvents();
    }
    engine::TSlide* slide = show->Get(i);
    if (slide == nullptr || !slide->Modified) continue;
    log.LogI("GetPreview - " + std::to_string(i));
    slide->Modified = false;
    // A slide that begins at 10 and lasts 4 is grabbed at 12.
    clock->SetTime(slide->mBeginTime + slide->mTimeLength / 2);
    log.LogI("GetPreview - saveFrame");
    // Emptied for each slide, so that a grab that yields nothing is seen below and the previous
    // slide's picture does not land in this cell.
    bitmap.setSize(0, 0);
    if (thread != nullptr) {
      // Slide 0 is grabbed twice.
      (void)thread->saveFrame(&bitmap);
      if (i == 0) (void)thread->saveFrame(&bitmap);
    }
    log.LogI("GetPreview - saveFrame end");
    if (!bitmap.empty()) {
      ResizeBitmap32(&bitmap, kPreviewWidth, kPreviewHeight, true);
      if (controls::TFrame* frame = timeLine().FrameList().GetFrame(i)) frame->SetBitmap32(bitmap);
    }
  }
  // The clock goes back before the last frame is rendered, so that frame is of the moment at which
  // the preview stood.
  clock->SetTime(kept);
  log.LogI("PreviewSlides - renderOneFrameAndWait");
  if (thread != nullptr) thread->renderOneFrameAndWait();
}

}  // namespace zt::app
