#include "platform/imaging/icon_codec.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/byte_reader.h"
#include "platform/imaging/png_codec.h"

namespace zt::imaging {

namespace {

Status corrupt(const std::string& what) { return Status::failure(ErrorKind::Corrupt, "ICO: " + what); }

bool isPngData(std::span<const std::uint8_t> b) {
  return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
}

}  // namespace

Status chooseIconEntry(std::span<const std::uint8_t> bytes, IconEntry& best) {
  detail::ByteReader r(bytes);
  std::uint16_t reserved = 1, type = 0, count = 0;
  if (!r.u16(0, reserved) || !r.u16(2, type) || !r.u16(4, count)) return corrupt("the file is truncated");
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return corrupt("not an icon file");
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + i * 16;
    std::uint8_t w = 0, h = 0;
    std::uint16_t bits = 0;
    std::uint32_t size = 0, offset = 0;
    if (!r.u8(e, w) || !r.u8(e + 1, h) || !r.u16(e + 6, bits) || !r.u32(e + 8, size) ||
        !r.u32(e + 12, offset))
      return corrupt("the directory is truncated");
    if (size < 8 || !r.has(offset, size) || offset < 6 + std::size_t(count) * 16) continue;
    IconEntry entry;
    entry.offset = offset;
    entry.size = size;
    entry.width = w == 0 ? 256 : w;
    entry.height = h == 0 ? 256 : h;
    entry.bitCount = type == 1 ? bits : 0;
    entry.png = isPngData(bytes.subspan(offset, size));
    const long long area = static_cast<long long>(entry.width) * entry.height;
    const long long bestArea = static_cast<long long>(best.width) * best.height;
    if (!found || area > bestArea || (area == bestArea && entry.bitCount > best.bitCount)) {
      best = entry;
      found = true;
    }
  }
  if (!found) return corrupt("no picture lies within the file");
  return Status::success();
}

Status probeIcon(std::span<const std::uint8_t> bytes, ImageInfo& info) {
  IconEntry e;
  Status s = chooseIconEntry(bytes, e);
  if (!s.ok()) return s;
  detail::ByteReader r(bytes.subspan(e.offset, e.size), e.png);
  info = ImageInfo{};
  info.format = ImageFormat::Ico;
  info.hasAlpha = true;
  if (e.png) {
    std::uint32_t w = 0, h = 0;
    if (!r.u32(16, w) || !r.u32(20, h)) return corrupt("the PNG picture is truncated");
    info.storedWidth = int(w > std::uint32_t(kMaxSide) ? 0 : w);
    info.storedHeight = int(h > std::uint32_t(kMaxSide) ? 0 : h);
    info.samplesPerPixel = 4;
    info.bitsPerSample = 8;
  } else {
    std::uint32_t w = 0, h = 0;
    std::uint16_t bits = 0;
    if (!r.u32(4, w) || !r.u32(8, h) || !r.u16(14, bits)) return corrupt("the bitmap header is truncated");
    info.storedWidth = std::int32_t(w) > 0 && std::int32_t(w) <= kMaxSide ? int(w) : 0;
    info.storedHeight = std::int32_t(h) > 0 && std::int32_t(h) <= 2 * kMaxSide ? int(h) / 2 : 0;
    info.samplesPerPixel = bits == 32 ? 4 : bits >= 16 ? 3 : 1;
    info.bitsPerSample = bits >= 16 ? 8 : bits;
  }
  info.width = info.storedWidth;
  info.height = info.storedHeight;
  if (info.width <= 0 || info.height <= 0) return corrupt("the picture has no size");
  return Status::success();
}

DecodedImage decodeIcon(std::span<const std::uint8_t> bytes) {
  DecodedImage out;
  IconEntry e;
  out.status = chooseIconEntry(bytes, e);
  if (!out.status.ok()) return out;
  const std::span<const std::uint8_t> data = bytes.subspan(e.offset, e.size);
  if (e.png) {
    out = decodePng(data);
  } else {
    // The entry is a bitmap without its file header, twice as high as the
    // picture (colour rows, then the AND mask). Give it a file header and the
    // true height, and let the BMP reader take it.
    detail::ByteReader r(data);
    std::uint32_t headerSize = 0, height = 0;
    if (!r.u32(0, headerSize) || !r.u32(8, height) || headerSize < 12 || headerSize > data.size()) {
      out.status = corrupt("the bitmap header is damaged");
      return out;
    }
    if (headerSize < 40) {
      out.status = corrupt("the bitmap header is too old for an icon");
      return out;
    }
    std::vector<std::uint8_t> file;
    try {
      file.resize(14 + data.size());
    } catch (const std::bad_alloc&) {
      out.status = Status::failure(ErrorKind::TooLarge, "ICO: out of memory");
      return out;
    }
    file[0] = 'B';
    file[1] = 'M';  // size and pixel offset 0: the reader finds the pixels after the palette
    std::memcpy(file.data() + 14, data.data(), data.size());
    const std::uint32_t half = std::int32_t(height) > 0 ? height / 2 : 0;
    for (int i = 0; i < 4; ++i) file[14 + 8 + std::size_t(i)] = std::uint8_t(half >> (8 * i));
    BmpHeader h;
    out = decodeBmp(file, &h);
    if (out.status.ok() && !out.hasAlpha) {
      // Set bits of the AND mask are transparent pixels.
      const std::size_t maskRow = ((std::size_t(h.width) + 31) / 32) * 4;
      const std::size_t maskAt = h.pixelOffset + h.rowBytes * std::size_t(h.height);
      if (maskAt <= file.size() && maskRow * std::size_t(h.height) <= file.size() - maskAt) {
        for (int row = 0; row < h.height; ++row) {
          const std::uint8_t* m = file.data() + maskAt + maskRow * std::size_t(row);
          raster::Color32* dst = out.bitmap.scanLine(h.height - 1 - row);
          for (int x = 0; x < h.width; ++x) {
            if (m[x / 8] & (0x80 >> (x % 8))) {
              dst[x] = raster::clTransparent32;
              out.hasAlpha = true;
            }
          }
        }
      }
    }
  }
  if (out.status.ok()) {
    out.info.format = ImageFormat::Ico;
    out.info.hasAlpha = true;
  }
  return out;
}

}  // namespace zt::imaging
