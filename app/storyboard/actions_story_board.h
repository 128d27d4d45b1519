#pragma once
// The storyboard controller: it keeps the show's slides and the main
// window's timeline cells in step. Cell i belongs to slide i (its
// DataPointer); a cell's Duration and EffectDuration are its slide's
// mTimeLength and mAnimationLength in whole milliseconds. The show is never
// empty: while the timeline has no cells its one slide is a placeholder
// (FirstSlideEmpty) that the next slide made reuses.
//
// A slide's PreviewBitmap is its cell's own thumbnail object once the cells
// are attached (UpdateAttachSlides): the cell owns it, the slide only looks
// at it. A copy of a slide that may outlive its cell takes a picture of its
// own (SnapshotCopy, actions_opengl.h).
//
// Photos become slides here (in a progress window from three files on),
// slides are inserted, deleted, timed, fitted and moved, soundtracks are
// added to the timeline's track list, and the player seeks to a slide.
// Everything runs on the UI thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/controller.h"

namespace zt::raster {
class Bitmap32;
}
namespace zt::imaging {
class PackedPicture;
}
namespace zt::app {
struct TCellThumbnail;
}
namespace zt::engine {
class TSlide;
class TSlideShowSettings;
enum TFitPhotosMode : std::uint8_t;
}  // namespace zt::engine
namespace zt::controls {
class TFrame;
class TTimeLine;
class TTimeLineCore;
}  // namespace zt::controls

namespace zt::app {

class MainForm;
class TFormProgress;
class TThumbnailPool;

using TSlides = std::vector<engine::TSlide*>;

// A cell's thumbnail is this high; its width follows the timeline's ratio.
inline constexpr int kThumbnailHeight = 80;
// Thumbnails are decoded at about this size.
inline constexpr int kThumbnailDecodeSide = 150;
// From this many files on, photos are added inside the progress window.
inline constexpr std::size_t kProgressWindowFiles = 3;

class TActionsStoryBoard : public TController {
 public:
  explicit TActionsStoryBoard(MainForm& form);
  ~TActionsStoryBoard() override;

  // A new slide with the project's defaults at InsertIndex (negative or past
  // the end: appended), or the placeholder reused; its cell is the caller's.
  engine::TSlide* NewSlide(int InsertIndex);
  // A deep copy of Slide (with a picture of its own) at InsertIndex, or
  // into the placeholder.
  engine::TSlide* NewSlide(const engine::TSlide& Slide, int InsertIndex);

  // A cell for Slide (its times, its transition cell, its sound marks and a
  // copy of Thumbnail) put at Index (negative or past the end: appended);
  // the slide then looks at the cell's picture. The cell's index.
  int InsertSlideCell(engine::TSlide& Slide, const imaging::PackedPicture& Thumbnail, int Index);

  // The position bar (and with FromStoryBoard the clock) to the slide, just
  // past its incoming transition, or with SeekToEffect to the start of its
  // outgoing one; the show selects it. False for null or a slide of no show.
  bool SeekToSlide(engine::TSlide* Slide, bool FromStoryBoard, bool SeekToEffect);

  bool AddImage(const std::string& FileName);
  bool AddImages(const std::vector<std::string>& Files);
  bool InsertImage(int Index, const std::string& FileName);
  // Index is held to 0 .. the cell count, so that files inserted past the
  // end keep their order.
  bool InsertImages(int Index, const std::vector<std::string>& Files);
  // The workers the progress window runs (Sender is the window, whose Data
  // is the file list and DataInt the insert index).
  void OnAddImagesEvent(TFormProgress* Sender);
  void OnInsertImagesEvent(TFormProgress* Sender);

  void InsertEmptySlide(int Index);
  bool DeleteSlide(int Index);
  bool DeleteSelected();

  bool AddTrack(const std::string& FileName);
  bool AddTracks(const std::vector<std::string>& Files);
  void DeleteTrack(int Index);

  void UpdateRatio();
  void TimeLineOnSelect(bool TransitionMode);
  TSlides GetSelectedSlides() const;
  void UpdateTime();
  void UpdateAttachSlides();
  void UpdateTimeFromTimeLine();
  void UpdateMenuItems();
  void SetSlidesTimeLength(int CountSec);
  void SetSlidesAnimationLength(int CountSec);
  void StretchSlides(bool All);
  void FitSlides(bool All);
  void TimeLineOnMoving();
  void MoveSlideToBegin();
  void MoveSlideToEnd();
  void UpdateStatusBar();

