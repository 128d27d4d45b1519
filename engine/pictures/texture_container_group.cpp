#include "engine/pictures/texture_container_group.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>

#include "engine/base/usable_cpus.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/picture_resample.h"
#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "foundation/app_log.h"
#include "foundation/case_fold.h"
#include "foundation/fit_rects.h"

namespace zt::engine {

std::array<std::shared_ptr<TTextureContainerGroup>, kGpuSlotCount> TEXTURES;

namespace {

constexpr std::uint32_t kNoCode = 0xFFFFFFFFu;

constexpr std::uint32_t kMinFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                         GL_NEAREST_MIPMAP_LINEAR,  GL_LINEAR_MIPMAP_LINEAR,
                                         GL_NEAREST,                GL_LINEAR};
constexpr std::uint32_t kMagFilters[] = {GL_LINEAR, GL_NEAREST};
constexpr std::uint32_t kWraps[] = {GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_EDGE};
constexpr std::uint32_t kBytesTypes[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_FLOAT};
constexpr std::uint32_t kFormats[] = {GL_COLOR_INDEX, GL_RED,  GL_GREEN, GL_BLUE,      GL_ALPHA,          GL_RGB,
                                      GL_BGR,         GL_RGBA, GL_BGRA,  GL_LUMINANCE, GL_LUMINANCE_ALPHA};
constexpr std::uint32_t kMaxKeySideLog2 = 12;  // 4096
constexpr std::uint32_t kMaxAlias = 15;

template <std::size_t N>
std::uint32_t codeOf(const std::uint32_t (&table)[N], std::uint32_t value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == value) return std::uint32_t(i);
  }
  return kNoCode;
}

template <std::size_t N>
std::uint32_t valueOf(const std::uint32_t (&table)[N], std::uint32_t code) {
  return code < N ? table[code] : kNoCode;
}

std::uint32_t log2Exact(std::uint32_t value) {
  if (value == 0 || (value & (value - 1)) != 0) return kNoCode;
  std::uint32_t n = 0;
  while ((1u << n) < value) ++n;
  return n;
}

std::uint64_t packId(const TID& aId) { return (std::uint64_t(aId.group) << 32) | aId.ID; }

