#pragma once
// What the picture readers and writers answer: a status with a clear text,
// the facts a header gives, and a decoded picture.

#include <string>

#include "platform/raster/bitmap32.h"
#include "platform/shell/status.h"

namespace zt::imaging {

enum class ImageFormat {
  Unknown,
  Jpeg,
  Png,
  Gif,
  Tiff,
  Bmp,
  Jp2,        // JPEG 2000 in its box file (.jp2)
  J2k,        // bare JPEG 2000 codestream (.j2k, .j2c)
  CameraRaw,  // read by LibRaw
  Tga,        // recognised by extension only: the format has no signature
  Ico,        // icons and cursors
};

// "JPEG", "PNG", ...
const char* imageFormatName(ImageFormat format);

// The platform layers' one status type; readers and writers fail as
// FileNotFound, ReadFailed, UnknownFormat, Unsupported, Corrupt, TooLarge or
// WriteFailed.
using platform::ErrorKind;
using platform::Status;

// The largest picture any reader allocates: 2^28 pixels (1 GiB of Bitmap32)
// and 65535 pixels on a side.
constexpr long long kMaxPixels = 1LL << 28;
constexpr int kMaxSide = 65535;
bool sizeAllowed(long long width, long long height);

struct ImageInfo {
  ImageFormat format = ImageFormat::Unknown;
  // The size the picture is delivered in: upright, after its EXIF
  // orientation (JPEG only).
  int width = 0;
  int height = 0;
  // The size as stored in the file.
  int storedWidth = 0;
  int storedHeight = 0;
  int samplesPerPixel = 0;  // colour samples plus alpha (1 for palette pictures)
  int bitsPerSample = 0;
  // Whether the picture carries an alpha channel or a transparent colour.
  // A 32-bit BMP without an alpha mask counts as having one here; its decode
  // tells whether any alpha byte is used.
  bool hasAlpha = false;
  bool transparentColor = false;  // GIF: a transparent colour index in effect for the first frame
  int frameCount = 1;             // GIF: the number of frames in the file
  // EXIF (JPEG): whether an Exif APP1 segment is present, how many tags it
  // holds, and its orientation (1..8; 1 when absent or out of range).
  bool hasExif = false;
  int exifTagCount = 0;
  int orientation = 1;
};

struct ProbeResult {
  Status status;
  ImageInfo info;
};

struct DecodedImage {
  Status status;
  raster::Bitmap32 bitmap;  // straight alpha; opaque when the picture has none; empty when streamed
  bool hasAlpha = false;    // whether the picture has an alpha channel of its own
  ImageInfo info;           // what the header said (before any scaled decode)
  bool streamed = false;    // the rows went to the decode's row sink (DecodeRowSink)
};

// Takes a picture row by row while it is decoded, instead of a whole
// bitmap: a caller that puts the rows somewhere else (resampled into a
// texture's buffer) needs no picture-sized intermediate. Readers that can
// (JPEG, when no turn is applied) call begin with the header and the size
// the rows come at; when it answers true every row follows, top first, and
// the result's bitmap stays empty. A decode that fails after begin may have
// handed out some rows.
class DecodeRowSink {
 public:
  virtual ~DecodeRowSink() = default;
  virtual bool begin(const ImageInfo& info, int width, int height) = 0;
  // Row y of `width` pixels, straight alpha; valid during the call only.
  virtual void row(int y, const raster::Color32* pixels) = 0;
};

}  // namespace zt::imaging
