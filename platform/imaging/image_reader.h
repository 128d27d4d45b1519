#pragma once
// Reading picture files: what a file holds without decoding it, and the
// picture itself, upright, as a straight-alpha Bitmap32. Every reader is
// stateless, so any thread may call these at any time. Every failure is a
// Status with a clear text; nothing throws.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct DecodeOptions {
  // The upright box the caller will show the picture in (0 for the full
  // size). Readers that can decode at a reduced size (JPEG at M/8, JPEG 2000
  // by resolution level, camera RAW at half size) pick the smallest one that
  // still covers the picture fitted into the box; the result may be larger
  // than the box and is never resampled here.
  int wantedWidth = 0;
  int wantedHeight = 0;
  bool autoOrient = true;  // JPEG: apply the EXIF orientation
  bool thumbnail = false;  // JPEG and camera RAW: the embedded thumbnail when there is one
  // Unknown: recognise the format from the content (and, for formats
  // without a signature, the file name); otherwise read as this format.
  ImageFormat format = ImageFormat::Unknown;
  // Rows handed to this sink as they are decoded, where the reader can
  // (see DecodeRowSink); null for a whole bitmap.
  DecodeRowSink* rowSink = nullptr;
};

// Reads only as much of the file as the header needs (a GIF is walked to
// count its frames).
ProbeResult probeImage(const std::string& path);
ProbeResult probeImage(std::span<const std::uint8_t> bytes, std::string_view fileName = {});

DecodedImage decodeImage(const std::string& path, const DecodeOptions& options = {});
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {},
                         std::string_view fileName = {});

}  // namespace zt::imaging
