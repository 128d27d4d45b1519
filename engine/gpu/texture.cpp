/*
 * Creates, fills, reads back and frees one texture through a TTextureBackend, and records which
 * picture it holds. The three allocate calls share allocateLevels and differ only in what the
 * levels start with; update then replaces the contents without changing sizes or format. Pictures
 * arrive as a full mip chain, largest level first, and the first effectiveAlias() levels are
 * skipped, so picture level i becomes texture level i - a. The picture's handle sits in one atomic
 * word, apart from the GL state, so it can be read or cleared without a backend call.
 */
#include "engine/gpu/texture.h"

#include <GL/gl.h>

#include <algorithm>

namespace zt::engine {

namespace {

// Marks a texture that holds no picture. It equals a handle whose group and ID are both
// 0xFFFFFFFF, so no real handle may have that value.
constexpr std::uint64_t kNoDataId = ~std::uint64_t(0);

// Both halves go into one word so that they are stored and compared together: group 2, ID 5
// becomes 0x0000000200000005.
std::uint64_t pack(const TID& aId) { return (std::uint64_t(aId.group) << 32) | aId.ID; }

TID unpack(std::uint64_t value) { return TID{std::uint32_t(value), std::uint32_t(value >> 32)}; }

// GL_BGR and GL_BGRA are pixel formats only; a copy into a texture names the
// matching internal format.
std::int32_t copyFormat(std::uint32_t format) {
  if (format == GL_BGR) return GL_RGB;
  if (format == GL_BGRA) return GL_RGBA;
  return std::int32_t(format);
}

// Drops the errors recorded before an operation, so that its result speaks
// only of its own calls (GL keeps one flag per kind of error).
void clearErrors(TTextureBackend& backend) {
  // The bound ends the loop even if the backend keeps reporting errors.
  for (int i = 0; i < 16 && backend.takeError() != 0; ++i) {
  }
}

}  // namespace

// Counting stops as soon as either side would fall below 1: 8 x 2 has the two levels 8 x 2 and 4 x
// 1, not the four of a full GL chain.
std::uint32_t TextureLevelCount(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return 0;
  std::uint32_t n = 1;
  while ((width >> n) >= 1 && (height >> n) >= 1) ++n;
  return n;
}

// Types not listed count as one byte, which covers GL_UNSIGNED_BYTE.
std::uint32_t TextureComponentBytes(std::uint32_t bytesType) {
  switch (bytesType) {
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
      return 2;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
      return 4;
    default:
      return 1;
  }
}

TTexture::TTexture(TTextureBackend* backend)
    : backend_(backend != nullptr ? backend : &GlTextureBackend()), mDataId(kNoDataId) {}

std::size_t TTexture::levelBytes(std::uint32_t w, std::uint32_t h) const {
  return std::size_t(w) * h * mColorNum * TextureComponentBytes(mBytesType);
}

// Limits the skipped levels so that at least the smallest one remains: 8 x 8 has 4 levels, so an
// mAlias of 9 acts as 3.
std::uint32_t TTexture::effectiveAlias() const {
  const std::uint32_t n = TextureLevelCount(mWidth, mHeight);
  return n == 0 ? 0 : std::min(mAlias, n - 1);
}

// The skipped levels count too, because they come first in the picture's bytes. For 8 x 8 with 4
// one-byte colours and an alias of 1 this is 256 + 64 = 320.
std::size_t TTexture::bytesThroughLevelZero() const {
  std::size_t needed = 0;
  for (std::uint32_t i = 0; i <= effectiveAlias(); ++i) needed += levelBytes(mWidth >> i, mHeight >> i);
  return needed;
}

bool TTexture::allocateLevels(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                              std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                              std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent,
                              std::uint32_t aAlias, LevelContents contents, std::span<const std::uint8_t> picture) {
  // Stored before the checks because levelBytes and effectiveAlias work from these fields. A call
  // that returns false has therefore already changed them.
  mWidth = aWidth;
  mHeight = aHeight;
  mColorNum = aColorNum;
  mMinFilter = aMinFilter;
  mMagFilter = aMagFilter;
  mWrap = aWrap;
  mBytesType = aBytesType;
  mFormat = aFormat;
  mTransparent = aTransparent;
  mAlias = aAlias;
  // GL reads a plain component count of 1 as luminance, so single-colour data names GL_ALPHA
  // explicitly; other counts are passed on as they are.
  mIinternalFormat = aColorNum == 1 ? std::uint32_t(GL_ALPHA) : aColorNum;
  const std::uint32_t n = TextureLevelCount(aWidth, aHeight);
  if (n == 0 || aColorNum == 0) return false;
  // Tested before the first backend call, so a picture that is too short leaves the GL texture
  // untouched.
  if (contents == LevelContents::Picture && picture.size() < bytesThroughLevelZero()) return false;
  clearErrors(*backend_);
  // An existing name is reused, so reloading keeps the texture's id.
  if (mId == 0) mId = backend_->create();
  backend_->bind(mId);
  // Rows are packed without padding. With GL's default alignment of 4, a row of three BGR pixels
  // would be read as 12 bytes instead of 9 and the picture would shear.
  backend_->setUnpackAlignment(1);
  backend_->setParameter(GL_TEXTURE_MAG_FILTER, std::int32_t(aMagFilter));
  backend_->setParameter(GL_TEXTURE_MIN_FILTER, std::int32_t(aMinFilter));
  backend_->setParameter(GL_TEXTURE_WRAP_S, std::int32_t(aWrap));
  backend_->setParameter(GL_TEXTURE_WRAP_T, std::int32_t(aWrap));
  const std::uint32_t a = effectiveAlias();
  // The chain may end before 1 x 1, and GL treats a texture with missing levels as incomplete
  // under a mipmap filter unless the last level is named. For 8 x 8 with one level skipped, levels
  // 0 to 2 exist and this is 2.
  backend_->setParameter(GL_TEXTURE_MAX_LEVEL, std::int32_t(n - 1 - a));
  std::vector<std::uint8_t> zeros;
  // One block the size of the largest defined level serves the smaller ones as well.
  if (contents == LevelContents::Zeros) zeros.assign(levelBytes(aWidth >> a, aHeight >> a), 0);
  // The picture's levels follow each other from its level 0 on; the first
  // one the bytes do not hold whole ends them.
  std::size_t offset = 0;
  bool pictureGoesOn = contents == LevelContents::Picture;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t w = aWidth >> i, h = aHeight >> i;
    const std::size_t size = levelBytes(w, h);
    if (pictureGoesOn && offset + size > picture.size()) pictureGoesOn = false;
    // A skipped level only moves the offset. For 8 x 8 with 4 one-byte colours and a = 1, level 0
    // of the texture is the 4 x 4 picture level at byte 256. Null data reserves storage with
    // undefined contents.
    if (i >= a) {
      const void* data = contents == LevelContents::Zeros ? zeros.data()
                         : pictureGoesOn                  ? picture.data() + offset
                                                          : nullptr;
      backend_->defineLevel(std::int32_t(i - a), std::int32_t(mIinternalFormat), w, h, mFormat, mBytesType, data);
    }
    offset += size;
  }
  error = backend_->takeError();
  return error == 0 && mId != 0;
}