std::string number(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Bytes <= ' ' cut from both ends.
std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

int colorsOfBits(int bits) {
  switch (bits) {
    case 8:
      return 1;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

// One row of `width` pixels into the staging buffer, `target` bytes per
// pixel. Source bytes of a pixel are B, G, R, A (only the first `source` are
// the picture's: 1 or 3 for 8 and 24 bits); target byte j takes source byte
// j, and a byte the source pixel does not have is 0 for a colour and 255 for
// the alpha.
void copyRow(const raster::Color32* row, int width, std::uint32_t source, std::uint32_t target, std::uint8_t* out) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(row);
  if (target == 4 && source == 4) {
    std::memcpy(out, in, std::size_t(width) * 4);
    return;
  }
  if (target == 3 && source >= 3) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Four pixels (B, G, R, A each) into three words of B, G, R bytes.
      for (; x + 4 <= width; x += 4, in += 16, out += 12) {
        std::uint32_t p[4];
        std::memcpy(p, in, sizeof p);
        const std::uint32_t words[3] = {(p[0] & 0xFFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                                        ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
        std::memcpy(out, words, sizeof words);
      }
    }
    for (; x < width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
    return;
  }
  for (int x = 0; x < width; ++x, in += 4, out += target) {
    for (std::uint32_t j = 0; j < target; ++j) out[j] = j < source ? in[j] : (j == 3 ? 255 : 0);
  }
}

// Where a picture file's rows go while it is decoded: fitted, into level 0
// of `bytes`, a buffer laid out for a texture of bufferWidth x bufferHeight
// pixels of `target` bytes (sized for its mip chain by the caller), row y to
// buffer row y, left-aligned, the rest of the row zero, as copyRows puts
// them. Taken only for a picture of width x height when those are above 0
// (any size the buffer holds when 0) and its depth has a colour count.
TPictureRowTarget streamedRowsInto(imaging::UninitialisedBytes& bytes, std::uint32_t target, std::uint32_t bufferWidth,
                                   std::uint32_t bufferHeight, int width, int height) {
  TPictureRowTarget rows;
  // The width and the source colours of the picture taken.
  auto taken = std::make_shared<std::pair<int, std::uint32_t>>(0, 0);
  rows.begin = [&bytes, target, bufferWidth, bufferHeight, width, height, taken](int w, int h, int bits) {
    if (colorsOfBits(bits) <= 0 || w <= 0 || h <= 0) return false;
    if (std::uint32_t(w) > bufferWidth || std::uint32_t(h) > bufferHeight) return false;
    if ((width > 0 && w != width) || (height > 0 && h != height)) return false;
    if (bytes.size() < std::size_t(bufferWidth) * bufferHeight * target) return false;
    *taken = {w, std::uint32_t(colorsOfBits(bits))};
    return true;
  };
  rows.row = [&bytes, target, bufferWidth, taken](int y, const raster::Color32* row) {
    const std::size_t rowBytes = std::size_t(bufferWidth) * target;
    const std::size_t pictureBytes = std::size_t(taken->first) * target;
    std::uint8_t* out = bytes.data() + std::size_t(y) * rowBytes;
    copyRow(row, taken->first, taken->second, target, out);
    std::memset(out + pictureBytes, 0, rowBytes - pictureBytes);
  };
  return rows;
}

// Puts the picture into level 0 of the staging buffer (bufferWidth x
// bufferHeight): picture row y to buffer row y, left-aligned, the rest of
// level 0 zero. A picture with its fit pending is resampled straight into
// the buffer. The buffer is reused from picture to picture, so every byte of
// level 0 is written here.
void copyRows(const TPictureBitmap& picture, std::uint32_t target, std::uint32_t bufferWidth,
              std::uint32_t bufferHeight, imaging::UninitialisedBytes& bytes) {
  const std::uint32_t source = std::uint32_t(colorsOfBits(picture.bits));
  const int width = picture.width();
  const std::size_t rowBytes = std::size_t(bufferWidth) * target;
  const std::size_t pictureBytes = std::size_t(width) * target;
  const auto put = [&](int y, const raster::Color32* row) {
    std::uint8_t* out = bytes.data() + std::size_t(y) * rowBytes;
    copyRow(row, width, source, target, out);
    std::memset(out + pictureBytes, 0, rowBytes - pictureBytes);
  };
  if (picture.streamed) {
    // Its rows are in the buffer already (streamedRowsInto).
  } else if (picture.fitPending() && picture.Bitmap.empty()) {
    std::memset(bytes.data(), 0, std::size_t(picture.height()) * rowBytes);
  } else if (picture.fitPending()) {
    ResampleFastLinearRows(picture.Bitmap, width, picture.height(), put);
  } else {
    for (int y = 0; y < picture.height(); ++y) put(y, picture.Bitmap.scanLine(y));
  }
  const std::size_t below = std::size_t(picture.height()) * rowBytes;
  std::memset(bytes.data() + below, 0, std::size_t(bufferHeight) * rowBytes - below);
}

}  // namespace

// ---------------------------------------------------------------------------
// TPathList

void TPathList::Clear() {
  std::lock_guard lock(lock_);
  items_.clear();
  byFolded_.clear();
}

// Equal ignoring case (SameTextIgnoringCase) is equal once folded: folding
// keeps the length, and letters of ASCII fold alike either way.
bool TPathList::Add(const std::string& aPath) {
  std::lock_guard lock(lock_);
  const auto [at, added] = byFolded_.emplace(FoldCase(aPath), items_.size());
  if (!added) return false;
  try {
    items_.push_back(aPath);
  } catch (...) {
    byFolded_.erase(at);
    throw;
  }
  return true;
}

int TPathList::IndexOf(const std::string& aPath) const {
  std::lock_guard lock(lock_);
  const auto it = byFolded_.find(FoldCase(aPath));
  return it != byFolded_.end() ? int(it->second) : -1;
}

std::size_t TPathList::Count() const {
  std::lock_guard lock(lock_);
  return items_.size();
}

std::vector<std::string> TPathList::Strings() const {
  std::lock_guard lock(lock_);
  return items_;
}

// ---------------------------------------------------------------------------
// Keys

std::uint32_t TTextureContainerGroup::createGroup(std::uint32_t aWidth, std::uint32_t aHeight,
                                                  std::uint32_t aColorNum, std::uint32_t aMinFilter,
                                                  std::uint32_t aMagFilter, std::uint32_t aWrap,
                                                  std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent,
                                                  std::uint32_t aAlias) {
  const std::uint32_t w = log2Exact(aWidth), h = log2Exact(aHeight);
  const std::uint32_t minFilter = codeOf(kMinFilters, aMinFilter), magFilter = codeOf(kMagFilters, aMagFilter);
  const std::uint32_t wrap = codeOf(kWraps, aWrap), type = codeOf(kBytesTypes, aBytesType);
  const std::uint32_t format = codeOf(kFormats, aFormat);
  if (w > kMaxKeySideLog2 || h > kMaxKeySideLog2 || aColorNum < 1 || aColorNum > 4) return kInvalidTextureGroup;
  if (minFilter == kNoCode || magFilter == kNoCode || wrap == kNoCode || type == kNoCode || format == kNoCode)
    return kInvalidTextureGroup;
  if (aAlias > kMaxAlias) return kInvalidTextureGroup;
  return w | (h << 4) | ((aColorNum - 1) << 8) | (minFilter << 10) | (magFilter << 14) | (wrap << 16) |
         (type << 18) | (format << 20) | (std::uint32_t(aTransparent) << 24) | (aAlias << 26);
}

std::uint32_t TTextureContainerGroup::getWidth(std::uint32_t aGroup) {
  const std::uint32_t code = aGroup & 0xF;
  return code <= kMaxKeySideLog2 ? 1u << code : kNoCode;
}

std::uint32_t TTextureContainerGroup::getHeight(std::uint32_t aGroup) {
  const std::uint32_t code = (aGroup >> 4) & 0xF;
  return code <= kMaxKeySideLog2 ? 1u << code : kNoCode;
}

std::uint32_t TTextureContainerGroup::getColorNum(std::uint32_t aGroup) { return ((aGroup >> 8) & 0x3) + 1; }

std::uint32_t TTextureContainerGroup::getMinFilter(std::uint32_t aGroup) {
  return valueOf(kMinFilters, (aGroup >> 10) & 0xF);
}

std::uint32_t TTextureContainerGroup::getMagFilter(std::uint32_t aGroup) {
  return valueOf(kMagFilters, (aGroup >> 14) & 0x3);
}

std::uint32_t TTextureContainerGroup::getWrap(std::uint32_t aGroup) { return valueOf(kWraps, (aGroup >> 16) & 0x3); }

std::uint32_t TTextureContainerGroup::getBytesType(std::uint32_t aGroup) {
  return valueOf(kBytesTypes, (aGroup >> 18) & 0x3);
}

std::uint32_t TTextureContainerGroup::getFormat(std::uint32_t aGroup) {
  return valueOf(kFormats, (aGroup >> 20) & 0xF);
}

bool TTextureContainerGroup::getTransparent(std::uint32_t aGroup) { return ((aGroup >> 24) & 1) != 0; }

std::uint32_t TTextureContainerGroup::getAlias(std::uint32_t aGroup) { return (aGroup >> 26) & 0xF; }

// ---------------------------------------------------------------------------
// Life and limits

TTextureContainerGroup::TTextureContainerGroup(TTextureBackend* backend, TWaitClock clock)
    : backend_(backend), clock_(std::move(clock)) {}

TTextureContainerGroup::~TTextureContainerGroup() = default;

void TTextureContainerGroup::Init(bool IsVideoMode) {
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  Init(IsVideoMode, value);
}

void TTextureContainerGroup::Init(bool IsVideoMode, std::int32_t maxTextureSizeGpu) {
  mIsVideoMode.store(IsVideoMode, std::memory_order_release);
  mMaxTextureSizeGpu.store(maxTextureSizeGpu, std::memory_order_release);
  const std::uint32_t gpu = maxTextureSizeGpu > 0 ? std::uint32_t(maxTextureSizeGpu) : 0;
  const std::uint32_t current = mMaxTextureSize.load(std::memory_order_acquire);
  if (current == 0 || current > gpu) mMaxTextureSize.store(gpu, std::memory_order_release);
}

void TTextureContainerGroup::SetMaxTextureSize(std::int32_t aValue) {
  if (aValue > 0 && aValue < mMaxTextureSizeGpu.load(std::memory_order_acquire))
    mMaxTextureSize.store(std::uint32_t(aValue), std::memory_order_release);
}

std::int32_t TTextureContainerGroup::GetMaxTextureSize() const {
  return std::int32_t(mMaxTextureSize.load(std::memory_order_acquire));
}

bool TTextureContainerGroup::IsVideoMode() const { return mIsVideoMode.load(std::memory_order_acquire); }

void TTextureContainerGroup::SetGeneratedPictureHook(std::shared_ptr<TGeneratedPictureHook> hook) {
  std::lock_guard lock(mCS);
  hook_ = std::move(hook);
}

void TTextureContainerGroup::SetReleaseAllWaitLimit(std::chrono::nanoseconds limit) {
  releaseAllWaitLimit_ = limit;
}

std::string TTextureContainerGroup::LastPath() const {
  std::lock_guard lock(mCS);
  return mPath;
}

// ---------------------------------------------------------------------------
// Registration and references

TID TTextureContainerGroup::loadTexture(const std::string& aPath, std::uint32_t aMinFilter,
                                        std::uint32_t aMagFilter, std::uint32_t aWrap, std::uint32_t aBytesType,
                                        bool aTransparent, std::uint32_t aAlias, std::uint32_t aFormat,
                                        std::uint32_t& outWidth, std::uint32_t& outHeight,
                                        std::uint32_t& outWidth2, std::uint32_t& outHeight2) {
  TID result;
  if (aPath.empty()) return result;
  std::lock_guard lock(mCS);
  mPath = aPath;
  const std::uint32_t maxSize = mMaxTextureSize.load(std::memory_order_acquire);
  int width = 0, height = 0, bits = 0;
  const bool generated = IsGeneratedPictureString(aPath);
  if (generated) {
    if (!hook_ || !hook_->Measure(aPath, maxSize, width, height, bits)) return result;
  } else {
    const int side = maxSize > 0x7FFFFFFFu ? 0x7FFFFFFF : int(maxSize);
    ProbePictureFile(aPath, side, mIsVideoMode.load(std::memory_order_acquire), width, height, bits);
  }
  if (width <= 0 || height <= 0 || bits <= 0) return result;
  if (!generated) PathList.Add(trimmed(aPath));
  if (std::uint32_t(width) > maxSize || std::uint32_t(height) > maxSize) return result;

  const std::uint32_t width2 = PowerOfTwoNotBelow(std::uint32_t(width));
  const std::uint32_t height2 = PowerOfTwoNotBelow(std::uint32_t(height));
  std::uint32_t colors = 0, format = 0;
  bool transparent = false;
  switch (bits) {
    case 8:
      colors = 1, format = GL_ALPHA, transparent = true;
      break;
    case 24:
      colors = 3, format = GL_BGR;
      break;
    case 32:
      colors = 4, format = GL_BGRA, transparent = true;
      break;
    default:
      break;
  }
  if (aFormat != 0) {
    if (aFormat == GL_ALPHA) colors = 1;
    if (aFormat == GL_BGR) colors = 3;
    if (aFormat == GL_BGRA) colors = 4;
    format = aFormat;
  }
  if (aTransparent) transparent = true;
  const std::uint32_t key =
      createGroup(width2, height2, colors, aMinFilter, aMagFilter, aWrap, aBytesType, format, transparent, aAlias);
  if (key == kInvalidTextureGroup) return result;
  outWidth = std::uint32_t(width);
  outHeight = std::uint32_t(height);
  outWidth2 = width2;
  outHeight2 = height2;
  result = mPathContainer.addPath(key, aPath);
  measured_[packId(result)] = {width, height};
  clearFailed(result);
  return result;
}

std::string TTextureContainerGroup::getPath(const TID& aId) const { return mPathContainer.getPath(aId); }

void TTextureContainerGroup::addRef(const TID& aId) { mPathContainer.AddRef(aId); }

std::int32_t TTextureContainerGroup::referenceCount(const TID& aId) const { return mPathContainer.referenceCount(aId); }

void TTextureContainerGroup::release(const TID& aId) {
  if (!mPathContainer.Release(aId)) return;
  lastReferencesGone_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(listLock_);
  if (TTexture* texture = findTexture(aId)) texture->setEmptyIfHolds(aId);
}

// ---------------------------------------------------------------------------
// Failed requests

bool TTextureContainerGroup::IsFailed(const TID& aId) const {
  if (failedCount_.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard lock(failedLock_);
  return failed_.count(packId(aId)) != 0;
}

void TTextureContainerGroup::markFailed(const TID& aId, const std::string& why) {
  {
    std::lock_guard lock(failedLock_);
    failed_.insert(packId(aId));
    failedCount_.store(failed_.size(), std::memory_order_release);
  }
  AppLog().LogW("Textures: " + why + "; not requested again until registered anew - " +
                mPathContainer.getPath(aId));
}

void TTextureContainerGroup::clearFailed(const TID& aId) {
  if (failedCount_.load(std::memory_order_acquire) == 0) return;
  std::lock_guard lock(failedLock_);
  failed_.erase(packId(aId));
  failedCount_.store(failed_.size(), std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Texture lists

TTextureContainer* TTextureContainerGroup::findContainer(std::uint32_t aGroup) const {
  for (const auto& container : containers_) {
    if (container->getGroup() == aGroup) return container.get();
  }
  return nullptr;
}

TTexture* TTextureContainerGroup::findTexture(const TID& aId) const {
  const TTextureContainer* container = findContainer(aId.group);
  if (container == nullptr) return nullptr;
  for (std::size_t i = 0; i < container->Count(); ++i) {
    TTexture* texture = container->GetItems(i);
    if (texture->getDataId() == aId) return texture;
  }
  return nullptr;
}

void TTextureContainerGroup::addContainer(std::uint32_t aGroup) {
  std::lock_guard lock(listLock_);
  containers_.push_back(std::make_unique<TTextureContainer>(aGroup));
}

std::size_t TTextureContainerGroup::Count() const {
  std::lock_guard lock(listLock_);
  return containers_.size();
}

TTextureContainer* TTextureContainerGroup::GetContainer(std::size_t index) const {
  std::lock_guard lock(listLock_);
  return index < containers_.size() ? containers_[index].get() : nullptr;
}

TID TTextureContainerGroup::StagedId() const {
  return TID{mImageId.load(std::memory_order_acquire), mImageGroup.load(std::memory_order_acquire)};
}

// ---------------------------------------------------------------------------
// Render thread

bool TTextureContainerGroup::wasLoad(const TID& aId) const {
  std::lock_guard lock(listLock_);
  return findTexture(aId) != nullptr;
}

bool TTextureContainerGroup::bind(const TID& aId) {
  TTexture* texture = nullptr;
  {
    std::lock_guard lock(listLock_);
    texture = findTexture(aId);
  }
  return texture != nullptr && texture->bind();
}

bool TTextureContainerGroup::read(const TID& aId, std::vector<std::uint8_t>& data) {
  TTexture* texture = nullptr;
  {
    std::lock_guard lock(listLock_);
    texture = findTexture(aId);
  }
  if (texture == nullptr) return false;
  texture->read(data);
  return true;
}

bool TTextureContainerGroup::update(const TID& aId, std::span<const std::uint8_t> data) {
  TTexture* texture = nullptr;
  {
    std::lock_guard lock(listLock_);
    texture = findTexture(aId);
  }
  return texture != nullptr && texture->update(aId, data);
}

void TTextureContainerGroup::postRequest(const TID& aId) {
  mImageId.store(aId.ID, std::memory_order_relaxed);
  mImageGroup.store(aId.group, std::memory_order_relaxed);
  mImageState.store(kStagingRequested, std::memory_order_release);
  WakeLoaderThreads();
}

// Takes the staged picture (state 2) out of the slot for upload, freeing the
// slot at once so the loader can decode the next picture while this one is
// uploaded. Nothing is taken while its key has no container yet (one is made;
// the picture waits), and a picture nobody wants on slot 0, or one that can
// never fit its texture, is dropped.
void TTextureContainerGroup::takeStaged(std::int32_t aGpuNum) {
  const TID staged{mImageId.load(std::memory_order_relaxed), mImageGroup.load(std::memory_order_relaxed)};
  TTextureContainer* container = nullptr;
  {
    std::lock_guard lock(listLock_);
    container = findContainer(staged.group);
  }
  if (container == nullptr) {
    addContainer(staged.group);
    return;
  }
  if (aGpuNum == 0 && mPathContainer.isRelease(staged)) {
    mImageState.store(kStagingIdle, std::memory_order_release);
    return;
  }
  const std::uint32_t w = getWidth(staged.group), h = getHeight(staged.group), c = getColorNum(staged.group);
  const std::uint32_t maxSize = mMaxTextureSize.load(std::memory_order_acquire);
  if (container->findEmpty() == kNoTextureID && (w > maxSize || h > maxSize)) {
    markFailed(staged, "the picture is larger than the largest texture side");
    mImageState.store(kStagingIdle, std::memory_order_release);
    return;
  }
  // A buffer holding at least level 0 is enough: a 1 x N picture has no
  // further level.
  if (mImage2.mBytes.size() < std::size_t(w) * h * c) {
    markFailed(staged, "the decoded picture does not fill its texture");
    mImageState.store(kStagingIdle, std::memory_order_release);
    return;
  }
  std::swap(pendingBytes_, mImage2.mBytes);
  pendingId_ = staged;
  pendingSlot_ = aGpuNum;
  hasPending_ = true;
  mImageState.store(kStagingIdle, std::memory_order_release);
}

// Uploads the picture taken from the slot into an empty texture of its key,
// or into a new one. A failed upload leaves the handle to be asked for again.
void TTextureContainerGroup::uploadPending() {
  hasPending_ = false;
  const TID id = pendingId_;
  if (pendingSlot_ == 0 && mPathContainer.isRelease(id)) return;  // released meanwhile
  TTextureContainer* container = nullptr;
  {
    std::lock_guard lock(listLock_);
    container = findContainer(id.group);
  }
  if (container == nullptr) return;
  const std::span<const std::uint8_t> bytes(pendingBytes_);
  const std::uint32_t empty = container->findEmpty();
  if (empty != kNoTextureID) {
    TTexture* texture = container->GetItems(empty);
    if (!texture->update(id, bytes)) texture->setEmptyIfHolds(id);
    return;
  }
  // A new texture is made with the picture in its levels: defining them
  // empty first would have the driver clear storage that the picture
  // overwrites at once.
  const std::uint32_t w = getWidth(id.group), h = getHeight(id.group), c = getColorNum(id.group);
  auto texture = std::make_unique<TTexture>(backend_);
  if (texture->allocateAndUpdate(id, bytes, w, h, c, getMinFilter(id.group), getMagFilter(id.group),
                                 getWrap(id.group), getBytesType(id.group), getFormat(id.group),
                                 getTransparent(id.group), getAlias(id.group))) {
    std::lock_guard lock(listLock_);
    container->Add(std::move(texture));
  } else {
    texture->deallocate();
  }
}

// Posts the request of a handle when the slot is free, its key has a
// container (made now when not, the request following on a later call) and
// it has not failed. True when nothing more will come for it.
bool TTextureContainerGroup::postIfWanted(const TID& aId) {
  if (mImageState.load(std::memory_order_acquire) != kStagingIdle) {
    if (StagedId() != aId && !IsFailed(aId)) noteWanted(aId);
    return false;
  }
  TTextureContainer* container = nullptr;
  {
    std::lock_guard lock(listLock_);
    container = findContainer(aId.group);
  }
  if (container == nullptr) {
    addContainer(aId.group);
    return false;
  }
  if (IsFailed(aId)) return true;
  postRequest(aId);
  return false;
}

bool TTextureContainerGroup::load(const TID& aId, std::int32_t aGpuNum) {
  if (aGpuNum == 0 && mPathContainer.isRelease(aId)) return true;
  if (!IsValidID(aId) || mReleaseAll.load(std::memory_order_acquire) != 0) return false;
  if (IsFailed(aId)) return true;
  if (wasLoad(aId)) return true;

  // A picture taken from the slot by an earlier call is uploaded now, after
  // this call's request is posted.
  const bool upload = hasPending_;
  std::int32_t state = mImageState.load(std::memory_order_acquire);
  if (state == kStagingRequested && mImageGroup.load(std::memory_order_relaxed) == 0) {
    mImageState.store(kStagingIdle, std::memory_order_release);
    state = kStagingIdle;
  }
  if (state == kStagingDecoded && !hasPending_) takeStaged(aGpuNum);
  const bool waiting = hasPending_ && pendingId_ == aId;
  const bool done = waiting ? false : postIfWanted(aId);
  if (upload) uploadPending();
  return done;
}

void TTextureContainerGroup::Frame() {
  frameCount_.fetch_add(1, std::memory_order_relaxed);
  if (mImageState.load(std::memory_order_acquire) == kStagingRequested) mLoadedFrame.fetch_add(1, std::memory_order_acq_rel);
  if (mReleaseAll.load(std::memory_order_acquire) == 1) {
    releaseAllThisThread();
    mReleaseAllIsDone.store(1, std::memory_order_release);
    return;
  }
  if (hasPending_) uploadPending();
}

void TTextureContainerGroup::releaseAllThisThread() {
  hasPending_ = false;
  std::lock_guard lock(listLock_);
  for (const auto& container : containers_) {
    for (std::size_t i = 0; i < container->Count(); ++i) container->GetItems(i)->deallocate();
    container->Clear();
  }
}

// ---------------------------------------------------------------------------
// UI thread

bool TTextureContainerGroup::releaseAll() {
  // The render thread needs the show's lock for its frame: waiting for it
  // with that lock held could never end.
  assert(!ShowLockHeldByThisThread());
  PathList.Clear();
  mReleaseAllIsDone.store(0, std::memory_order_release);
  mReleaseAll.store(1, std::memory_order_release);
  const bool done =
      WaitWithLimit([this] { return mReleaseAllIsDone.load(std::memory_order_acquire) != 0; }, kReleaseAllPollStep,
                    releaseAllWaitLimit_, clock_);
  if (!done) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(releaseAllWaitLimit_).count();
    AppLog().LogW("Textures: the render thread did not free the textures within " + number(ms) + " ms");
  }
  mPathContainer.ReleaseAll();
  forgetAhead();
  std::lock_guard lock(listLock_);
  for (const auto& container : containers_) {
    for (std::size_t i = 0; i < container->Count(); ++i) container->GetItems(i)->setEmpty();
  }
  return done;
}

void TTextureContainerGroup::canBind() { mReleaseAll.store(0, std::memory_order_release); }

// ---------------------------------------------------------------------------
// Loader thread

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

// ---------------------------------------------------------------------------
// Decoding ahead

void TTextureContainerGroup::pruneAhead(std::uint64_t frame) {
  // The request in the slot is not asked for again while it waits: its
  // picture is kept for the loader.
  const bool requested = mImageState.load(std::memory_order_acquire) == kStagingRequested;
  const TID staged = StagedId();
  std::erase_if(ahead_, [&](const AheadEntry& e) {
    return !e.inFlight && !(requested && e.id == staged) && e.askedFrame + kAheadKeepFrames < frame;
  });
}

void TTextureContainerGroup::noteWanted(const TID& aId) {
  const std::uint64_t frame = frameCount_.load(std::memory_order_relaxed);
  {
    std::lock_guard lock(aheadLock_);
    for (AheadEntry& e : ahead_) {
      if (e.id == aId) {
        e.askedFrame = frame;
        return;
      }
    }
    pruneAhead(frame);
    if (ahead_.size() >= kMaxNotedAhead) return;
    AheadEntry entry;
    entry.id = aId;
    entry.askedFrame = frame;
    ahead_.push_back(std::move(entry));
  }
  WakeLoaderThreads();
}

bool TTextureContainerGroup::decodeAhead(std::size_t maxAhead) {
  // As many chains as can be out at once (decoded ahead, staged, uploaded)
  // are kept for the workers.
  spareChainsWanted_.store(maxAhead + 2, std::memory_order_relaxed);
  TID id;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(aheadLock_);
    pruneAhead(frameCount_.load(std::memory_order_relaxed));
    std::size_t busy = 0;
    AheadEntry* next = nullptr;
    for (AheadEntry& e : ahead_) {
      if (e.generated) continue;
      if (e.inFlight || e.decoded) {
        ++busy;
      } else if (next == nullptr) {
        next = &e;
      }
    }
    if (next == nullptr || busy >= maxAhead) return false;
    next->inFlight = true;
    id = next->id;
    epoch = aheadEpoch_;
  }
  std::string path = mPathContainer.getPath(id);
  const bool generated = IsGeneratedPictureString(path);
  // Laid out in its texture with the mip chain here, beside the other
  // workers, so that staging it is a swap of buffers: a picture file's rows
  // are fitted straight into their place while it is decoded.
  const std::uint32_t keyWidth = getWidth(id.group), keyHeight = getHeight(id.group);
  const std::uint32_t colors = getColorNum(id.group);
  const bool keyed = keyWidth != kNoCode && keyHeight != kNoCode && colors >= 1 && colors <= 4;
  TImage laidOut;
  std::optional<TPictureRowTarget> rows;
  std::unique_ptr<TPictureBitmap> picture;
  if (!generated && !path.empty()) {
    if (keyed) {
      laidOut.mWidth = keyWidth;
      laidOut.mHeight = keyHeight;
      laidOut.mColorNum = colors;
      laidOut.mBytes = takeSpareChain(laidOut.chainBytes());
      rows = streamedRowsInto(laidOut.mBytes, colors, keyWidth, keyHeight, 0, 0);
    }
    try {
      picture = LoadRequestedBitmap(id, path, true, rows ? &*rows : nullptr);
    } catch (const std::exception& e) {
      AppLog().LogE(e);
      picture.reset();
    }
  }
  imaging::UninitialisedBytes chain;
  if (picture && picture->width() > 0 && picture->height() > 0 && colorsOfBits(picture->bits) > 0 && keyed &&
      std::uint32_t(picture->width()) <= keyWidth && std::uint32_t(picture->height()) <= keyHeight) {
    copyRows(*picture, colors, keyWidth, keyHeight, laidOut.mBytes);
    laidOut.fastCalcLods();
    chain = std::move(laidOut.mBytes);
  } else if (!laidOut.mBytes.empty()) {
    keepSpareChain(std::move(laidOut.mBytes));
  }
  {
    std::lock_guard lock(aheadLock_);
    const auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadEntry& e) { return e.id == id; });
    if (it == ahead_.end() || epoch != aheadEpoch_) return true;  // forgotten meanwhile
    it->inFlight = false;
    if (path.empty()) {
      ahead_.erase(it);
    } else {
      it->generated = generated;
      it->decoded = !generated;
      it->path = std::move(path);
      it->picture = std::move(picture);
      it->chain = std::move(chain);
    }
  }
  WakeLoaderThreads();
  return !generated;
}

bool TTextureContainerGroup::takeDecodedAhead(const TID& aId, const std::string& path,
                                              std::unique_ptr<TPictureBitmap>& picture,
                                              imaging::UninitialisedBytes& chain, bool& inFlight) {
  inFlight = false;
  std::lock_guard lock(aheadLock_);
  const auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadEntry& e) { return e.id == aId; });
  if (it == ahead_.end()) return false;
  if (it->inFlight) {
    inFlight = true;
    return false;
  }
  // A handle registered anew for another string since is decoded again.
  const bool usable = it->decoded && it->path == path;
  if (usable) {
    picture = std::move(it->picture);
    chain = std::move(it->chain);
  }
  ahead_.erase(it);
  return usable;
}

