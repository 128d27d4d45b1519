#include "app/browser/thread_preview.h"

#include <QMetaObject>
#include <QPointer>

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
      [self](std::int64_t generation, const TPreviewJob& job, raster::Bitmap32 picture) {
        // On a worker: the picture goes to the UI thread, which drops it when
        // the folder changed meanwhile (or the receiver is gone).
        QImage image = toQImage(picture);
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

std::string TThreadPreview::FillFolderView(const std::string& Folder, TThumbnailListView& View_,
                                           const raster::Bitmap32& FolderImage, std::vector<std::string>& List) {
  std::string folder = Folder;
  if (const int library = LibraryFolderIndex(Folder); library > 0 && libraryFolder) folder = libraryFolder(library);
  folder = withFinalSlash(folder);
  if (folder == FFolder && View == &View_) return folder;

  loader_->pause();
  ++FFolderCounter;
  FFolder = folder;
  View = &View_;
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
  const QImage folderPicture = toQImage(FolderImage);
  if (folder != "/") View_.addItem({folderPicture, "<..>", 0, kTagParent});
  for (const std::string& name : names) View_.addItem({folderPicture, name, 0, kTagFolder});
  for (const std::string& name : files) View_.addItem({QImage(), name, 0, kTagFile});
  if (View_.count() > 0) View_.SelectOnly(0);
  loader_->setWork(FFolderCounter.load(), jobsOf(View_));
  preferFrom(View_.visibleRange().first);
  return folder;
}

std::vector<TPreviewJob> TThreadPreview::jobsOf(const TThumbnailListView& view) const {
  std::vector<TPreviewJob> jobs;
  const int offset = view.count() > 0 && view.item(0).tag == kTagParent ? 1 : 0;
  for (int i = 0; i < view.count(); ++i) {
    const TThumbItem& item = view.item(i);
    if (item.tag == kTagFile && item.picture.isNull())
      jobs.push_back({i, FFolder + item.caption, false, nullptr});
    else if (item.tag == kTagFolder && i - offset >= 0 && i - offset < int(FolderList.size()))
      jobs.push_back({i, FolderList[std::size_t(i - offset)] + "/", true, folderImage_});
  }
  return jobs;
}

void TThreadPreview::preferFrom(int first) {
  if (first >= 0) loader_->prefer(FFolderCounter.load(), first);
}

void TThreadPreview::reloadItem(int index) {
  if (View == nullptr || index < 0 || index >= View->count() || View->item(index).tag != kTagFile) return;
  View->setPicture(index, QImage());
  // A picture of the file as it was may still be on its way: dropped.
  ++FFolderCounter;
  loader_->setWork(FFolderCounter.load(), jobsOf(*View));
  preferFrom(index);
}

void TThreadPreview::removeItem(int index) {
  if (View == nullptr || index < 0 || index >= View->count()) return;
  const int offset = View->count() > 0 && View->item(0).tag == kTagParent ? 1 : 0;
  const int tag = View->item(index).tag;
  if ((tag == kTagFolder || tag == kTagFolderWithPreview) && index - offset >= 0 &&
      index - offset < int(FolderList.size()))
    FolderList.erase(FolderList.begin() + (index - offset));
  View->removeItem(index);
  loader_->pause();
  ++FFolderCounter;
  loader_->setWork(FFolderCounter.load(), jobsOf(*View));
  preferFrom(View->visibleRange().first);
}

void TThreadPreview::apply(std::int64_t generation, const TPreviewJob& job, const QImage& picture) {
  if (generation != FFolderCounter.load() || View == nullptr) return;
  if (job.index < 0 || job.index >= View->count()) return;
  const TThumbItem& item = View->item(job.index);
  if (job.folder) {
    if (item.tag != kTagFolder || picture.isNull()) return;
    View->setPicture(job.index, picture);
    View->setItemTag(job.index, kTagFolderWithPreview);
  } else {
    // The item must still be this file of the folder shown.
    if (item.tag != kTagFile || FFolder + item.caption != job.path) return;
    View->setPicture(job.index, picture);
  }
  if (onPictureApplied) onPictureApplied(job.index);
}

}  // namespace zt::app
