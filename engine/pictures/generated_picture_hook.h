#pragma once
// Pictures that have no file: backgrounds, shape fills and 2D texts are
// registered with a texture manager by their description string as if it
// were a path. A string beginning with one of the prefixes below (compared
// case-sensitively) is such a description; every other string is a picture
// file path. The manager measures a description through the hook when it is
// registered and has it painted on the loader thread when the render thread
// first asks for it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/pictures/picture_files.h"

namespace zt::engine {

// The background description of a background or shape picture.
inline constexpr std::string_view kBackgroundDataPrefix = "*BGDATA*";
// The escaped text document of a 2D text picture.
inline constexpr std::string_view kTextDataPrefix = "**ot**?xml";

// Whether the string is the description of a generated picture.
bool IsGeneratedPictureString(std::string_view aPath);

class TGeneratedPictureHook {
 public:
  virtual ~TGeneratedPictureHook() = default;

  // Sizes the picture without painting it (on the registering thread, under
  // the manager's lock): width, height and bits (8, 24 or 32). False when the
  // description gives no picture. An exception reaches the caller of the
  // registration.
  virtual bool Measure(const std::string& aDescription, std::uint32_t aMaxTextureSize, int& width, int& height,
                       int& bits) = 0;

  // Paints the picture (on the loader thread, under the manager's lock); each
  // call works on its own description object. Null, or an exception, means no
  // picture.
  virtual std::unique_ptr<TPictureBitmap> Paint(const std::string& aDescription,
                                                std::uint32_t aMaxTextureSize) = 0;
};

}  // namespace zt::engine
