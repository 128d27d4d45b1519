#include "platform/imaging/tga_codec.h"

#include <new>
#include <string>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decode_budget.h"

namespace zt::imaging {

namespace {

Status corrupt(const std::string& what) { return Status::failure(ErrorKind::Corrupt, "TGA: " + what); }

struct TgaHeader {
  int idLength = 0, mapType = 0, imageType = 0;
  int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
  int width = 0, height = 0, depth = 0, descriptor = 0;
  std::size_t mapOffset = 0, dataOffset = 0;
  bool rle() const { return imageType >= 9; }
  int kind() const { return imageType & 7; }  // 1 mapped, 2 true colour, 3 grey
};

Status parseHeader(std::span<const std::uint8_t> b, TgaHeader& h, bool checkData) {
  detail::ByteReader r(b);
  if (b.size() < 18) return corrupt("the file is truncated");
  std::uint16_t first = 0, length = 0, w = 0, hh = 0;
  h.idLength = b[0];
  h.mapType = b[1];
  h.imageType = b[2];
  r.u16(3, first);
  r.u16(5, length);
  h.mapEntryBits = b[7];
  r.u16(12, w);
  r.u16(14, hh);
  h.depth = b[16];
  h.descriptor = b[17];
  h.mapFirst = first;
  h.mapLength = length;
  h.width = w;
  h.height = hh;
  const int t = h.imageType;
  if (h.mapType > 1 || !(t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11))
    return corrupt("not a TGA picture");
  if ((h.descriptor & 0xC0) != 0) return corrupt("interleaved pictures are not supported");
  if (h.kind() == 1) {
    if (h.mapType != 1 || h.depth != 8 || h.mapLength == 0)
      return corrupt("the colour map does not fit the picture");
    if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
      return corrupt("colour map entries of " + std::to_string(h.mapEntryBits) + " bits");
  } else if (h.kind() == 2) {
    if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
      return corrupt(std::to_string(h.depth) + " bits per pixel");
  } else if (h.depth != 8 && h.depth != 16) {
    return corrupt(std::to_string(h.depth) + " bits per grey pixel");
  }
  if (h.width == 0 || h.height == 0) return corrupt("the picture has no size");
  if (!sizeAllowed(h.width, h.height))
    return Status::failure(ErrorKind::TooLarge, "TGA: the picture is too large (" + std::to_string(h.width) +
                                                    " x " + std::to_string(h.height) + ")");
  h.mapOffset = 18 + std::size_t(h.idLength);
  const std::size_t mapBytes =
      h.mapType ? std::size_t(h.mapLength) * std::size_t((h.mapEntryBits + 7) / 8) : 0;
  h.dataOffset = h.mapOffset + mapBytes;
  if (h.dataOffset > b.size()) return corrupt("the file is truncated");
  if (!checkData) return Status::success();
  // Before anything is allocated: the pixel data must be able to hold the
  // picture (a run-length packet of two or more bytes gives at most 128 pixels).
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  const std::size_t data = b.size() - h.dataOffset;
  const std::size_t pixelBytes = std::size_t((h.depth + 7) / 8);
  if (h.rle() ? data / (1 + pixelBytes) * 128 + 128 < pixels : data / pixelBytes < pixels)
    return corrupt("the file is truncated");
  return Status::success();
}

// A 15/16-bit pixel: five bits each of red, green, blue and an attribute bit.
raster::Color32 from16(std::uint32_t v, bool attributeAlpha) {
  const auto scale = [](std::uint32_t x) { return std::uint8_t((x * 255 + 15) / 31); };
  const std::uint8_t a = attributeAlpha ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
  return raster::color32(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31), a);
}

raster::Color32 readColour(const std::uint8_t* p, int bits, bool alpha) {
  switch (bits) {
    case 15:
    case 16:
      return from16(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8, alpha && bits == 16);
    case 24:
      return raster::color32(p[2], p[1], p[0]);
    case 32:
      return raster::color32(p[2], p[1], p[0], alpha ? p[3] : 0xFF);
    default:
      return raster::clBlack32;
  }
}

}  // namespace

Status probeTga(std::span<const std::uint8_t> bytes, ImageInfo& info) {
  TgaHeader h;
  const Status s = parseHeader(bytes, h, false);
  if (!s.ok()) return s;
  info = ImageInfo{};
  info.format = ImageFormat::Tga;
  info.width = info.storedWidth = h.width;
  info.height = info.storedHeight = h.height;
  const int attributeBits = h.descriptor & 0x0F;
  if (h.kind() == 1) {
    info.samplesPerPixel = 1;
    info.bitsPerSample = 8;
    info.hasAlpha = h.mapEntryBits == 32;
  } else if (h.kind() == 2) {
    info.samplesPerPixel = h.depth == 32 ? 4 : 3;
    info.bitsPerSample = h.depth >= 24 ? 8 : 5;
    info.hasAlpha = h.depth == 32 || (h.depth == 16 && attributeBits > 0);
  } else {
    info.samplesPerPixel = h.depth == 16 ? 2 : 1;
    info.bitsPerSample = 8;
    info.hasAlpha = h.depth == 16;
  }
  return Status::success();
}

