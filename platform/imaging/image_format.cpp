#include "platform/imaging/image_format.h"

#include <cstring>

#include "platform/imaging/format_extensions.h"

namespace zt::imaging {

namespace {

bool startsWith(std::span<const std::uint8_t> b, std::size_t at, std::string_view magic) {
  if (b.size() < at + magic.size()) return false;
  return std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

bool isBmp(std::span<const std::uint8_t> b) {
  if (!startsWith(b, 0, "BM") || b.size() < 18) return false;
  const std::uint32_t header = le32(b, 14);
  return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 ||
         header == 108 || header == 124;
}

bool isIco(std::span<const std::uint8_t> b) {
  // Reserved 0, type 1 (icon) or 2 (cursor), at least one entry; the first
  // entry's reserved byte is 0 and its data lies after the directory.
  if (b.size() < 22 || b[0] != 0 || b[1] != 0 || (b[2] != 1 && b[2] != 2) || b[3] != 0) return false;
  const unsigned count = unsigned(b[4]) | unsigned(b[5]) << 8;
  if (count == 0 || b[6 + 3] != 0) return false;
  return le32(b, 6 + 12) >= 6 + 16 * count && le32(b, 6 + 8) > 0;
}

}  // namespace

const char* imageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg:
      return "JPEG";
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Gif:
      return "GIF";
    case ImageFormat::Tiff:
      return "TIFF";
    case ImageFormat::Bmp:
      return "BMP";
    case ImageFormat::Jp2:
      return "JPEG 2000";
    case ImageFormat::J2k:
      return "JPEG 2000 codestream";
    case ImageFormat::CameraRaw:
      return "camera RAW";
    case ImageFormat::Tga:
      return "TGA";
    case ImageFormat::Ico:
      return "ICO";
    case ImageFormat::Unknown:
      break;
  }
  return "unknown";
}

bool sizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::string lowerExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(fileName.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return ext;
}

ImageFormat sniffImageFormat(std::span<const std::uint8_t> b, std::string_view fileName) {
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
  if (startsWith(b, 0, "\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
  if (startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")) return ImageFormat::Gif;
  // Canon's first RAW format is a heap file, not a TIFF.
  if ((startsWith(b, 0, "II") || startsWith(b, 0, "MM")) && startsWith(b, 6, "HEAPCCDR"))
    return ImageFormat::CameraRaw;
  if (startsWith(b, 0, std::string_view("II*\0", 4)) || startsWith(b, 0, std::string_view("MM\0*", 4))) {
    const std::string ext = lowerExtension(fileName);
    return ext == ".crw" ? ImageFormat::CameraRaw : ImageFormat::Tiff;
  }
  if (isBmp(b)) return ImageFormat::Bmp;
  if (startsWith(b, 0, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12))) return ImageFormat::Jp2;
  if (startsWith(b, 0, "\xFF\x4F\xFF\x51")) return ImageFormat::J2k;
  if (isIco(b)) return ImageFormat::Ico;
  const std::string ext = lowerExtension(fileName);
  if (ext == ".crw") return ImageFormat::CameraRaw;
  if (ext == ".tga") return ImageFormat::Tga;
  return ImageFormat::Unknown;
}

std::string unsupportedFormatName(std::span<const std::uint8_t> b, std::string_view fileName) {
  if (startsWith(b, 0, "8BPS")) return "Photoshop (PSD)";
  if (startsWith(b, 0, "\xD7\xCD\xC6\x9A") || startsWith(b, 0, std::string_view("\x01\0\x09\0", 4)) ||
      startsWith(b, 0, std::string_view("\x02\0\x09\0", 4)))
    return "Windows metafile (WMF)";
  if (startsWith(b, 0, std::string_view("\x01\0\0\0", 4)) && startsWith(b, 40, " EMF"))
    return "enhanced metafile (EMF)";
  if (startsWith(b, 128, "DICM")) return "DICOM";
  if (startsWith(b, 0, "\xB1\x68\xDE\x3A")) return "multi-page PCX (DCX)";
  if (b.size() >= 4 && b[0] == 0x0A && b[1] <= 5 && b[2] <= 1 &&
      (b[3] == 1 || b[3] == 2 || b[3] == 4 || b[3] == 8))
    return "PCX";
  if (startsWith(b, 0, std::string_view("II+\0", 4)) || startsWith(b, 0, std::string_view("MM\0+", 4)))
    return "BigTIFF";
  const std::string ext = lowerExtension(fileName);
  for (const UnreadableExtension& u : unreadableExtensions()) {
    if (ext == u.extension) return std::string(u.name);
  }
  return {};
}

}  // namespace zt::imaging
