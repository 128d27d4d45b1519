// Photos become slides: the workers the progress window runs, the empty
// slide, and the cells' thumbnails.

#include <QApplication>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "app/browser/actions_browser.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/show_change.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/storyboard/thumbnail_pool.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/fit_rects.h"
#include "foundation/picture_utils.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"

namespace zt::app {

namespace {

// The main window takes no input and paints nothing while photos are added;
// given back, it takes input again and is painted whole.
class MainWindowBusy {
 public:
  explicit MainWindowBusy(MainForm& form) : form_(form), updates_((form.setEnabled(false), form)) {}
  ~MainWindowBusy() { form_.setEnabled(true); }
  MainWindowBusy(const MainWindowBusy&) = delete;
  MainWindowBusy& operator=(const MainWindowBusy&) = delete;

 private:
  MainForm& form_;
  WindowUpdatesOff updates_;
};

// The batch's files in the order the worker makes their slides: inserted one
// after the other at the same place, the files end up in their order.
std::vector<std::string> photoOrder(const std::vector<std::string>& Files, bool Insert) {
  std::vector<std::string> order(Files.begin(), Files.end());
  if (Insert) std::reverse(order.begin(), order.end());
  return order;
}

// The photo placed on the cell's background, packed.
TCellThumbnail placedThumbnail(raster::Bitmap32 photo, const raster::Bitmap32& Background,
                               engine::TFitPhotosMode FitMode) {
  raster::Bitmap32 cell(Background);
  if (!photo.empty()) {
    const TRect whole = cell.boundsRect();
    const bool fill =
        FitMode == engine::fmpStretch || (FitMode == engine::fmpStretchOnlyHorz && photo.width() >= photo.height());
    const TRect place = fill ? CalcFillRect(whole, photo.width(), photo.height())
                             : CalcFitRect(whole, photo.width(), photo.height());
    photo.setResampler(std::make_unique<raster::DraftResampler>());
    raster::stretch(cell, place, photo);
  }
  return TCellThumbnail{imaging::PackedPicture(cell), !photo.empty()};
}

// What makes a cell's thumbnail of a file on any thread: the storyboard's
// decoder (DecodeThumbnailPhoto unless a test gave another), the photo
// placed on the background and packed.
TThumbnailPool::Decoder thumbnailMaker(const TActionsStoryBoard& Story, raster::Bitmap32 Background,
                                       engine::TFitPhotosMode FitMode) {
  std::function<raster::Bitmap32(const std::string&)> decode = Story.ThumbnailDecoder;
  if (!decode) decode = DecodeThumbnailPhoto;
  auto background = std::make_shared<const raster::Bitmap32>(std::move(Background));
  return [decode = std::move(decode), background, FitMode](const std::string& file) {
    return placedThumbnail(decode(file), *background, FitMode);
  };
}

}  // namespace

int ThumbnailWidth(const controls::TTimeLineCore& TimeLine) {
  const int y = TimeLine.GetStoryBoardRatioY();
  if (y <= 0) return kThumbnailHeight;
  return static_cast<int>(std::nearbyint(double(TimeLine.GetStoryBoardRatioX()) / double(y) * kThumbnailHeight));
}

raster::Bitmap32 DecodeThumbnailPhoto(const std::string& FileName) {
  raster::Bitmap32 photo;
  if (FileName.empty() ||
      !LoadPictureToBitmap32(&photo, FileName, kThumbnailDecodeSide, kThumbnailDecodeSide).empty()) {
    return {};
  }
  return photo;
}

raster::Bitmap32 CellBackground(int Width, const engine::TSlideShowSettings* Settings) {
  raster::Bitmap32 cell(Width, kThumbnailHeight, raster::clWhite32);
  cell.setResampler(std::make_unique<raster::DraftResampler>());
  if (Settings != nullptr) Settings->DefaultBackgroundData.DrawToBitmap(&cell);
  return cell;
}

TCellThumbnail MakeCellThumbnail(const std::string& FileName, const raster::Bitmap32& Background,
                                 engine::TFitPhotosMode FitMode) {
  return placedThumbnail(DecodeThumbnailPhoto(FileName), Background, FitMode);
}

bool DrawTimelineThumbnail(controls::TTimeLineCore& TimeLine, int Index, const std::string& FileName,
                           engine::TFitPhotosMode FitMode, const engine::TSlideShowSettings* Settings) {
  controls::TFrame* frame = TimeLine.FrameList().GetFrame(Index);
  if (frame == nullptr) return false;
  const TCellThumbnail thumbnail =
      MakeCellThumbnail(FileName, CellBackground(ThumbnailWidth(TimeLine), Settings), FitMode);
  frame->SetPicture(thumbnail.Picture);
  return thumbnail.Read;
}

bool TActionsStoryBoard::AddImage(const std::string& FileName) {
  std::error_code error;
  if (!std::filesystem::exists(FileName, error)) return false;
  return AddImages({FileName});
}

bool TActionsStoryBoard::AddImages(const std::vector<std::string>& Files) { return runPhotoTask(Files, -1, false); }

bool TActionsStoryBoard::InsertImage(int Index, const std::string& FileName) {
  return InsertImages(Index, {FileName});
}

bool TActionsStoryBoard::InsertImages(int Index, const std::vector<std::string>& Files) {
  // Past the end every file would be appended in the reverse order the
  // worker inserts them in.
  const int cells = timeline().FrameList().Count();
  return runPhotoTask(Files, std::clamp(Index, 0, cells), true);
}

bool TActionsStoryBoard::runPhotoTask(const std::vector<std::string>& Files, int Index, bool Insert) {
  if (Files.empty() || !form_.isEnabled()) return false;
  std::unique_ptr<TFormProgress> progress;
  {
    // Unwinding frees the window, refreshes the pages' buttons, gives the
    // window back and attaches the cells, in that order.
    ScopeExit attach([this] { UpdateAttachSlides(); });
    MainWindowBusy busy(form_);
    form_.ActionsBrowser->HideImagePreview();
    ScopeExit finish([&] {
      FormProgress = nullptr;
      progress.reset();
      refreshPageButtons(true);
    });
    progress = std::make_unique<TFormProgress>(ProgressOwner(&form_));
    FormProgress = progress.get();
    progress->Data = const_cast<std::vector<std::string>*>(&Files);
    progress->DataInt = Index;
    // The thumbnails start decoding now, while the progress window waits to
    // run the worker, which takes them over; a batch cancelled before the
    // worker ran drops them with the pool here.
    std::unique_ptr<TThumbnailPool> ahead = startThumbnails(photoOrder(Files, Insert), cellBackground());
    progress->OnProgressEvent = [this, Insert, &ahead](TFormProgress& sender) {
      photoWorker(&sender, Insert, std::move(ahead));
    };
    if (Files.size() < kProgressWindowFiles) {
      photoWorker(progress.get(), Insert, std::move(ahead));
    } else {
      progress->ShowModal();
    }
  }
  return true;
}

void TActionsStoryBoard::OnAddImagesEvent(TFormProgress* Sender) { photoWorker(Sender, false); }

void TActionsStoryBoard::OnInsertImagesEvent(TFormProgress* Sender) { photoWorker(Sender, true); }

raster::Bitmap32 TActionsStoryBoard::cellBackground() {
  return CellBackground(ThumbnailWidth(timeline()), &form_.ActionsProject->Settings);
}

std::unique_ptr<TThumbnailPool> TActionsStoryBoard::startThumbnails(std::vector<std::string> Order,
                                                                    raster::Bitmap32 Background) {
  if (ThumbnailsInTurn) return nullptr;
  return std::make_unique<TThumbnailPool>(
      std::move(Order), thumbnailMaker(*this, std::move(Background), form_.ActionsProject->FitPhotosMode),
      ThumbnailWorkers);
}

void TActionsStoryBoard::photoWorker(TFormProgress* Sender, bool Insert, std::unique_ptr<TThumbnailPool> Ahead) {
  if (Sender == nullptr || Sender->Data == nullptr) return;
  ScopeExit close([Sender] { Sender->SetModalResult(mrOk); });
  const auto& files = *static_cast<const std::vector<std::string>*>(Sender->Data);
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return;
  controls::TTimeLineCore& t = timeline();
  const engine::TSlideShowSettings& settings = form_.ActionsProject->Settings;
  const engine::TFitPhotosMode fitMode = form_.ActionsProject->FitPhotosMode;
  const int index = Sender->DataInt;
  const std::size_t n = files.size();
  engine::TSlide* made = nullptr;
  const std::vector<std::string> order = photoOrder(files, Insert);
  TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides, [&t] { return t.GetFrameIndex(); });
  // The thumbnails are decoded, placed on the cell's background and packed
  // ahead on the pool while the slides are made here in order; the pool
  // goes first when the loop ends or is cancelled.
  const raster::Bitmap32 background = cellBackground();
  std::unique_ptr<TThumbnailPool> thumbnails = Ahead ? std::move(Ahead) : startThumbnails(order, background);
  // Made in turn on this thread when there is no pool.
  const TThumbnailPool::Decoder makeThumbnail = thumbnails ? nullptr : thumbnailMaker(*this, background, fitMode);
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& file = order[k];
    if (n >= kProgressWindowFiles) {
      QApplication::processEvents();
      if (Sender->Stop) break;
      const double max = Sender->ProgressBar->maximum();
      Sender->ProgressBar->setValue(static_cast<int>(std::nearbyint(max * double(k + 1) / double(n))));
    }
    engine::TSlide* slide = NewSlide(Insert ? index : -1);
    if (slide == nullptr) break;
    const int cell = Insert ? t.InsertFrame(index, newCell(*slide)) : t.AddFrame(newCell(*slide));
    const TCellThumbnail thumbnail = thumbnails ? thumbnails->take(k) : makeThumbnail(file);
    const bool read = thumbnail.Read;
    // A thumbnail the pool could not make leaves the cell its background.
    if (controls::TFrame* frame = t.FrameList().GetFrame(cell))
      frame->SetPicture(thumbnail.Picture.empty() ? imaging::PackedPicture(background) : thumbnail.Picture);
    // A photo the thumbnail could not read leaves the slide its background:
    // the engine would show its replacement picture for it.
    if (read) {
      try {
        engine::AddPhotoLayer(slide, file, &settings, 1.0, fitMode);
      } catch (const std::exception& e) {
        AppLog().LogW("AddPhotoLayer " + file + ": " + e.what());
      } catch (...) {
        AppLog().LogW("AddPhotoLayer " + file + " failed");
      }
    }
    made = slide;
  }
  if (made != nullptr) {
    show->updateSlideTime();
    SeekToSlide(made, true, false);
    t.SelectFrame(Insert ? index : t.FrameList().Count() - 1, false);
  }
}

void TActionsStoryBoard::InsertEmptySlide(int Index) {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return;
  controls::TTimeLineCore& t = timeline();
  {
    MainWindowBusy busy(form_);
    form_.ActionsBrowser->HideImagePreview();
    TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides, [&t] { return t.GetFrameIndex(); });
    engine::TSlide* slide = NewSlide(Index);
    if (slide == nullptr) return;
    const int at = Index < 0 ? t.FrameList().Count() : std::min(Index, t.FrameList().Count());
    const int cell = t.InsertFrame(at, newCell(*slide));
    DrawTimelineThumbnail(t, cell, {}, form_.ActionsProject->FitPhotosMode, &form_.ActionsProject->Settings);
    if (const controls::TFrame* frame = t.FrameList().GetFrame(cell)) attachPreview(*slide, *frame);
    show->updateSlideTime();
    SeekToSlide(slide, true, false);
    t.SelectFrame(cell, false);
  }
  refreshPageButtons(false);
}

}  // namespace zt::app