DecodedImage decodeTga(std::span<const std::uint8_t> bytes) {
  DecodedImage out;
  TgaHeader h;
  out.status = parseHeader(bytes, h, true);
  if (!out.status.ok()) return out;
  out.status = probeTga(bytes, out.info);
  if (!out.status.ok()) return out;
  // The picture and a colour map of at most 65535 entries.
  DecodeBudget::Reservation reservation;
  out.status = DecodeBudget::shared().reserve(
      budgetSum(budgetBytes(std::uint64_t(h.width), std::uint64_t(h.height), 4), 65536 * sizeof(raster::Color32)),
      "TGA", reservation);
  if (!out.status.ok()) return out;
  const int attributeBits = h.descriptor & 0x0F;
  // Alpha from the file; 32-bit writers often leave it 0 everywhere, which
  // then means opaque.
  const bool alphaWanted = h.kind() == 2 ? (h.depth == 32 || (h.depth == 16 && attributeBits > 0))
                           : h.kind() == 1
                               ? h.mapEntryBits == 32 || (h.mapEntryBits == 16 && attributeBits > 0)
                               : h.depth == 16;
  std::vector<raster::Color32> palette;
  const int pixelBytes = (h.depth + 7) / 8;
  try {
    if (h.kind() == 1) {
      const int entryBytes = (h.mapEntryBits + 7) / 8;
      palette.resize(std::size_t(h.mapLength));
      for (int i = 0; i < h.mapLength; ++i)
        palette[std::size_t(i)] = readColour(
            bytes.data() + h.mapOffset + std::size_t(i) * std::size_t(entryBytes), h.mapEntryBits, true);
    }
    out.bitmap.setSize(h.width, h.height);
  } catch (const std::bad_alloc&) {
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "TGA: out of memory");
    return out;
  }
  auto decodePixel = [&](const std::uint8_t* p) -> raster::Color32 {
    if (h.kind() == 1) {
      const int index = int(p[0]) - h.mapFirst;
      return index >= 0 && index < h.mapLength ? palette[std::size_t(index)] : raster::clBlack32;
    }
    if (h.kind() == 3) return raster::color32(p[0], p[0], p[0], h.depth == 16 ? p[1] : 0xFF);
    return readColour(p, h.depth, true);
  };
  const std::size_t total = std::size_t(h.width) * std::size_t(h.height);
  const bool topDown = (h.descriptor & 0x20) != 0, rightToLeft = (h.descriptor & 0x10) != 0;
  auto put = [&](std::size_t i, raster::Color32 c) {
    const int x = int(i % std::size_t(h.width)), y = int(i / std::size_t(h.width));
    out.bitmap.pixel(rightToLeft ? h.width - 1 - x : x, topDown ? y : h.height - 1 - y) = c;
  };
  std::size_t pos = h.dataOffset;
  const std::size_t end = bytes.size();
  std::size_t i = 0;
  while (i < total) {
    if (!h.rle()) {
      if (pos + std::size_t(pixelBytes) > end) break;
      put(i++, decodePixel(bytes.data() + pos));
      pos += std::size_t(pixelBytes);
      continue;
    }
    if (pos >= end) break;
    const std::uint8_t packet = bytes[pos++];
    const std::size_t count = std::size_t(packet & 0x7F) + 1;
    if (packet & 0x80) {
      if (pos + std::size_t(pixelBytes) > end) break;
      const raster::Color32 c = decodePixel(bytes.data() + pos);
      pos += std::size_t(pixelBytes);
      for (std::size_t k = 0; k < count && i < total; ++k) put(i++, c);
    } else {
      for (std::size_t k = 0; k < count && i < total; ++k) {
        if (pos + std::size_t(pixelBytes) > end) break;
        put(i++, decodePixel(bytes.data() + pos));
        pos += std::size_t(pixelBytes);
      }
    }
  }
  if (i < total) {
    out.bitmap = {};
    out.status = corrupt("the file is truncated");
    return out;
  }
  bool anyAlpha = false;
  raster::Color32* px = out.bitmap.bits();
  if (alphaWanted) {
    for (std::size_t k = 0; k < total && !anyAlpha; ++k) anyAlpha = raster::alphaOf(px[k]) != 0;
  }
  if (!anyAlpha) {
    for (std::size_t k = 0; k < total; ++k) px[k] |= 0xFF000000u;
  }
  out.hasAlpha = anyAlpha && alphaWanted;
  return out;
}

}  // namespace zt::imaging
