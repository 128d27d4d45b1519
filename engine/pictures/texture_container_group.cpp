/*
 * Registers pictures under packed texture keys and brings their decoded pixels into GL textures
 * through a single staging slot. loadTexture measures a picture and gives a handle; load, called
 * again and again on the render thread, posts a request, takes the decoded bytes from the slot and
 * uploads them on a later call. mImageState says who may touch the slot, while listLock_ guards
 * the lists of textures. releaseAll asks the render thread to free everything and waits for Frame
 * to do so; canBind must follow before load works again.
 */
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
#include "engine/pictures/texture_rows.h"
#include "engine/pictures/picture_resample.h"
#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "foundation/app_log.h"
#include "foundation/case_fold.h"
#include "foundation/fit_rects.h"

namespace zt::engine {

// One manager for each GPU slot; the pointers are null before CreateTextureManagers and after
// FreeTextureManagers.
std::array<std::shared_ptr<TTextureContainerGroup>, kGpuSlotCount> TEXTURES;

using texture_rows::kNoCode;
using texture_rows::packId;

namespace {

// The position of a value in these tables is the code that createGroup packs into a key and the
// getters turn back. A table must not outgrow its bit field: four bits for min filters and
// formats, two for the others. kBytesTypes already fills its two bits.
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

// The exponent of a power of two, so 512 gives 9. Clearing the lowest set bit with value & (value
// - 1) leaves something over when more than one bit is set; such values, and zero, give kNoCode.
std::uint32_t log2Exact(std::uint32_t value) {
  if (value == 0 || (value & (value - 1)) != 0) return kNoCode;
  std::uint32_t n = 0;
  while ((1u << n) < value) ++n;
  return n;
}

std::string number(std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Bytes <= ' ' cut from both ends.
std::string trimmed(const std::string& text) {
  // Bytes are compared as unsigned because plain char may be signed: the bytes of a UTF-8 letter
  // would then be negative, count as below a space and be cut off.
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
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
  // The map entry is made first, with the index the path is about to get. If appending throws, the
  // entry is taken out again, or IndexOf would give an index past the end of items_.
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

// Returns a copy made under the lock, so a caller can walk it while another thread adds paths.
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
  // A side that is no power of two comes back as kNoCode. The range check below has no separate
  // test for that, so it relies on kNoCode being greater than 12.
  const std::uint32_t w = log2Exact(aWidth), h = log2Exact(aHeight);
  const std::uint32_t minFilter = codeOf(kMinFilters, aMinFilter), magFilter = codeOf(kMagFilters, aMagFilter);
  const std::uint32_t wrap = codeOf(kWraps, aWrap), type = codeOf(kBytesTypes, aBytesType);
  const std::uint32_t format = codeOf(kFormats, aFormat);
  if (w > kMaxKeySideLog2 || h > kMaxKeySideLog2 || aColorNum < 1 || aColorNum > 4) return kInvalidTextureGroup;
  if (minFilter == kNoCode || magFilter == kNoCode || wrap == kNoCode || type == kNoCode || format == kNoCode)
    return kInvalidTextureGroup;
  if (aAlias > kMaxAlias) return kInvalidTextureGroup;
  // Fields from the lowest bit: width 4, height 4, colours less one 2, min filter 4, mag filter 2,
  // wrap 2, bytes type 2, format 4, transparent 1, one bit free, alias 4. For example 256 x 128, 4
  // colours, GL_LINEAR twice, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_BGRA, transparent, alias 0
  // gives 0x1821778.
  return w | (h << 4) | ((aColorNum - 1) << 8) | (minFilter << 10) | (magFilter << 14) | (wrap << 16) |
         (type << 18) | (format << 20) | (std::uint32_t(aTransparent) << 24) | (aAlias << 26);
}

// The four bits can hold 13 to 15, which createGroup does not produce; such a key gives kNoCode
// instead of a side above 4096.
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
  // glGetIntegerv needs a GL context current on this thread. Starting from 0 means that a query
  // which writes nothing gives a limit of 0, with which loadTexture refuses every picture.
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  Init(IsVideoMode, value);
}

void TTextureContainerGroup::Init(bool IsVideoMode, std::int32_t maxTextureSizeGpu) {
  mIsVideoMode.store(IsVideoMode, std::memory_order_release);
  mMaxTextureSizeGpu.store(maxTextureSizeGpu, std::memory_order_release);
  const std::uint32_t gpu = maxTextureSizeGpu > 0 ? std::uint32_t(maxTextureSizeGpu) : 0;
  const std::uint32_t current = mMaxTextureSize.load(std::memory_order_acquire);
  // A lower limit chosen earlier survives another Init: with 2048 in use, a GPU limit of 8192
  // changes nothing, while one of 1024 brings it down to 1024. A negative GPU size counts as 0.
  if (current == 0 || current > gpu) mMaxTextureSize.store(gpu, std::memory_order_release);
}

void TTextureContainerGroup::SetMaxTextureSize(std::int32_t aValue) {
  // A value of zero or less, or one that is not below the GPU limit, is ignored and the limit in
  // use stays as it was.
  if (aValue > 0 && aValue < mMaxTextureSizeGpu.load(std::memory_order_acquire))
    mMaxTextureSize.store(std::uint32_t(aValue), std::memory_order_release);
}

std::int32_t TTextureContainerGroup::GetMaxTextureSize() const {
  return std::int32_t(mMaxTextureSize.load(std::memory_order_acquire));
}

bool TTextureContainerGroup::IsVideoMode() const { return mIsVideoMode.load(std::memory_order_acquire); }

void TTextureContainerGroup::SetGeneratedPictureHook(std::shared_ptr<TGeneratedPictureHook> hook) {
  // loadTexture holds the same lock while it calls the hook, so the hook cannot be replaced in the
  // middle of a measurement.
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
  // The default handle, returned on each early exit. The four out sizes are written only after a
  // valid key has been made, so a refused picture leaves the caller's values untouched.
  TID result;
  if (aPath.empty()) return result;
  std::lock_guard lock(mCS);
  // Set before anything is measured, so LastPath also names a picture that is then refused.
  mPath = aPath;
  const std::uint32_t maxSize = mMaxTextureSize.load(std::memory_order_acquire);
  int width = 0, height = 0, bits = 0;
  const bool generated = IsGeneratedPictureString(aPath);
  if (generated) {
    if (!hook_ || !hook_->Measure(aPath, maxSize, width, height, bits)) return result;
  } else {
    // A limit above the largest int would turn negative in the cast, so it is capped first.
    const int side = maxSize > 0x7FFFFFFFu ? 0x7FFFFFFF : int(maxSize);
    ProbePictureFile(aPath, side, mIsVideoMode.load(std::memory_order_acquire), width, height, bits);
  }
  if (width <= 0 || height <= 0 || bits <= 0) return result;
  // Added before the size check, so a measurable file that is too large is still listed. Generated
  // pictures are not files and stay out.
  if (!generated) PathList.Add(trimmed(aPath));
  if (std::uint32_t(width) > maxSize || std::uint32_t(height) > maxSize) return result;

  // Keys hold powers of two only, so a 300 x 200 picture gets a 512 x 256 texture. The measured
  // size goes back to the caller next to the rounded one.
  const std::uint32_t width2 = PowerOfTwoNotBelow(std::uint32_t(width));
  const std::uint32_t height2 = PowerOfTwoNotBelow(std::uint32_t(height));
  std::uint32_t colors = 0, format = 0;
  bool transparent = false;
  // Any other depth leaves colors at 0, which createGroup refuses, unless aFormat below is one of
  // the three formats that set the count.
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
  // A format given by the caller replaces the one from the depth. Only these three change the
  // colour count: GL_RGBA on a 32-bit picture keeps 4. The transparent flag found from the depth
  // stays too.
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
  // The key keeps only the rounded sides, so the measured size is stored here under the handle.
  // Registering also lifts an earlier failure mark, which lets load post a request for the picture
  // again.
  measured_[packId(result)] = {width, height};
  clearFailed(result);
  return result;
}

std::string TTextureContainerGroup::getPath(const TID& aId) const { return mPathContainer.getPath(aId); }

void TTextureContainerGroup::addRef(const TID& aId) { mPathContainer.AddRef(aId); }

std::int32_t TTextureContainerGroup::referenceCount(const TID& aId) const { return mPathContainer.referenceCount(aId); }

void TTextureContainerGroup::release(const TID& aId) {
  // Only the call for which Release returns true goes on to the texture. The id is checked again
  // by setEmptyIfHolds because uploads run without listLock_, so the texture may have been given
  // to another picture since it was found.
  if (!mPathContainer.Release(aId)) return;
  lastReferencesGone_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(listLock_);
  if (TTexture* texture = findTexture(aId)) texture->setEmptyIfHolds(aId);
}

// ---------------------------------------------------------------------------
// Failed requests

bool TTextureContainerGroup::IsFailed(const TID& aId) const {
  // With no failures this costs one atomic load and no lock, which matters as load asks on nearly
  // each call. The count is stored under failedLock_ after every change to the set.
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
  // Logged after failedLock_ is let go, so that a slow log does not hold up threads calling
  // IsFailed.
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
  // Takes no lock itself: the caller must hold listLock_, here and in findTexture, because
  // addContainer may be growing the vector on the render thread.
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
  // Does not look for an existing container of this key; both callers search first, and must let
  // go of listLock_ before calling. The containers are held by pointer, so those found earlier
  // stay valid when the vector grows.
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
  // The two halves are read one after the other, not as one value. They surely belong together for
  // the thread that posts requests, or for one that has read the posted state with acquire.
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
    // The lock covers the search alone, so GL work does not hold up other threads. The texture
    // outlives the lock because textures are removed in releaseAllThisThread, on this same thread.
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
  // The handle is written before the state. The release store makes both halves visible to a
  // loader that reads kStagingRequested with acquire, and the wake comes last so that a woken
  // loader finds the request in place.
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
  // Relaxed reads are enough: these values were stored by postRequest on this thread, and load has
  // already read the state with acquire, which makes the decoded bytes visible.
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
  // The limit matters only when a new texture would have to be made; an empty one of this key
  // already has the right size.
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
  // Swapping avoids a copy and gives the slot the storage of the previous upload. It must come
  // before the idle state is stored, since from then on the slot may be filled again.
  std::swap(pendingBytes_, mImage2.mBytes);
  pendingId_ = staged;
  pendingSlot_ = aGpuNum;
  hasPending_ = true;
  mImageState.store(kStagingIdle, std::memory_order_release);
}

// Uploads the picture taken from the slot into an empty texture of its key,
// or into a new one. A failed upload leaves the handle to be asked for again.
void TTextureContainerGroup::uploadPending() {
  // Cleared first, so the picture is dropped on every way out. After a failure wasLoad stays false
  // and a later load posts the request again.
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
    // If the failed update had already put this id on the texture, wasLoad would take it for
    // loaded; emptying it prevents that.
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
    // The texture joins the list only once it is filled, so a search cannot find it half made, and
    // the lock is not held during the upload.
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
    // The slot is busy with another picture, so the handle is passed to noteWanted instead. The
    // one already in the slot and those that failed are left out.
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

// False asks the caller to come back. For a new key the first call makes the container, the second
// posts the request, one after decoding takes the bytes from the slot, and the next call, or
// Frame, uploads them; the call after that returns true. A failed handle, or a released one on
// slot 0, also gives true, so the caller stops asking.
bool TTextureContainerGroup::load(const TID& aId, std::int32_t aGpuNum) {
  if (aGpuNum == 0 && mPathContainer.isRelease(aId)) return true;
  if (!IsValidID(aId) || mReleaseAll.load(std::memory_order_acquire) != 0) return false;
  if (IsFailed(aId)) return true;
  if (wasLoad(aId)) return true;

  // A picture taken from the slot by an earlier call is uploaded now, after
  // this call's request is posted.
  const bool upload = hasPending_;
  std::int32_t state = mImageState.load(std::memory_order_acquire);
  // A request with group 0 is withdrawn here, so that it does not keep the slot from the handle
  // asked for now.
  if (state == kStagingRequested && mImageGroup.load(std::memory_order_relaxed) == 0) {
    mImageState.store(kStagingIdle, std::memory_order_release);
    state = kStagingIdle;
  }
  // Nothing is taken while a picture still waits for upload, because the swap in takeStaged would
  // replace its bytes.
  if (state == kStagingDecoded && !hasPending_) takeStaged(aGpuNum);
  // While its own picture waits for upload the handle is not posted again, which would decode it
  // twice.
  const bool waiting = hasPending_ && pendingId_ == aId;
  const bool done = waiting ? false : postIfWanted(aId);
  if (upload) uploadPending();
  return done;
}

void TTextureContainerGroup::Frame() {
  frameCount_.fetch_add(1, std::memory_order_relaxed);
  // Counts the frames that pass while a request stands in the slot undecoded.
  if (mImageState.load(std::memory_order_acquire) == kStagingRequested) mLoadedFrame.fetch_add(1, std::memory_order_acq_rel);
  // Runs again on each frame until canBind, uploading nothing meanwhile. The done flag is stored
  // after the textures are freed, as releaseAll goes on as soon as it sees it.
  if (mReleaseAll.load(std::memory_order_acquire) == 1) {
    releaseAllThisThread();
    mReleaseAllIsDone.store(1, std::memory_order_release);
    return;
  }
  if (hasPending_) uploadPending();
}

void TTextureContainerGroup::releaseAllThisThread() {
  // A picture still waiting belongs to a handle from before the release; uploading it later would
  // bring back a texture just freed.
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
  // A 1 left from an earlier release would end the wait at once. The reset comes before the
  // request so that it cannot wipe out an answer Frame has just given.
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
  // After a wait that succeeded the containers are already empty. After one that ran out, the
  // textures are marked empty so that old handles no longer find them, and a later Frame frees
  // them while mReleaseAll is still 1.
  for (const auto& container : containers_) {
    for (std::size_t i = 0; i < container->Count(); ++i) container->GetItems(i)->setEmpty();
  }
  return done;
}

void TTextureContainerGroup::canBind() { mReleaseAll.store(0, std::memory_order_release); }

// exchange returns the former value, so of several threads asking at once one gets true, and the
// others get false until releaseLoader.
bool TTextureContainerGroup::claimLoader() { return !claimed_.exchange(true, std::memory_order_acq_rel); }

void TTextureContainerGroup::releaseLoader() { claimed_.store(false, std::memory_order_release); }

// ---------------------------------------------------------------------------

void CreateTextureManagers() {
  for (auto& manager : TEXTURES) manager = std::make_shared<TTextureContainerGroup>();
}

void FreeTextureManagers() {
  // This drops the reference held here; a manager lives on while another shared pointer to it
  // exists.
  for (auto& manager : TEXTURES) manager.reset();
}

}  // namespace zt::engine
