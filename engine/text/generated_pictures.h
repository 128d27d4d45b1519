#pragma once
// The painter of generated pictures for the texture managers: a string
// beginning "*BGDATA*" is a background description, one beginning
// "**ot**?xml" a text description. Each call rebuilds its own description
// from the string, so measuring (registering thread) and painting (loader
// thread) share nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pictures/generated_picture_hook.h"
#include "engine/pictures/texture_container_group.h"

namespace zt::engine {

class TGeneratedPictures final : public TGeneratedPictureHook {
 public:
  // Attempts at a picture that comes out blank.
  static constexpr int kPaintAttempts = 3;

  bool Measure(const std::string& aDescription, std::uint32_t aMaxTextureSize, int& width, int& height,
               int& bits) override;
  std::unique_ptr<TPictureBitmap> Paint(const std::string& aDescription, std::uint32_t aMaxTextureSize) override;
};

// Whether a generated picture came out blank: none at all, or 32 bits with
// every alpha byte 0; a picture of another depth never is. Logs each step at
// warning level.
bool IsTextBitmapEmpty(const TPictureBitmap* bitmap);

// Sets one painter on the texture managers of both slots (those that exist).
void InstallGeneratedPictures();
// The same on one manager.
void InstallGeneratedPictures(TTextureContainerGroup& manager);

}  // namespace zt::engine
