#include "platform/imaging/image_reader.h"

#include <vector>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/exif_reader.h"
#include "platform/imaging/file_io.h"
#include "platform/imaging/gif_decoder.h"
#include "platform/imaging/header_probe.h"
#include "platform/imaging/icon_codec.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/jp2_codec.h"
#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/png_codec.h"
#include "platform/imaging/raw_decoder.h"
#include "platform/imaging/tga_codec.h"
#include "platform/imaging/tiff_codec.h"

namespace zt::imaging {

namespace {

constexpr std::size_t kFirstRead = 64 * 1024;

Status unknownFormat(std::span<const std::uint8_t> head, std::string_view fileName) {
  if (head.empty()) return Status::failure(ErrorKind::UnknownFormat, "the file is empty");
  const std::string name = unsupportedFormatName(head, fileName);
  if (!name.empty())
    return Status::failure(ErrorKind::Unsupported, "pictures in " + name + " format cannot be read");
  return Status::failure(ErrorKind::UnknownFormat, "the file is not a picture in a known format");
}

ProbeResult finishProbe(const HeaderProbe& header, std::span<const std::uint8_t> bytes) {
  ProbeResult r;
  if (header.outcome != HeaderProbe::Outcome::Ok) {
    r.status = header.status;
    return r;
  }
  r.info = header.info;
  if (r.info.format == ImageFormat::Jpeg) {
    ExifFacts facts;
    addExifFacts(bytes, header.exif, false, r.info, facts);
  }
  return r;
}

}  // namespace

ProbeResult probeImage(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  const ImageFormat format = sniffImageFormat(bytes, fileName);
  if (format == ImageFormat::Unknown) return {unknownFormat(bytes, fileName), {}};
  if (format == ImageFormat::CameraRaw) return probeRaw(bytes);
  return finishProbe(probeHeader(bytes, true, format), bytes);
}

ProbeResult probeImage(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  bool complete = false;
  Status s = readFilePrefix(path, kFirstRead, bytes, complete);
  if (!s.ok()) return {s, {}};
  const ImageFormat format = sniffImageFormat(bytes, path);
  if (format == ImageFormat::Unknown) return {unknownFormat(bytes, path), {}};
  if (format == ImageFormat::CameraRaw) return probeRaw(path);
  std::size_t limit = kFirstRead;
  for (;;) {
    const HeaderProbe header = probeHeader(bytes, complete, format);
    if (header.outcome != HeaderProbe::Outcome::NeedMore || complete) return finishProbe(header, bytes);
    limit = limit >= kMaxFileBytes / 8 ? std::size_t(kMaxFileBytes) : limit * 8;
    s = readFilePrefix(path, limit, bytes, complete);
    if (!s.ok()) return {s, {}};
  }
}

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options,
                         std::string_view fileName) {
  const ImageFormat format =
      options.format != ImageFormat::Unknown ? options.format : sniffImageFormat(bytes, fileName);
  DecodedImage out;
  switch (format) {
    case ImageFormat::Jpeg: {
      JpegDecodeOptions o;
      o.wantedWidth = options.wantedWidth;
      o.wantedHeight = options.wantedHeight;
      o.autoOrient = options.autoOrient;
      o.thumbnail = options.thumbnail;
      o.rowSink = options.rowSink;
      out = decodeJpeg(bytes, o);
      break;
    }
    case ImageFormat::Png:
      out = decodePng(bytes);
      break;
    case ImageFormat::Gif:
      out = decodeGif(bytes);
      break;
    case ImageFormat::Tiff:
      out = decodeTiff(bytes);
      break;
    case ImageFormat::Bmp:
      out = decodeBmp(bytes);
      break;
    case ImageFormat::Jp2:
    case ImageFormat::J2k:
      out = decodeJpeg2000(bytes, format == ImageFormat::J2k, options.wantedWidth, options.wantedHeight);
      break;
    case ImageFormat::CameraRaw:
      out = decodeRaw(bytes, options.wantedWidth, options.wantedHeight, options.thumbnail);
      break;
    case ImageFormat::Tga:
      out = decodeTga(bytes);
      break;
    case ImageFormat::Ico:
      out = decodeIcon(bytes);
      break;
    case ImageFormat::Unknown:
      out.status = unknownFormat(bytes, fileName);
      break;
  }
  if (!out.status.ok()) {
    out.bitmap = {};
    out.hasAlpha = false;
  }
  return out;
}

DecodedImage decodeImage(const std::string& path, const DecodeOptions& options) {
  UninitialisedBytes bytes;  // the file's bytes go over it whole
  DecodedImage out;
  out.status = readWholeFile(path, bytes);
  if (!out.status.ok()) return out;
  return decodeImage(bytes, options, path);
}

}  // namespace zt::imaging
