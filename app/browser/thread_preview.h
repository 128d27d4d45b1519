#pragma once
// The photo browser's folder view and its picture workers.
//
// FillFolderView lists a folder into the thumbnail view at once: "<..>"
// (tag 1, not at "/"), the sub-folders (tag 2, the folder picture) and the
// picture files (tag 3, no picture yet), each group sorted by name. Then the
// workers make the pictures, the items on screen first and on from there,
// then the ones before: a thumbnail of each file (its embedded thumbnail
// when it has one, decoded at about twice the cell and kept at cell size;
// an unreadable file gets Resources/NoImageMini.png) and a composite of
// each sub-folder (its tag becomes 4). A folder change drops the old work
// and any picture still on its way for the old folder.
//
// The pictures are a bounded cache over the items: only a window of
// cacheBound() items around the visible range (more of it ahead than
// behind) is given pictures, and a scroll takes the pictures of the items
// that leave the window away again (a sub-folder's composite goes back to
// the folder picture, tag 2); scrolling back makes them anew, on-screen
// items first. So a folder of any size holds at most cacheBound() pictures.
//
// TThreadPreview is made after the application object and stopped before
// the main window goes; the UI thread never decodes and never waits for a
// worker: each picture is posted back and applied by the event loop. Nothing
// is written to disk.

#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/core/preview_loader.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {

class TThumbnailListView;

inline constexpr int kTagParent = 1;
inline constexpr int kTagFolder = 2;
inline constexpr int kTagFile = 3;
inline constexpr int kTagFolderWithPreview = 4;
// The fewest pictures the view keeps (about 20 MB at the cell size).
inline constexpr int kThumbnailCacheFloor = 320;

class TThreadPreview : public QObject {
 public:
  // workers 0: one per usable processor.
  explicit TThreadPreview(unsigned workers = 0);
  ~TThreadPreview() override;

  // Fills View with Folder (a library name stands for its user folder) and
  // answers the folder with its final "/". The folder already shown, as it
  // was listed (Shows), changes nothing. A missing folder leaves the view
  // empty and is remembered as the one shown, so opening the previous folder
  // again fills it.
  std::string FillFolderView(const std::string& Folder, TThumbnailListView& View,
                             const raster::Bitmap32& FolderImage, std::vector<std::string>& FolderList);
  // Whether View shows Folder as it was listed: the same folder in the same
  // view, its entries unchanged since (its modification time the same).
  bool Shows(const std::string& Folder, const TThumbnailListView& View) const;
  // How many times a folder was listed into a view.
  std::int64_t listings() const { return listings_; }
  // The view scrolled: the window follows its visible range (first is its
  // first item; the view is asked for the rest), pictures that fell out of
  // it are dropped, and the items from first on are made first.
  void preferFrom(int first);
  // The most pictures the view holds: kThumbnailCacheFloor, or three
  // screens' worth when more items show at once.
  int cacheBound() const;
  // The items the window covers now, (first, last); (-1, -1) when none.
  std::pair<int, int> cacheWindow() const { return window_; }
  // Makes the picture of one file item again (the file changed).
  void reloadItem(int index);
  // Takes an item out of the view (its file or folder went away); the
  // pictures still to come are asked for again under the new indices.
  void removeItem(int index);
  // Stops the workers (each finishes the item in its hands); idempotent.
  void StopLoad();

  const std::string& Folder() const { return FFolder; }
  std::int64_t folderCounter() const { return FFolderCounter.load(); }
  unsigned workers() const { return loader_->workers(); }
  // Told after each picture applied (index); tests wait on it.
  std::function<void(int index)> onPictureApplied;
  // The decoding of one job, replaceable by tests (runs on a worker).
  void setDecoder(TPreviewLoader::Decoder decoder);
  // The program's own decoding of a job for a cell of cellSize.
  static raster::Bitmap32 decodeJob(const TPreviewJob& job, int cellWidth, int cellHeight);

  // The library folders ("Изображения" ...) the view opens; the user's
  // folders by default.
  std::function<std::string(int libraryIndex)> libraryFolder;

 private:
  void apply(std::int64_t generation, const TPreviewJob& job, const QImage& picture);
  // The jobs of the items in the window still without their picture, in
  // index order.
  std::vector<TPreviewJob> jobsOf(const TThumbnailListView& view) const;
  // Moves the window to the view's visible range, drops the pictures left
  // outside it and, when the window moved (or newWork: the items changed),
  // hands the window's work to the loader anew; the work goes from first on.
  void followView(int first, bool newWork);

  // The window as one value the workers can read: first in the high half.
  static std::uint64_t packWindow(std::pair<int, int> window);
  bool inWindow(int index) const;
  // The folder a path names, with its final "/" (a library name stands for
  // its user folder).
  std::string resolvedFolder(const std::string& Folder) const;

  std::atomic<std::int64_t> FFolderCounter{0};
  std::atomic<std::uint64_t> windowBits_{~std::uint64_t(0)};
  // The folder shown with its final "/", and its modification time then
  // (none when it could not be read).
  std::string FFolder;
  std::optional<std::filesystem::file_time_type> folderTime_;
  std::int64_t listings_ = 0;
  std::vector<std::string> FolderList;
  TThumbnailListView* View = nullptr;
  std::shared_ptr<const raster::Bitmap32> folderImage_;
  QImage folderPicture_;                  // the picture of a sub-folder without its composite
  std::pair<int, int> window_{-1, -1};   // the items that may hold pictures
  std::vector<int> held_;                 // the items holding pictures, in no order
  bool filling_ = false;
  std::unique_ptr<TPreviewLoader> loader_;
};

// The bitmap as a QImage (a deep copy).
QImage toQImage(const raster::Bitmap32& bitmap);

}  // namespace zt::app
