#pragma once
// The file-name extensions of picture formats: for each format the readers
// read, the extensions its files carry (what a file dialog offers), and the
// extensions of formats that are recognised but not read. Extensions are
// lower case with their dot (".jpg"). The readers themselves decide by the
// content (image_format.h); a name only counts where a format has no
// signature.

#include <span>
#include <string_view>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct ReadableFormat {
  ImageFormat format;
  // The format's name as a file dialog shows it ("JPEG").
  std::string_view label;
  std::span<const std::string_view> extensions;
};

// One row per format the readers read, in the order a dialog lists them.
std::span<const ReadableFormat> readableFormats();

struct UnreadableExtension {
  std::string_view extension;
  // The format's name in messages ("Photoshop (PSD)").
  std::string_view name;
};

// Formats recognised by their files' names but not read.
std::span<const UnreadableExtension> unreadableExtensions();

}  // namespace zt::imaging
