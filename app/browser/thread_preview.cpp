#include "app/browser/thread_preview.h"

#include <QMetaObject>
#include <QPointer>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/browser/core/browser_folders.h"
#include "app/browser/core/folder_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "engine/base/usable_cpus.h"
#include "foundation/picture_utils.h"
#include "platform/shell/places.h"
#include "platform/shell/user_dirs.h"

namespace zt::app {

namespace {

constexpr int kCellWidth = TThumbnailListView::kDefaultThumbWidth;
constexpr int kCellHeight = TThumbnailListView::kDefaultThumbHeight;

raster::Bitmap32 noImagePicture() {
  raster::Bitmap32 picture;
  (void)LoadPictureToBitmap32(&picture, platform::programFolder() + "/Resources/NoImageMini.png", 0, 0);
  if (picture.empty()) picture = raster::Bitmap32(kCellWidth / 2, kCellHeight / 2, raster::color32(128, 128, 128));
  return picture;
}

std::string userLibraryFolder(int index) {
  const platform::UserDirs dirs = platform::readUserDirs();
  switch (index) {
    case 1: return dirs.videos;
    case 2: return dirs.documents;
    case 3: return dirs.pictures;
    case 4: return dirs.music;
    default: return {};
  }
}

// A copy of the bitmap in memory pages of its own, given back to the system
// as soon as the last copy of the picture goes. The view keeps a few hundred
// pictures while it scrolls through any number, made on every worker: from
// the heaps, the pictures it let go would leave holes in each worker's heap
// that the process keeps.
QImage inPagesOfItsOwn(const raster::Bitmap32& bitmap) {
  if (bitmap.empty()) return {};
  const qsizetype line = qsizetype(bitmap.width()) * 4;
  const std::size_t bytes = std::size_t(line) * std::size_t(bitmap.height());
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return toQImage(bitmap);
  std::memcpy(pages, bitmap.bits(), bytes);
  struct Pages {
    void* at;
    std::size_t bytes;
  };
  return QImage(
      static_cast<uchar*>(pages), bitmap.width(), bitmap.height(), line, QImage::Format_ARGB32,
      [](void* info) {
        const auto* owned = static_cast<Pages*>(info);
        ::munmap(owned->at, owned->bytes);
        delete owned;
      },
      new Pages{pages, bytes});
}

// The folder's modification time: a file added, removed or renamed in it
// changes it. None when it cannot be read.
std::optional<std::filesystem::file_time_type> modificationTime(const std::string& folder) {
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(folder, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace

QImage toQImage(const raster::Bitmap32& bitmap) {
  if (bitmap.empty()) return {};
  return QImage(reinterpret_cast<const uchar*>(bitmap.bits()), bitmap.width(), bitmap.height(),
                qsizetype(bitmap.width()) * 4, QImage::Format_ARGB32)
      .copy();
}

raster::Bitmap32 TThreadPreview::decodeJob(const TPreviewJob& job, int cellWidth, int cellHeight) {
  if (job.folder) return job.folderImage ? MakeFolderPreview(job.path, *job.folderImage) : raster::Bitmap32();
  raster::Bitmap32 picture;
  // About twice the cell: sharp enough, and a JPEG decodes at a fraction.
  if (!LoadPictureToIEBitmap(&picture, job.path, true, cellWidth * 2, cellHeight * 2).empty()) return {};
  if (picture.width() > cellWidth || picture.height() > cellHeight) ResizeBitmap32(&picture, cellWidth, cellHeight, true);
  return picture;
}

TThreadPreview::TThreadPreview(unsigned workers) : libraryFolder(userLibraryFolder) {
  const unsigned count = workers == 0 ? engine::UsableCpuCount() : workers;
  QPointer<TThreadPreview> self(this);
  loader_ = std::make_unique<TPreviewLoader>(
      count, [](const TPreviewJob& job) { return decodeJob(job, kCellWidth, kCellHeight); },
      [this, self](std::int64_t generation, const TPreviewJob& job, raster::Bitmap32 picture) {
        // On a worker: the picture goes to the UI thread, which drops it when
        // the folder changed meanwhile (or the receiver is gone). One the
        // view has scrolled away from is not even sent: a fast scroll would
        // otherwise queue a window's worth of pictures nobody keeps.
        if (generation != FFolderCounter.load() || !inWindow(job.index)) return;
        QImage image = inPagesOfItsOwn(picture);
        QMetaObject::invokeMethod(
            self.data(), [self, generation, job, image = std::move(image)] {
              if (self) self->apply(generation, job, image);
            },
            Qt::QueuedConnection);
      },
      noImagePicture());
}

TThreadPreview::~TThreadPreview() { StopLoad(); }

void TThreadPreview::StopLoad() { loader_->stop(); }

void TThreadPreview::setDecoder(TPreviewLoader::Decoder decoder) { loader_->setDecoder(std::move(decoder)); }

std::string TThreadPreview::resolvedFolder(const std::string& Folder) const {
  std::string folder = Folder;
  if (const int library = LibraryFolderIndex(Folder); library > 0 && libraryFolder) folder = libraryFolder(library);
  return withFinalSlash(folder);
}

bool TThreadPreview::Shows(const std::string& Folder, const TThumbnailListView& View_) const {
  return View == &View_ && !FFolder.empty() && resolvedFolder(Folder) == FFolder &&
         modificationTime(FFolder) == folderTime_;
}

std::string TThreadPreview::FillFolderView(const std::string& Folder, TThumbnailListView& View_,
                                           const raster::Bitmap32& FolderImage, std::vector<std::string>& List) {
  const std::string folder = resolvedFolder(Folder);
  if (Shows(folder, View_)) return folder;

  loader_->pause();
  ++FFolderCounter;
  ++listings_;
  FFolder = folder;
  folderTime_ = modificationTime(folder);
  View = &View_;
  held_.clear();
  window_ = {-1, -1};
  windowBits_.store(packWindow(window_));
  View_.clear();
  List.clear();
  FolderList.clear();
  std::vector<std::string> none, files;
  if (!ListFolderImages(folder, none, files, -1)) return folder;
  std::vector<std::string> names;
  ListSubFolders(folder, names, List);
  FolderList = List;
  if (!folderImage_ || folderImage_->width() != FolderImage.width() || folderImage_->height() != FolderImage.height())
    folderImage_ = std::make_shared<const raster::Bitmap32>(FolderImage);
  folderPicture_ = toQImage(FolderImage);
  // The window follows the view once every item is in.
  filling_ = true;
  View_.reserveItems(int(1 + names.size() + files.size()));
  if (folder != "/") View_.addItem({folderPicture_, "<..>", 0, kTagParent});
  for (const std::string& name : names) View_.addItem({folderPicture_, name, 0, kTagFolder});
  for (const std::string& name : files) View_.addItem({QImage(), name, 0, kTagFile});
  filling_ = false;
  if (View_.count() > 0) View_.SelectOnly(0);
  followView(View_.visibleRange().first, true);
  return folder;
}

std::uint64_t TThreadPreview::packWindow(std::pair<int, int> window) {
  return (std::uint64_t(std::uint32_t(window.first)) << 32) | std::uint32_t(window.second);
}

bool TThreadPreview::inWindow(int index) const {
  const std::uint64_t bits = windowBits_.load();
  const auto first = std::int32_t(std::uint32_t(bits >> 32)), last = std::int32_t(std::uint32_t(bits));
  return first >= 0 && index >= first && index <= last;
}

int TThreadPreview::cacheBound() const {
  int visible = 0;
  if (View != nullptr) {
    const auto [first, last] = View->visibleRange();
    if (first >= 0) visible = last - first + 1;
  }
  return std::max(kThumbnailCacheFloor, 3 * visible);
}

void TThreadPreview::followView(int first, bool newWork) {
  if (View == nullptr || filling_) return;
  const int n = View->count();
  const int bound = cacheBound();
  auto [shownFirst, shownLast] = View->visibleRange();
  if (shownFirst < 0) shownFirst = shownLast = 0;
  // Twice as much ahead as behind: a person mostly scrolls on.
  int low = shownFirst - (bound - (shownLast - shownFirst + 1)) / 3;
  int high = low + bound - 1;
  if (low < 0) {
    high -= low;
    low = 0;
  }
  if (high > n - 1) {
    low = std::max(0, low - (high - (n - 1)));
    high = n - 1;
  }
  const std::pair<int, int> window = n > 0 ? std::pair<int, int>{low, high} : std::pair<int, int>{-1, -1};
  const std::int64_t generation = FFolderCounter.load();
  if (window == window_ && !newWork) {
    // The same items: only the order of the work changes (the ones in a
    // worker's hands are not asked for twice).
    loader_->prefer(generation, first >= low && first <= high ? first : shownFirst);
    return;
  }
  window_ = window;
  windowBits_.store(packWindow(window));
  std::vector<int> kept;
  kept.reserve(held_.size());
  for (const int i : held_) {
    if (i >= n) continue;
    if (i >= low && i <= high) {
      kept.push_back(i);
      continue;
    }
    if (View->item(i).tag == kTagFolderWithPreview) {
      View->setPicture(i, folderPicture_);
      View->setItemTag(i, kTagFolder);
    } else if (View->item(i).tag == kTagFile) {
      View->setPicture(i, QImage());
    }
  }
  held_ = std::move(kept);
  loader_->setWork(generation, jobsOf(*View));
  loader_->prefer(generation, first >= low && first <= high ? first : shownFirst);
}

std::vector<TPreviewJob> TThreadPreview::jobsOf(const TThumbnailListView& view) const {
  std::vector<TPreviewJob> jobs;
  const int offset = view.count() > 0 && view.item(0).tag == kTagParent ? 1 : 0;
  if (window_.first < 0) return jobs;
  for (int i = window_.first; i <= window_.second && i < view.count(); ++i) {
    const TThumbItem& item = view.item(i);
    if (item.tag == kTagFile && item.picture.isNull())
      jobs.push_back({i, FFolder + item.caption, false, nullptr});
    else if (item.tag == kTagFolder && i - offset >= 0 && i - offset < int(FolderList.size()))
      jobs.push_back({i, FolderList[std::size_t(i - offset)] + "/", true, folderImage_});
  }
  return jobs;
}

void TThreadPreview::preferFrom(int first) { followView(first, false); }

void TThreadPreview::reloadItem(int index) {
  if (View == nullptr || index < 0 || index >= View->count() || View->item(index).tag != kTagFile) return;
  View->setPicture(index, QImage());
  held_.erase(std::remove(held_.begin(), held_.end(), index), held_.end());
  // A picture of the file as it was may still be on its way: dropped.
  ++FFolderCounter;
  followView(index, true);
}

void TThreadPreview::removeItem(int index) {
  if (View == nullptr || index < 0 || index >= View->count()) return;
  const int offset = View->count() > 0 && View->item(0).tag == kTagParent ? 1 : 0;
  const int tag = View->item(index).tag;
  if ((tag == kTagFolder || tag == kTagFolderWithPreview) && index - offset >= 0 &&
      index - offset < int(FolderList.size()))
    FolderList.erase(FolderList.begin() + (index - offset));
  loader_->pause();
  ++FFolderCounter;
  std::vector<int> kept;
  for (const int i : held_) {
    if (i != index) kept.push_back(i > index ? i - 1 : i);
  }
  held_ = std::move(kept);
  View->removeItem(index);
  followView(View->visibleRange().first, true);
}

void TThreadPreview::apply(std::int64_t generation, const TPreviewJob& job, const QImage& picture) {
  if (generation != FFolderCounter.load() || View == nullptr) return;
  if (job.index < 0 || job.index >= View->count()) return;
  // An item the view scrolled away from meanwhile stays without.
  if (job.index < window_.first || job.index > window_.second) return;
  const TThumbItem& item = View->item(job.index);
  if (job.folder) {
    if (item.tag != kTagFolder || picture.isNull()) return;
    View->setPicture(job.index, picture);
    View->setItemTag(job.index, kTagFolderWithPreview);
  } else {
    // The item must still be this file of the folder shown, and not have
    // been given its picture by an earlier pass.
    if (item.tag != kTagFile || FFolder + item.caption != job.path || !item.picture.isNull()) return;
    View->setPicture(job.index, picture);
  }
  held_.push_back(job.index);
  if (onPictureApplied) onPictureApplied(job.index);
}

}  // namespace zt::app