bool TTexture::allocate(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                        std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                        std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent, std::uint32_t aAlias) {
  return allocateLevels(aWidth, aHeight, aColorNum, aMinFilter, aMagFilter, aWrap, aBytesType, aFormat,
                        aTransparent, aAlias, LevelContents::Undefined);
}

bool TTexture::allocateAndFill(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                               std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                               std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent,
                               std::uint32_t aAlias) {
  return allocateLevels(aWidth, aHeight, aColorNum, aMinFilter, aMagFilter, aWrap, aBytesType, aFormat,
                        aTransparent, aAlias, LevelContents::Zeros);
}

bool TTexture::allocateAndUpdate(const TID& aId, std::span<const std::uint8_t> aBytes, std::uint32_t aWidth,
                                 std::uint32_t aHeight, std::uint32_t aColorNum, std::uint32_t aMinFilter,
                                 std::uint32_t aMagFilter, std::uint32_t aWrap, std::uint32_t aBytesType,
                                 std::uint32_t aFormat, bool aTransparent, std::uint32_t aAlias) {
  if (!allocateLevels(aWidth, aHeight, aColorNum, aMinFilter, aMagFilter, aWrap, aBytesType, aFormat, aTransparent,
                      aAlias, LevelContents::Picture, aBytes))
    return false;
  // Reached only on success, so a failed allocation does not publish aId. The release store pairs
  // with the acquire load in getDataId.
  mDataId.store(pack(aId), std::memory_order_release);
  return true;
}

