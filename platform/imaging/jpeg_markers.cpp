#include "platform/imaging/jpeg_markers.h"

#include <cstring>

#include "platform/imaging/byte_reader.h"

namespace zt::imaging {

WalkResult walkJpegSegments(std::span<const std::uint8_t> b,
                            const std::function<bool(std::uint8_t, std::size_t, std::size_t)>& segment) {
  if (b.size() < 2) return WalkResult::NeedMore;
  if (b[0] != 0xFF || b[1] != 0xD8) return WalkResult::Invalid;
  std::size_t pos = 2;
  for (;;) {
    // Find 0xFF followed by a marker code (fill bytes 0xFF and stray data skipped).
    while (pos < b.size() && b[pos] != 0xFF) ++pos;
    while (pos < b.size() && b[pos] == 0xFF) ++pos;
    if (pos >= b.size()) return WalkResult::NeedMore;
    const std::uint8_t marker = b[pos++];
    if (marker == 0x00) continue;  // a stuffed 0xFF in stray data
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD8 || marker == 0xD9) return WalkResult::Invalid;  // no scan header before
    if (pos + 2 > b.size()) return WalkResult::NeedMore;
    const std::size_t length = std::size_t(b[pos]) << 8 | b[pos + 1];
    if (length < 2) return WalkResult::Invalid;
    if (length > b.size() - pos) return WalkResult::NeedMore;
    if (!segment(marker, pos + 2, length - 2)) return WalkResult::Done;
    if (marker == 0xDA) return WalkResult::Done;
    pos += length;
  }
}

std::optional<ByteRange> findJpegExif(std::span<const std::uint8_t> jpeg) {
  std::optional<ByteRange> found;
  walkJpegSegments(jpeg, [&](std::uint8_t marker, std::size_t offset, std::size_t size) {
    if (marker == 0xE1 && size >= 6 && std::memcmp(jpeg.data() + offset, "Exif\0\0", 6) == 0) {
      found = ByteRange{offset + 6, size - 6};
      return false;
    }
    return true;
  });
  return found;
}

std::optional<OrientationEntry> findTiffOrientation(std::span<const std::uint8_t> tiff) {
  detail::ByteReader r(tiff);
  if (tiff.size() < 8) return std::nullopt;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    r.setBigEndian(true);
  } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
    return std::nullopt;
  }
  std::uint16_t magic = 0;
  std::uint32_t ifd = 0;
  if (!r.u16(2, magic) || magic != 42 || !r.u32(4, ifd)) return std::nullopt;
  std::uint16_t count = 0;
  if (!r.u16(ifd, count)) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = std::size_t(ifd) + 2 + i * 12;
    std::uint16_t tag = 0, type = 0, value = 0;
    std::uint32_t n = 0;
    if (!r.u16(entry, tag) || !r.u16(entry + 2, type) || !r.u32(entry + 4, n) || !r.u16(entry + 8, value))
      return std::nullopt;
    if (tag == 0x0112) {
      if (type != 3 || n != 1) return std::nullopt;
      return OrientationEntry{entry + 8, r.bigEndian(), value};
    }
  }
  return std::nullopt;
}

bool setJpegOrientation(std::span<std::uint8_t> jpeg, std::uint16_t value) {
  const std::optional<ByteRange> exif = findJpegExif(jpeg);
  if (!exif) return false;
  const std::optional<OrientationEntry> entry = findTiffOrientation(jpeg.subspan(exif->offset, exif->size));
  if (!entry) return false;
  detail::put16(jpeg.data() + exif->offset + entry->valueOffset, value, entry->bigEndian);
  return true;
}

}  // namespace zt::imaging
