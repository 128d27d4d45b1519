#include "platform/imaging/jpeg_codec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/imaging/exif_reader.h"
#include "platform/imaging/header_probe.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/jpeg_markers.h"

namespace zt::imaging {

namespace {

// One TurboJPEG instance, destroyed with its owner.
class TjHandle {
 public:
  explicit TjHandle(tjhandle h) : h_(h) {}
  ~TjHandle() {
    if (h_) tjDestroy(h_);
  }
  TjHandle(const TjHandle&) = delete;
  TjHandle& operator=(const TjHandle&) = delete;
  tjhandle get() const { return h_; }
  std::string error() const {
    return h_ ? std::string(tjGetErrorStr2(h_)) : std::string("no TurboJPEG instance");
  }
  // A failed call that still produced a picture (a warning) counts unless
  // the data ran out.
  bool fatal() const {
    return tjGetErrorCode(h_) == TJERR_FATAL || error().find("Premature end") != std::string::npos;
  }

 private:
  tjhandle h_;
};

// ceil(a * b / c) for non-negative values.
long long ceilMulDiv(long long a, long long b, long long c) { return (a * b + c - 1) / c; }

}  // namespace

JpegScale chooseJpegScale(int width, int height, int wantedWidth, int wantedHeight) {
  JpegScale full{8, width, height};
  if (width <= 0 || height <= 0 || wantedWidth <= 0 || wantedHeight <= 0) return full;
  // The picture fitted into the box, rounded up so that any rounding of the
  // fitted size is covered.
  long long fw = 0, fh = 0;
  if (static_cast<long long>(width) * wantedHeight > static_cast<long long>(height) * wantedWidth) {
    fw = wantedWidth;
    fh = ceilMulDiv(wantedWidth, height, width);
  } else {
    fh = wantedHeight;
    fw = ceilMulDiv(wantedHeight, width, height);
  }
  for (int m = 1; m < 8; ++m) {
    const long long sw = ceilMulDiv(width, m, 8), sh = ceilMulDiv(height, m, 8);
    if (sw >= fw && sh >= fh) return JpegScale{m, int(sw), int(sh)};
  }
  return full;
}

DecodedImage decodeJpeg(std::span<const std::uint8_t> bytes, const JpegDecodeOptions& options) {
  DecodedImage out;
  HeaderProbe header = probeHeader(bytes, true, ImageFormat::Jpeg);
  if (header.outcome != HeaderProbe::Outcome::Ok) {
    out.status = header.status;
    return out;
  }
  ExifFacts facts;
  addExifFacts(bytes, header.exif, options.thumbnail, header.info, facts);
  if (options.thumbnail && sniffImageFormat(facts.thumbnail) == ImageFormat::Jpeg) {
    // The thumbnail is stored the way the picture is.
    ImageInfo thumbInfo = header.info;
    thumbInfo.orientation = options.autoOrient ? header.info.orientation : 1;
    HeaderProbe th = probeHeader(facts.thumbnail, true, ImageFormat::Jpeg);
    if (th.outcome == HeaderProbe::Outcome::Ok) {
      JpegDecodeOptions thumbOptions = options;
      thumbOptions.thumbnail = false;
      thumbOptions.rowSink = nullptr;  // a thumbnail that fails is replaced by the picture
      DecodedImage thumb = decodeJpegStream(facts.thumbnail, thumbInfo, th.adobeTransform, thumbOptions);
      if (thumb.status.ok()) {
        thumb.info = header.info;
        return thumb;
      }
    }
    // A damaged thumbnail: decode the picture itself.
  }
  return decodeJpegStream(bytes, header.info, header.adobeTransform, options);
}

bool setJfifDensity(std::span<std::uint8_t> jpeg, int dpi) {
  if (jpeg.size() < 18 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[2] != 0xFF || jpeg[3] != 0xE0)
    return false;
  const std::size_t length = std::size_t(jpeg[4]) << 8 | jpeg[5];
  if (length < 16 || length + 4 > jpeg.size() || std::memcmp(jpeg.data() + 6, "JFIF\0", 5) != 0) return false;
  const int d = std::clamp(dpi, 1, 65535);
  jpeg[13] = 1;  // dots per inch
  jpeg[14] = std::uint8_t(d >> 8);
  jpeg[15] = std::uint8_t(d);
  jpeg[16] = std::uint8_t(d >> 8);
  jpeg[17] = std::uint8_t(d);
  return true;
}

Status encodeJpeg(const raster::Bitmap32& bitmap, int quality, int dpi, std::vector<std::uint8_t>& out) {
  out.clear();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "JPEG: the picture is empty");
  TjHandle tj(tjInitCompress());
  if (!tj.get()) return Status::failure(ErrorKind::WriteFailed, "JPEG: cannot start the encoder");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int rc =
      tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(bitmap.bits()), bitmap.width(), 0,
                  bitmap.height(), TJPF_BGRA, &buffer, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
  if (rc != 0) {
    if (buffer) tjFree(buffer);
    return Status::failure(ErrorKind::WriteFailed, "JPEG: " + tj.error());
  }
  try {
    out.assign(buffer, buffer + size);
  } catch (const std::bad_alloc&) {
    tjFree(buffer);
    return Status::failure(ErrorKind::WriteFailed, "JPEG: out of memory");
  }
  tjFree(buffer);
  if (dpi > 0) setJfifDensity(out, dpi);
  return Status::success();
}

Status rotateJpegLossless(std::span<const std::uint8_t> bytes, int quarterTurns,
                          std::vector<std::uint8_t>& out) {
  out.clear();
  const int turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0) {
    out.assign(bytes.begin(), bytes.end());
    return Status::success();
  }
  // The transform holds the whole picture's coefficients, twice.
  DecodeBudget::Reservation reservation;
  if (Status s = reserveJpegTransform(bytes, reservation); !s.ok()) return s;
  TjHandle tj(tjInitTransform());
  if (!tj.get()) return Status::failure(ErrorKind::WriteFailed, "JPEG: cannot start the transformer");
  tjtransform transform{};
  transform.op = turns == 1 ? TJXOP_ROT90 : turns == 2 ? TJXOP_ROT180 : TJXOP_ROT270;
  transform.options = 0;  // copy every marker; no cropping, no trimming, keep colour
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int rc = tjTransform(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), 1, &buffer,
                             &size, &transform, 0);
  if (rc != 0 && (tj.fatal() || !buffer)) {
    if (buffer) tjFree(buffer);
    return Status::failure(ErrorKind::Corrupt, "JPEG: " + tj.error());
  }
  try {
    out.assign(buffer, buffer + size);
  } catch (const std::bad_alloc&) {
    tjFree(buffer);
    return Status::failure(ErrorKind::WriteFailed, "JPEG: out of memory");
  }
  tjFree(buffer);
  setJpegOrientation(out, 1);
  return Status::success();
}

}  // namespace zt::imaging
