#pragma once
// One OpenGL 2D texture: its format, filters and wrap mode, the number of
// largest mip levels it leaves out (its alias), and the handle of the picture
// it holds. Methods that reach the backend run on the render thread; the
// handle of the held picture may also be read and cleared on other threads,
// so it is one atomic 64-bit value (group in the high half, ID in the low).
//
// Levels. A w x h picture has n levels: the full size and every halving while
// both sides stay at least 1 (256 x 64 has 7, down to 4 x 1). With the
// effective alias a = min(alias, n - 1) the texture's own level k is the
// picture's level a + k, for k = 0 .. n - 1 - a; so every picture, 1 x N and
// 1 x 1 included, keeps at least its smallest level and is complete.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gpu/image.h"
#include "engine/gpu/texture_backend.h"
#include "engine/gpu/texture_id.h"

namespace zt::engine {

// The number of levels of a w x h picture (0 when a side is 0).
std::uint32_t TextureLevelCount(std::uint32_t width, std::uint32_t height);
// Bytes per pixel component of a GL data type (1 for GL_UNSIGNED_BYTE).
std::uint32_t TextureComponentBytes(std::uint32_t bytesType);

class TTexture {
 public:
  // A null backend means OpenGL.
  explicit TTexture(TTextureBackend* backend = nullptr);
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  std::uint32_t mFormat = 0;  // pixel format of uploads (GL_ALPHA, GL_BGR, GL_BGRA, ...)
  std::uint32_t mWidth = 0;   // size of the full picture, before leaving levels out
  std::uint32_t mHeight = 0;
  std::uint32_t mId = 0;  // GL texture name, 0 = none
  std::uint32_t mColorNum = 0;
  std::uint32_t mMinFilter = 0;
  std::uint32_t mMagFilter = 0;
  std::uint32_t mWrap = 0;
  std::uint32_t mAlias = 0;  // largest levels left out, as asked (see effectiveAlias)
  std::uint32_t mBytesType = 0;
  std::uint32_t mIinternalFormat = 0;  // the colour count, or GL_ALPHA for one colour
  bool mTransparent = false;
  std::int32_t mNumRef = 0;  // references are counted by the path registry
  std::uint32_t error = 0;   // last glGetError value seen

  // Makes the GL texture with its levels undefined: stores every argument,
  // sets filters, wrap (S and T) and GL_TEXTURE_MAX_LEVEL n - 1 - a, and
  // defines levels 0 .. n - 1 - a. False for an empty size or a GL error.
  bool allocate(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum, std::uint32_t aMinFilter,
                std::uint32_t aMagFilter, std::uint32_t aWrap, std::uint32_t aBytesType, std::uint32_t aFormat,
                bool aTransparent, std::uint32_t aAlias);
  // The same with every level filled with zero bytes.
  bool allocateAndFill(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                       std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                       std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent, std::uint32_t aAlias);
  // The same with every level defined with its bytes of the picture aBytes
  // (laid out as for update) in the one call that makes it, as update would
  // upload them: no level is first made empty and then written again. A
  // level the bytes do not hold whole, and every one after it, is left
  // undefined. Then the texture holds aId. False, holding nothing, when the
  // bytes do not reach through the texture's own level 0 (nothing is made),
  // or on a GL error.
  bool allocateAndUpdate(const TID& aId, std::span<const std::uint8_t> aBytes, std::uint32_t aWidth,
                         std::uint32_t aHeight, std::uint32_t aColorNum, std::uint32_t aMinFilter,
                         std::uint32_t aMagFilter, std::uint32_t aWrap, std::uint32_t aBytesType,
                         std::uint32_t aFormat, bool aTransparent, std::uint32_t aAlias);
  // Uploads a picture laid out as TImage with its mip chain: the picture's
  // levels one after the other from level 0; level i >= a goes to the
  // texture's level i - a; the first level that the bytes do not hold whole
  // ends the upload. Then the texture holds aId. False, holding nothing new,
  // when the bytes do not reach through the texture's own level 0 (the
  // picture's level a), or on a GL error.
  bool update(const TID& aId, std::span<const std::uint8_t> aBytes);
  // Deletes the GL texture (when there is one); mWidth, mHeight, mId := 0.
  void deallocate();
  // Enables 2D texturing and binds the texture; true without a GL error.
  bool bind();
  // Enables 2D texturing and binds none.
  void bindEmpty();
  // Copies the lower-left corner of the read buffer, mWidth x mHeight, into
  // level 0.
  void copyScrean();
  // The texture's level 0 (the picture's level a) in mFormat / mBytesType.
  void read(std::vector<std::uint8_t>& data);
  // Reads level 0 and writes it (or a region of it) as a BMP file.
  bool saveAsBMP(const std::string& FileName);
  bool saveAsBMP(const std::string& FileName, std::uint32_t w, std::uint32_t h);
  bool saveAsBMP(const std::string& FileName, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);

  bool isValid() const { return mId != 0; }
  bool isEmpty() const { return !IsValidID(getDataId()); }
  void setEmpty();
  // Marks the texture empty only while it holds aId; true when it did.
  bool setEmptyIfHolds(const TID& aId);
  TID getDataId() const;
  bool isTransparent() const { return mTransparent; }
  std::uint32_t getId() const { return mId; }

  // min(mAlias, n - 1) for the stored size (0 for an empty size).
  std::uint32_t effectiveAlias() const;
  // Size of the texture's level 0: the picture's level a.
  std::uint32_t levelZeroWidth() const { return mWidth >> effectiveAlias(); }
  std::uint32_t levelZeroHeight() const { return mHeight >> effectiveAlias(); }

 private:
  // What the levels a texture is made with hold.
  enum class LevelContents { Undefined, Zeros, Picture };
  // picture: the bytes of LevelContents::Picture.
  bool allocateLevels(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                      std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                      std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent, std::uint32_t aAlias,
                      LevelContents contents, std::span<const std::uint8_t> picture = {});
  std::size_t levelBytes(std::uint32_t w, std::uint32_t h) const;
  // The bytes a picture needs to reach through the texture's own level 0.
  std::size_t bytesThroughLevelZero() const;
  bool readImage(TImage& image);

  TTextureBackend* backend_;
  std::atomic<std::uint64_t> mDataId;
};

}  // namespace zt::engine
