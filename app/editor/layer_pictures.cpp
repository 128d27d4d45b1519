/*
 * Lists the picture files of a folder and decodes them for display. PictureFilesIn goes by
 * extension and decodes nothing, so a listed file may still fail to load. Both loaders take an
 * empty string from LoadPictureToBitmap32 as success and also require a bitmap that is not empty.
 */
#include "app/editor/layer_pictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/case_fold.h"
#include "foundation/picture_utils.h"
#include "platform/imaging/format_extensions.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {

namespace {

bool pictureExtension(const std::string& extension) {
  const std::string lower = LowerCase(extension);
  if (lower == ".mask") return true;
  for (const imaging::ReadableFormat& format : imaging::readableFormats()) {
    for (const std::string_view known : format.extensions) {
      if (lower == known) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> PictureFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // The error_code overloads do not throw; a failure to advance midway ends the scan and keeps the
  // files found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    if (pictureExtension(it->path().extension().string())) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return LessIgnoringCase(std::filesystem::path(a).filename().string(), std::filesystem::path(b).filename().string());
  });
  return files;
}

QImage LoadPicturePreview(const std::string& file, QSize box) {
  if (box.isEmpty()) return {};
  raster::Bitmap32 bitmap;
  if (!LoadPictureToBitmap32(&bitmap, file, box.width(), box.height()).empty() || bitmap.empty()) return {};
  const QImage view(reinterpret_cast<const uchar*>(bitmap.bits()), bitmap.width(), bitmap.height(),
                    qsizetype(bitmap.width()) * 4, QImage::Format_ARGB32);
  // A 400 x 300 picture in a 100 x 100 box becomes 100 x 75. The view borrows the bitmap's pixels,
  // and scaled() may return the same data when the size already fits, so copy() detaches the
  // result before the bitmap is destroyed.
  return view.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation).copy();
}

bool PictureReadable(const std::string& file) {
  raster::Bitmap32 bitmap;
  return LoadPictureToBitmap32(&bitmap, file, 8, 8).empty() && !bitmap.empty();
}

}  // namespace zt::app
