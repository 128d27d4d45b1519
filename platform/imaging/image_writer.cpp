#include "platform/imaging/image_writer.h"

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/file_io.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/jp2_codec.h"
#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_codec.h"
#include "platform/imaging/tiff_codec.h"

namespace zt::imaging {

namespace {

enum class Writer { None, Jpeg, Png, Bmp, Tiff, Jp2, J2k };

Writer writerFor(std::string_view extension) {
  std::string ext = lowerExtension(extension);
  if (ext.empty()) {
    std::string dotted(1, '.');
    dotted.append(extension);
    ext = lowerExtension(dotted);
  }
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif" || ext == ".mask")
    return Writer::Jpeg;
  if (ext == ".png") return Writer::Png;
  if (ext == ".bmp") return Writer::Bmp;
  if (ext == ".tif" || ext == ".tiff") return Writer::Tiff;
  if (ext == ".jp2") return Writer::Jp2;
  if (ext == ".j2k" || ext == ".j2c") return Writer::J2k;
  return Writer::None;
}

}  // namespace

bool canWriteExtension(std::string_view extension) { return writerFor(extension) != Writer::None; }

Status encodeImage(const raster::Bitmap32& bitmap, std::string_view extension, const SaveOptions& options,
                   std::vector<std::uint8_t>& out) {
  switch (writerFor(extension)) {
    case Writer::Jpeg:
      if (options.jpegSmoothing > 0 || options.jpegOptimalHuffman)
        return encodeJpegTuned(bitmap, {options.jpegQuality, options.jpegSmoothing, options.jpegOptimalHuffman,
                                        options.dpi},
                               out);
      return encodeJpeg(bitmap, options.jpegQuality, options.dpi, out);
    case Writer::Png:
      return encodePng(bitmap, options.dpi, out, options.pngAlpha);
    case Writer::Bmp:
      return encodeBmp(bitmap, options.dpi, out);
    case Writer::Tiff:
      return encodeTiff(bitmap, options.dpi, out);
    case Writer::Jp2:
      return encodeJpeg2000(bitmap, false, out);
    case Writer::J2k:
      return encodeJpeg2000(bitmap, true, out);
    case Writer::None:
      break;
  }
  out.clear();
  return Status::failure(ErrorKind::Unsupported,
                         "pictures cannot be written as \"" + std::string(extension) + "\" files");
}

Status saveImage(const raster::Bitmap32& bitmap, const std::string& path, const SaveOptions& options) {
  std::vector<std::uint8_t> bytes;
  const std::string ext = lowerExtension(path);
  Status s =
      encodeImage(bitmap, ext.empty() ? std::string_view(path) : std::string_view(ext), options, bytes);
  if (!s.ok()) return s;
  return replaceFile(path, bytes);
}

}  // namespace zt::imaging
