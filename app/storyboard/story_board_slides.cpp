// Deleting slides with their cells, and filling or fitting their photos.

#include <QApplication>
#include <QWidget>

#include "app/browser/actions_browser.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/storyboard/story_board_texts.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/layer_placement.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

// More cells than this get the hourglass while their photos are placed.
constexpr int kBusyCursorCells = 4;
// More changed slides than this redraw their thumbnails in the progress
// window.
constexpr int kQuietThumbnailRedraws = 2;

// The hourglass for the scope.
class BusyCursor {
 public:
  // The flag is kept so that the destructor undoes exactly what was set here: Qt stacks override
  // cursors, and every set needs one restore.
  explicit BusyCursor(bool on) : on_(on) {
    if (on_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyCursor() {
    if (on_) QApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time for a single set.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool on_;
};

}  // namespace

// Removes the slide and the cell at the same index, which keeps the two lists aligned. Without a
// show, or with an index outside the slides, it returns false and changes nothing; DeleteSelected
// relies on that result.
bool TActionsStoryBoard::DeleteSlide(int Index) {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr || Index < 0 || Index >= show->Count()) return false;
  {
    engine::TShowLock lock(*show);
    show->releaseHeldTextures(engine::TSlideContainer::kPreviewGpu);
    // The last slide only loses its layers and stays; its picture was its
    // cell's, which goes now.
    if (show->Count() == 1) show->Get(0)->PreviewBitmap.reset();
  }
  show->DeleteSlide(Index);
  controls::TTimeLineCore& t = timeline();
  t.DelFrame(Index);
  // The cells are counted here, not the slides: the container keeps its last slide, so its own
  // count would not reach zero.
  if (t.FrameList().Count() == 0) FirstSlideEmpty = true;
  {
    engine::TShowLock lock(*show);
    // After the deletion Index names the slide that moved up into the gap, if one followed.
    show->holdTextures(engine::TSlideContainer::kPreviewGpu, Index);
  }
  preview.mUpdateSlides = 1;
  markModified();
  return true;
}

bool TActionsStoryBoard::DeleteSelected() {
  BusyCursor busy(true);
  controls::TTimeLineCore& t = timeline();
  controls::TFrameList& frames = t.FrameList();
  // Read before the loop, because the deletions take the selected cells away.
  const bool any = t.IsSelect() > 0;
  if (any) {
    const int remembered = t.GetFrameIndex();
    // The index moves on only past an unselected cell, since a deletion brings the next cell to i.
    // Of cells 0 to 3 with 1 and 2 selected, both go while i is 1.
    for (int i = 0; i < frames.Count();) {
      if (!frames.GetFrame(i)->GetSelect()) {
        ++i;
      } else if (!DeleteSlide(i)) {
        // Without this the loop would meet the same selected cell for ever.
        t.DelFrame(i);  // a cell of no slide
      }
    }
    if (frames.Count() == 0) {
      form_.ActionsBrowser->RevealImagePreview();
      form_.PanelButtonEdit->hide();
      form_.PanelStyleEdit->hide();
      form_.ActionsBrowser->ClearImagePreview();
    } else {
      // With cell 5 remembered and three cells left, cell 2 is selected.
      t.SelectFrame(std::min(remembered, frames.Count() - 1), true);
    }
  }
  if (engine::TSlideContainer* show = form_.ActionsOpenGL->Show()) show->UpdatePathList();
  refreshPageButtons(true);
  return any;
}

void TActionsStoryBoard::StretchSlides(bool All) { placePhotos(All, true); }

void TActionsStoryBoard::FitSlides(bool All) { placePhotos(All, false); }

// Changes only slides with exactly one photo layer. A slide without photos is passed over
// silently, one with several is noted as a conflict and left as it is.
void TActionsStoryBoard::placePhotos(bool All, bool Fill) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return;
  const controls::TFrameList& frames = timeline().FrameList();
  int examined = 0, changed = 0;
  bool conflict = false;
  {
    // Cursor and lock both end with this block, before the thumbnails are redrawn and the message
    // box waits for the user.
    BusyCursor busy(frames.Count() > kBusyCursorCells);
    // The render thread reads the key frames the placement writes.
    engine::TShowLock lock(*show);
    for (int i = 0; i < frames.Count(); ++i) {
      const controls::TFrame* frame = frames.GetFrame(i);
      auto* slide = static_cast<engine::TSlide*>(frame->DataPointer);
      if (slide == nullptr || !(All || frame->GetSelect())) continue;
      ++examined;
      engine::TLayer* photo = nullptr;
      int photos = 0;
      for (int l = 0; l < slide->Count(); ++l) {
        if (!engine::IsPhotoLayer(slide->GetItems(l))) continue;
        photo = slide->GetItems(l);
        ++photos;
      }
      if (photos == 1) {
        if (Fill) {
          engine::FillLayerToScreen(photo, 1.0);
        } else {
          engine::FitLayerToScreen(photo, 1.0);
        }
        slide->Modified = true;
        ++changed;
      } else if (photos > 1) {
        conflict = true;
      }
    }
  }
  // Two changed slides pass false, three pass true.
  if (changed > 0) form_.ActionsProject->UpdatePreviewSlides(changed > kQuietThumbnailRedraws);
  // The text speaks of a single slide, so it appears only when one was examined; in a larger batch
  // conflicting slides are skipped without a word.
  if (conflict && examined == 1) context_.showMessageBox(texts::kMorePhotosThanOne, MB_OK | MB_ICONINFORMATION);
}

}  // namespace zt::app
