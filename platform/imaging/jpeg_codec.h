#pragma once
// JPEG through libjpeg-turbo's TurboJPEG interface: decoding at a reduced
// M/8 scale, writing with a quality and a density, and lossless quarter
// turns.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct JpegScale {
  int eighths = 8;  // the scale is eighths / 8
  int width = 0;    // the decoded size at that scale
  int height = 0;
};

// The smallest scale M/8 (M = 1..8) whose decoded size still covers the
// picture fitted into a wantedWidth x wantedHeight box (its largest
// rectangle of the picture's aspect). A box that is not positive, or a
// picture smaller than the box, gives 8/8.
JpegScale chooseJpegScale(int width, int height, int wantedWidth, int wantedHeight);

struct JpegDecodeOptions {
  int wantedWidth = 0;  // the upright size the caller wants (0 for full size)
  int wantedHeight = 0;
  bool autoOrient = true;  // apply the EXIF orientation
  bool thumbnail = false;  // decode the embedded Exif thumbnail when there is one
  DecodeRowSink* rowSink = nullptr;  // rows handed here when no turn is applied
};

// Grey, YCbCr, CMYK and YCCK pictures all come out as straight 32-bit
// colour, opaque. The info carries the stored size, the EXIF facts and the
// upright full size.
DecodedImage decodeJpeg(std::span<const std::uint8_t> bytes, const JpegDecodeOptions& options);

// Quality 1..100 (clamped). dpi > 0 is written as the JFIF density in dots
// per inch. Alpha is dropped.
Status encodeJpeg(const raster::Bitmap32& bitmap, int quality, int dpi, std::vector<std::uint8_t>& out);

// Turns a JPEG file by quarter turns clockwise (1, 2 or 3) without
// decoding it: every marker is copied, nothing is cropped or trimmed (edge
// blocks of a size that is not a multiple of the block size stay where
// they are), and the Exif Orientation tag, when present, is set to 1 so the
// turn is not applied a second time by readers that honour it.
Status rotateJpegLossless(std::span<const std::uint8_t> bytes, int quarterTurns,
                          std::vector<std::uint8_t>& out);

// Writes the JFIF density (units: dots per inch) into a JPEG that starts
// with a JFIF APP0 segment; false when it has none.
bool setJfifDensity(std::span<std::uint8_t> jpeg, int dpi);

}  // namespace zt::imaging