  // The buttons of the browser, effects and transitions pages and the
  // player's, which follow whether there are cells.
  void refreshPageButtons(bool BrowserMarks);

  controls::TTimeLine* TimeLine = nullptr;
  bool FirstSlideEmpty = true;
  // How many threads decode the thumbnails of added photos: 0 one per
  // usable processor; with ThumbnailsInTurn none, each is decoded on the UI
  // thread as its cell is made.
  unsigned ThumbnailWorkers = 0;
  bool ThumbnailsInTurn = false;
  // What decodes a thumbnail (on the workers or in turn); empty:
  // DecodeThumbnailPhoto.
  std::function<raster::Bitmap32(const std::string& FileName)> ThumbnailDecoder;
  int LastSelectIndex = -1;
  int LastCountSlides = -1;

 private:
  controls::TTimeLineCore& timeline() const;
  // The placeholder (FirstSlideEmpty cleared; Reused) or a new slide put
  // into the show by the index rule of NewSlide.
  engine::TSlide* placeSlide(int InsertIndex, bool& Reused);
  // The slide's PreviewBitmap := the cell's thumbnail object.
  static void attachPreview(engine::TSlide& Slide, const controls::TFrame& Frame);
  // The photo workers' common loop. It takes the thumbnails from Ahead
  // when they were set decoding for this batch already, else from a pool of
  // its own.
  void photoWorker(TFormProgress* Sender, bool Insert, std::unique_ptr<TThumbnailPool> Ahead = nullptr);
  // A cell's background as the show's settings draw it at the cells' size.
  raster::Bitmap32 cellBackground();
  // The pool making the cells' thumbnails of the files in Order, on the
  // cells' Background, on the usable processors; none when they are made
  // in turn.
  std::unique_ptr<TThumbnailPool> startThumbnails(std::vector<std::string> Order, raster::Bitmap32 Background);
  // AddImages and InsertImages around the worker.
  bool runPhotoTask(const std::vector<std::string>& Files, int Index, bool Insert);
  // A new cell for the slide: its times, its transition cell and the slide.
  std::unique_ptr<controls::TFrame> newCell(engine::TSlide& Slide) const;
  // The minimum length rule, starting from the slides' times or the cells'.
  void applyMinimumLengths(bool FromCells);
  // CountSec whole seconds into that time of every selected cell (nothing
  // for CountSec <= 0), then the cells' times to the slides.
  void setSelectedCellsTime(std::int32_t controls::TFrame::*Time, int CountSec);
  // Fill or fit the only photo of the chosen slides.
  void placePhotos(bool All, bool Fill);
  void markModified();

  MainForm& form_;
};

// Draws a cell's thumbnail: the project background (with settings), then the
// picture of FileName (none for an empty slide) placed by the fit mode.
// Nothing for an index outside the cells. True when the picture was read.
bool DrawTimelineThumbnail(controls::TTimeLineCore& TimeLine, int Index, const std::string& FileName,
                           engine::TFitPhotosMode FitMode, const engine::TSlideShowSettings* Settings);
// The empty picture of a cell Width wide: white under the project
// background (with settings).
raster::Bitmap32 CellBackground(int Width, const engine::TSlideShowSettings* Settings);
// A copy of Background with the picture of FileName placed on it by the fit
// mode, packed (thumbnail_pool.h). Safe on any thread.
TCellThumbnail MakeCellThumbnail(const std::string& FileName, const raster::Bitmap32& Background,
                                 engine::TFitPhotosMode FitMode);
// The picture of FileName at about kThumbnailDecodeSide, empty when there is
// none or it cannot be read. Safe on any thread.
raster::Bitmap32 DecodeThumbnailPhoto(const std::string& FileName);

// The thumbnail width for the timeline's cell ratio: round(X / Y x 80).
int ThumbnailWidth(const controls::TTimeLineCore& TimeLine);

// A time in seconds as whole milliseconds, rounded half to even.
std::int32_t SecondsToMs(double Seconds);

}  // namespace zt::app
