// The texture manager's loader thread: reading requested pictures and
// staging their rows for the render thread.
#include "engine/pictures/texture_container_group.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "engine/base/usable_cpus.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/picture_resample.h"
#include "engine/pictures/texture_rows.h"
#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "foundation/app_log.h"
#include "foundation/fit_rects.h"

namespace zt::engine {

using namespace texture_rows;

std::unique_ptr<TPictureBitmap> TTextureContainerGroup::CreateBitmapForPath(const std::string& path,
                                                                           bool deferFit,
                                                                           const TPictureRowTarget* rows) {
  const std::uint32_t maxSize = mMaxTextureSize.load(std::memory_order_acquire);
  if (IsGeneratedPictureString(path)) return hook_ ? hook_->Paint(path, maxSize) : nullptr;
  const int side = maxSize > 0x7FFFFFFFu ? 0x7FFFFFFF : int(maxSize);
  return LoadPictureFileBitmap(path, side, mIsVideoMode.load(std::memory_order_acquire), deferFit, rows);
}

std::unique_ptr<TPictureBitmap> TTextureContainerGroup::LoadRequestedBitmap(const TID& aId, std::string& path,
                                                                           bool deferFit,
                                                                           const TPictureRowTarget* rows) {
  path = mPathContainer.getPath(aId);
  AppLog().LogW("BEGIN LOAD - " + path);
  std::unique_ptr<TPictureBitmap> picture;
  if (!path.empty()) {
    try {
      picture = CreateBitmapForPath(path, deferFit, rows);
    } catch (...) {
      picture.reset();
    }
  }
  const bool made = picture && picture->width() > 0 && picture->height() > 0 && colorsOfBits(picture->bits) > 0;
  AppLog().LogW("END LOAD - " + path + (made ? " (True)" : " (False)"));
  if (!made) picture.reset();
  return picture;
}

bool TTextureContainerGroup::stageLoaded(const TID& aId, TPictureBitmap& picture,
                                         imaging::UninitialisedBytes* chain) {
  const std::uint32_t keyWidth = getWidth(aId.group), keyHeight = getHeight(aId.group);
  const std::uint32_t colors = getColorNum(aId.group);
  if (keyWidth == kNoCode || keyHeight == kNoCode) return false;
  // A picture that comes out at another size than it was measured at (the
  // replacement picture standing in for a file that could not be decoded, a
  // generated picture painted otherwise) is fitted to the measured size.
  const auto measured = measured_.find(packId(aId));
  const bool refit = measured != measured_.end() &&
                     (picture.width() != measured->second.first || picture.height() != measured->second.second);
  // A streamed picture's rows are laid out already, in the chain given (by a
  // decode worker) or in the staging buffer (streamedRowsInto): there is
  // nothing to fit them again from.
  if (picture.streamed && refit) return false;
  if (refit) {
    picture.fitWidth = measured->second.first;
    picture.fitHeight = measured->second.second;
    if (!picture.fitPending()) {
      picture.Bitmap = raster::Bitmap32();
      picture.fitWidth = picture.fitHeight = 0;
    }
  }
  if (std::uint32_t(picture.width()) > keyWidth || std::uint32_t(picture.height()) > keyHeight) return false;
  mImage.mWidth = std::uint32_t(picture.width());
  mImage.mHeight = std::uint32_t(picture.height());
  mImage.mColorNum = colors;
  mImage2.mWidth = keyWidth;
  mImage2.mHeight = keyHeight;
  mImage2.mColorNum = colors;
  const bool laidOut = chain != nullptr && !chain->empty();
  if (!refit && laidOut && chain->size() == mImage2.chainBytes()) {
    std::swap(mImage2.mBytes, *chain);  // laid out by a decode worker already
    return true;
  }
  if (picture.streamed && (laidOut || mImage2.mBytes.size() != mImage2.chainBytes())) return false;
  // The buffer keeps its storage from picture to picture (it comes back
  // from the upload side): sized once for the whole chain, written in full.
  mImage2.mBytes.resize(mImage2.chainBytes());
  copyRows(picture, colors, keyWidth, keyHeight, mImage2.mBytes);
  mImage2.fastCalcLods();
  return true;
}

bool TTextureContainerGroup::readImageThread() {
  if (mImageState.load(std::memory_order_acquire) != kStagingRequested) return false;
  std::lock_guard lock(mCS);
  // Looked at again under the lock: another loader may have served the
  // request meanwhile, and the render thread may have posted the next one.
  if (mImageState.load(std::memory_order_acquire) != kStagingRequested) return false;
  const std::uint32_t group = mImageGroup.load(std::memory_order_relaxed);
  if (group == 0) return false;
  const TID id{mImageId.load(std::memory_order_relaxed), group};
  std::string path;
  bool staged = false;
  try {
    std::unique_ptr<TPictureBitmap> picture;
    imaging::UninitialisedBytes chain;
    bool inFlight = false;
    if (!takeDecodedAhead(id, mPathContainer.getPath(id), picture, chain, inFlight)) {
      if (inFlight) return false;
      // A picture file's rows are fitted straight into the staging buffer
      // while it is decoded (or, when they cannot be, below).
      const std::uint32_t keyWidth = getWidth(id.group), keyHeight = getHeight(id.group);
      const std::uint32_t colors = getColorNum(id.group);
      const auto measured = measured_.find(packId(id));
      std::optional<TPictureRowTarget> rows;
      if (keyWidth != kNoCode && keyHeight != kNoCode && measured != measured_.end()) {
        mImage2.mWidth = keyWidth;
        mImage2.mHeight = keyHeight;
        mImage2.mColorNum = colors;
        mImage2.mBytes.resize(mImage2.chainBytes());
        rows = streamedRowsInto(mImage2.mBytes, colors, keyWidth, keyHeight, measured->second.first,
                                measured->second.second);
        // This thread decodes only what no worker decodes ahead (a lone
        // picture, the first of a run): a processor is likely idle, and
        // fitting the rows there leaves little to do after the last one.
        rows->onHelperThread = UsableCpuCount() > 1;
      }
      picture = LoadRequestedBitmap(id, path, true, rows ? &*rows : nullptr);
    }
    staged = picture && stageLoaded(id, *picture, &chain);
    if (!staged && picture && picture->streamed) {
      // Laid out at a size it cannot keep: decoded again, whole.
      chain.clear();
      picture = LoadRequestedBitmap(id, path, true);
      staged = picture && stageLoaded(id, *picture, &chain);
    }
    // What the swap left here is the buffer of a picture uploaded before.
    if (!chain.empty()) keepSpareChain(std::move(chain));
  } catch (const std::exception& e) {
    AppLog().LogE(e);
    staged = false;
  }
  std::int32_t expected = kStagingRequested;
  if (staged) {
    picturesMade_.fetch_add(1, std::memory_order_relaxed);
    mLoadedFrame.store(-1, std::memory_order_release);
    mImageState.compare_exchange_strong(expected, kStagingDecoded, std::memory_order_acq_rel);
  } else {
    markFailed(id, "the picture could not be made");
    mImageState.compare_exchange_strong(expected, kStagingIdle, std::memory_order_acq_rel);
  }
  return true;
}

}  // namespace zt::engine
