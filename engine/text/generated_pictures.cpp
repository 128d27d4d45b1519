/*
 * Turns a description string into a picture size or a painted picture, choosing background or text
 * by the string's prefix. Measure and Paint both load the string into a fresh data object and call
 * its CreateBitmap, so the size comes from the same code as the picture. Paint repeats while
 * IsTextBitmapEmpty reports a blank, up to kPaintAttempts times, and returns the last picture even
 * if it is blank.
 */
#include "engine/text/generated_pictures.h"

#include <climits>

#include "engine/text/background_data.h"
#include "engine/text/text_data.h"
#include "foundation/app_log.h"

namespace zt::engine {
namespace {

int textureSide(std::uint32_t aMaxTextureSize) {
  // Caps the limit before the cast: 4294967295 becomes 2147483647 instead of a negative number.
  return aMaxTextureSize > std::uint32_t(INT_MAX) ? INT_MAX : int(aMaxTextureSize);
}

bool sizeOf(const TPictureBitmap* picture, int& width, int& height, int& bits) {
  if (picture == nullptr) return false;
  width = picture->width();
  height = picture->height();
  // A depth other than 8, 24 or 32 is reported as 0.
  bits = picture->bits == 8 || picture->bits == 24 || picture->bits == 32 ? picture->bits : 0;
  return true;
}

}  // namespace

bool IsTextBitmapEmpty(const TPictureBitmap* bitmap) {
  if (bitmap == nullptr) {
    AppLog().LogW("Text Bitmap is null");
    return true;
  }
  AppLog().LogW("Text Bitmap begin check");
  if (bitmap->bits != 32) {
    AppLog().LogW("Text Bitmap not 32 bit");
    return false;
  }
  const raster::Bitmap32& b = bitmap->Bitmap;
  for (int y = 0; y < b.height(); ++y) {
    const raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < b.width(); ++x) {
      // One pixel with any alpha ends the search, so only a blank picture is read to the end.
      if (raster::alphaOf(row[x]) != 0) {
        AppLog().LogW("Text Bitmap not empty " + std::to_string(std::int32_t(row[x])));
        return false;
      }
    }
  }
  AppLog().LogW("Text Bitmap is empty!");
  return true;
}

bool TGeneratedPictures::Measure(const std::string& aDescription, std::uint32_t aMaxTextureSize, int& width,
                                 int& height, int& bits) {
  if (aDescription.starts_with(kBackgroundDataPrefix)) {
    TBackgroundData data;
    data.LoadFromString(aDescription);
    return sizeOf(data.CreateBitmap(true).get(), width, height, bits);
  }
  if (aDescription.starts_with(kTextDataPrefix)) {
    TTextData data;
    if (!data.LoadFromString(aDescription)) return false;
    return sizeOf(data.CreateBitmap(true, textureSide(aMaxTextureSize)).get(), width, height, bits);
  }
  return false;
}

std::unique_ptr<TPictureBitmap> TGeneratedPictures::Paint(const std::string& aDescription,
                                                          std::uint32_t aMaxTextureSize) {
  std::unique_ptr<TPictureBitmap> picture;
  if (aDescription.starts_with(kBackgroundDataPrefix)) {
    for (int attempt = 0; attempt < kPaintAttempts; ++attempt) {
      TBackgroundData data;
      data.LoadFromString(aDescription);
      picture = data.CreateBitmap(false);
      // Only a masked background has 32 bits, so one without a mask leaves after the first pass;
      // its own retries happen inside CreateBitmap.
      if (!IsTextBitmapEmpty(picture.get())) break;
    }
    return picture;
  }
  if (aDescription.starts_with(kTextDataPrefix)) {
    // A further attempt starts from the description as the painting left it
    // (its font perhaps shrunk); the registered string stays.
    std::string description = aDescription;
    for (int attempt = 0; attempt < kPaintAttempts; ++attempt) {
      TTextData data;
      if (!data.LoadFromString(description)) return nullptr;
      // Frees the blank picture first, so two are not held in memory at once.
      picture.reset();
      picture = data.CreateBitmap(false, textureSide(aMaxTextureSize));
      description = data.SaveToString();
      if (!IsTextBitmapEmpty(picture.get())) break;
    }
    return picture;
  }
  return nullptr;
}

void InstallGeneratedPictures(TTextureContainerGroup& manager) {
  manager.SetGeneratedPictureHook(std::make_shared<TGeneratedPictures>());
}

void InstallGeneratedPictures() {
  // One painter serves both slots; it has no fields, so sharing it carries no state between
  // managers.
  const auto hook = std::make_shared<TGeneratedPictures>();
  for (const auto& manager : TEXTURES) {
    if (manager) manager->SetGeneratedPictureHook(hook);
  }
}

}  // namespace zt::engine