bool TTexture::update(const TID& aId, std::span<const std::uint8_t> aBytes) {
  const std::uint32_t n = TextureLevelCount(mWidth, mHeight);
  const std::uint32_t a = effectiveAlias();
  if (n == 0 || mColorNum == 0) return false;
  // The bytes must reach through the picture's level a, the texture's own
  // level 0.
  if (aBytes.size() < bytesThroughLevelZero()) return false;
  clearErrors(*backend_);
  backend_->bind(mId);
  std::size_t offset = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t w = mWidth >> i, h = mHeight >> i;
    const std::size_t size = levelBytes(w, h);
    // Levels that the bytes do not hold whole keep their former contents.
    if (offset + size > aBytes.size()) break;
    if (i >= a) backend_->uploadLevel(std::int32_t(i - a), w, h, mFormat, mBytesType, aBytes.data() + offset);
    offset += size;
  }
  mDataId.store(pack(aId), std::memory_order_release);
  error = backend_->takeError();
  return error == 0;
}

// Clearing mId makes a second call do nothing and lets a later allocation create a new name. The
// stored handle is not touched; setEmpty and setEmptyIfHolds clear that.
void TTexture::deallocate() {
  if (mId == 0) return;
  backend_->destroy(mId);
  mWidth = 0;
  mHeight = 0;
  mId = 0;
}

bool TTexture::bind() {
  backend_->bind(mId);
  error = backend_->takeError();
  return error == 0;
}

void TTexture::bindEmpty() { backend_->bind(0); }

void TTexture::copyScrean() {
  bind();
  backend_->copyFromReadBuffer(copyFormat(mFormat), mWidth, mHeight);
}

void TTexture::read(std::vector<std::uint8_t>& data) {
  // Sized before the test, so a texture without a name yields zeros and not what the vector held
  // before.
  data.assign(levelBytes(levelZeroWidth(), levelZeroHeight()), 0);
  if (mId == 0 || data.empty()) return;
  bind();
  backend_->readLevel(0, mFormat, mBytesType, data.data());
}

bool TTexture::readImage(TImage& image) {
  // TImage counts one byte per colour, so textures with wider components are refused.
  if (mId == 0 || TextureComponentBytes(mBytesType) != 1) return false;
  image.mWidth = levelZeroWidth();
  image.mHeight = levelZeroHeight();
  image.mColorNum = mColorNum;
  image.mBytes.assign(levelBytes(image.mWidth, image.mHeight), 0);
  if (image.mBytes.empty()) return false;
  bind();
  backend_->readLevel(0, mFormat, mBytesType, image.mBytes.data());
  return true;
}

bool TTexture::saveAsBMP(const std::string& FileName) {
  TImage image;
  return readImage(image) && image.saveAsBMP(FileName, image.mWidth, image.mHeight);
}

bool TTexture::saveAsBMP(const std::string& FileName, std::uint32_t w, std::uint32_t h) {
  TImage image;
  return readImage(image) && image.saveAsBMP(FileName, w, h);
}

bool TTexture::saveAsBMP(const std::string& FileName, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h) {
  TImage image;
  // The whole level 0 is read back even for a small region; TImage then checks the rectangle and
  // gives false when it lies outside.
  return readImage(image) && image.saveAsBMP(FileName, x, y, w, h);
}

// Only the record of the contents is dropped; the GL texture and its storage stay for reuse.
void TTexture::setEmpty() { mDataId.store(kNoDataId, std::memory_order_release); }

bool TTexture::setEmptyIfHolds(const TID& aId) {
  std::uint64_t expected = pack(aId);
  // Compares and clears in one atomic step. If another thread has just stored picture B while this
  // call expects A, the exchange fails, B stays recorded and the result is false.
  return mDataId.compare_exchange_strong(expected, kNoDataId, std::memory_order_acq_rel);
}

// For an empty texture both group and ID read 0xFFFFFFFF.
TID TTexture::getDataId() const { return unpack(mDataId.load(std::memory_order_acquire)); }

}  // namespace zt::engine