std::size_t TTextureContainerGroup::DecodedAheadCount() const {
  std::lock_guard lock(aheadLock_);
  return std::size_t(std::count_if(ahead_.begin(), ahead_.end(),
                                   [](const AheadEntry& e) { return e.inFlight || e.decoded; }));
}

void TTextureContainerGroup::forgetAhead() {
  std::lock_guard lock(aheadLock_);
  ahead_.clear();
  ++aheadEpoch_;
}

imaging::UninitialisedBytes TTextureContainerGroup::takeSpareChain(std::size_t bytes) {
  imaging::UninitialisedBytes chain;
  {
    std::lock_guard lock(spareLock_);
    // The smallest spare that holds the chain without growing.
    auto best = spareChains_.end();
    for (auto it = spareChains_.begin(); it != spareChains_.end(); ++it) {
      if (it->capacity() >= bytes && (best == spareChains_.end() || it->capacity() < best->capacity())) best = it;
    }
    if (best != spareChains_.end()) {
      chain = std::move(*best);
      spareChains_.erase(best);
    }
  }
  // Every byte of the chain is written by the layout: neither a spare's old
  // contents nor the bytes it grows by are cleared first.
  chain.resize(bytes);
  return chain;
}

void TTextureContainerGroup::keepSpareChain(imaging::UninitialisedBytes&& chain) {
  if (chain.capacity() > kMaxSpareChainBytes) return;
  std::lock_guard lock(spareLock_);
  const std::size_t wanted = std::max(kMinSpareChains, spareChainsWanted_.load(std::memory_order_relaxed));
  std::size_t held = 0;
  for (const auto& spare : spareChains_) held += spare.capacity();
  if (spareChains_.size() >= wanted || held + chain.capacity() > kMaxSpareBytes) {
    // The smallest one makes room for a larger one.
    auto smallest = std::min_element(spareChains_.begin(), spareChains_.end(), [](const auto& a, const auto& b) {
      return a.capacity() < b.capacity();
    });
    if (smallest == spareChains_.end() || smallest->capacity() >= chain.capacity() ||
        held - smallest->capacity() + chain.capacity() > kMaxSpareBytes)
      return;
    *smallest = std::move(chain);
    return;
  }
  spareChains_.push_back(std::move(chain));
}

std::size_t TTextureContainerGroup::SpareChainCount() {
  std::lock_guard lock(spareLock_);
  return spareChains_.size();
}

void TTextureContainerGroup::dropSpareChains() {
  std::vector<imaging::UninitialisedBytes> dropped;
  {
    std::lock_guard lock(spareLock_);
    dropped.swap(spareChains_);
  }
}

bool TTextureContainerGroup::claimLoader() { return !claimed_.exchange(true, std::memory_order_acq_rel); }

void TTextureContainerGroup::releaseLoader() { claimed_.store(false, std::memory_order_release); }

// ---------------------------------------------------------------------------

void CreateTextureManagers() {
  for (auto& manager : TEXTURES) manager = std::make_shared<TTextureContainerGroup>();
}

void FreeTextureManagers() {
  for (auto& manager : TEXTURES) manager.reset();
}

}  // namespace zt::engine
