#include "platform/imaging/bmp_codec.h"

#include <bit>
#include <cmath>
#include <string>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decode_budget.h"

namespace zt::imaging {

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

Status corrupt(const std::string& what) { return Status::failure(ErrorKind::Corrupt, "BMP: " + what); }

// One colour channel described by a mask: where its bits are and how many.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::countr_one(m >> shift);
  }
  std::uint8_t extract(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return std::uint8_t(v >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;
    return std::uint8_t((v * 255 + max / 2) / max);
  }
};

bool masksValid(const std::uint32_t* masks, int bitsPerPixel) {
  const std::uint64_t limit = bitsPerPixel == 32 ? 0xFFFFFFFFull : (1ull << bitsPerPixel) - 1;
  std::uint32_t seen = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t m = masks[i];
    if (m == 0) continue;
    if (m > limit || (seen & m) != 0) return false;
    // The bits of a mask must be contiguous.
    const std::uint32_t shifted = m >> std::countr_zero(m);
    if ((shifted & (shifted + 1)) != 0) return false;
    seen |= m;
  }
  return true;
}

}  // namespace

Status parseBmpHeader(std::span<const std::uint8_t> bytes, BmpHeader& h, bool requirePixels) {
  detail::ByteReader r(bytes);
  std::uint32_t offBits = 0, headerSize = 0;
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return corrupt("not a bitmap file");
  if (!r.u32(10, offBits) || !r.u32(14, headerSize)) return corrupt("the file is truncated");
  if (headerSize < 12 || headerSize > 1024)
    return corrupt("unknown header size " + std::to_string(headerSize));
  if (!r.has(14, headerSize)) return corrupt("the file is truncated");
  const std::size_t ih = 14;
  std::int64_t width = 0, height = 0;
  std::uint16_t planes = 0, bpp = 0;
  std::uint32_t compression = kBiRgb, clrUsed = 0;
  std::int32_t ppmX = 0;
  if (headerSize == 12) {
    std::uint16_t w = 0, hh = 0;
    r.u16(ih + 4, w);
    r.u16(ih + 6, hh);
    r.u16(ih + 8, planes);
    r.u16(ih + 10, bpp);
    width = w;
    height = hh;
    h.paletteEntrySize = 3;
  } else {
    if (headerSize < 16) return corrupt("unknown header size " + std::to_string(headerSize));
    std::uint32_t w = 0, hh = 0;
    r.u32(ih + 4, w);
    r.u32(ih + 8, hh);
    r.u16(ih + 12, planes);
    r.u16(ih + 14, bpp);
    width = std::int32_t(w);
    height = std::int32_t(hh);
    if (headerSize >= 20) r.u32(ih + 16, compression);
    std::uint32_t ppm = 0;
    if (headerSize >= 28) r.u32(ih + 24, ppm);
    ppmX = std::int32_t(ppm);
    if (headerSize >= 36) r.u32(ih + 32, clrUsed);
    h.paletteEntrySize = 4;
  }
  if (height < 0) {
    h.topDown = true;
    height = -height;
  } else {
    h.topDown = false;
  }
  if (width <= 0 || height <= 0) return corrupt("the picture has no size");
  if (!sizeAllowed(width, height))
    return Status::failure(ErrorKind::TooLarge, "BMP: the picture is too large (" + std::to_string(width) +
                                                    " x " + std::to_string(height) + ")");
  if (planes != 1) return corrupt("the plane count is " + std::to_string(planes));
  h.width = int(width);
  h.height = int(height);
  h.bitsPerPixel = bpp;
  h.compression = compression;
  h.dpiX = ppmX > 0 ? int(std::nearbyint(ppmX * 0.0254)) : 0;

  if (compression == kBiRle8 || compression == kBiRle4)
    return Status::failure(ErrorKind::Unsupported, "BMP: run-length compressed bitmaps are not supported");
  if (compression != kBiRgb && compression != kBiBitfields && compression != kBiAlphaBitfields)
    return Status::failure(ErrorKind::Unsupported,
                           "BMP: compression " + std::to_string(compression) + " is not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return corrupt(std::to_string(bpp) + " bits per pixel");
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (bitfields && bpp != 16 && bpp != 32)
    return corrupt("colour masks with " + std::to_string(bpp) + " bits");

  std::size_t afterHeader = ih + headerSize;
  h.masks[0] = h.masks[1] = h.masks[2] = h.masks[3] = 0;
  if (bitfields) {
    const int count = compression == kBiAlphaBitfields ? 4 : 3;
    std::size_t at = ih + 40;
    if (headerSize == 40) {
      afterHeader += std::size_t(count) * 4;  // the masks follow a 40-byte header
    } else if (headerSize < 40 + std::size_t(count) * 4) {
      return corrupt("the colour masks are missing");
    }
    for (int i = 0; i < count; ++i) {
      if (!r.u32(at + std::size_t(i) * 4, h.masks[i])) return corrupt("the file is truncated");
    }
    if (headerSize >= 56 && count == 3) r.u32(ih + 52, h.masks[3]);
    if (!masksValid(h.masks, bpp)) return corrupt("the colour masks overlap or exceed the pixel");
  } else if (bpp == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (bpp == 32) {
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
    h.masks[3] = 0;  // the fourth byte is looked at separately
  }

  h.paletteOffset = afterHeader;
  h.paletteCount = 0;
  if (bpp <= 8) {
    const std::uint32_t full = 1u << bpp;
    h.paletteCount = int(clrUsed != 0 && clrUsed < full ? clrUsed : full);
    // A palette cut short by the pixel offset or the end of the file keeps
    // the entries that are there; missing indices read as black.
    std::size_t end = offBits >= afterHeader && offBits != 0 ? offBits : bytes.size();
    if (end > bytes.size()) end = bytes.size();
    const std::size_t room = end > afterHeader ? (end - afterHeader) / std::size_t(h.paletteEntrySize) : 0;
    if (std::size_t(h.paletteCount) > room) h.paletteCount = int(room);
  }
  const std::size_t paletteEnd =
      h.paletteOffset + std::size_t(h.paletteCount) * std::size_t(h.paletteEntrySize);
  h.pixelOffset = offBits != 0 ? offBits : paletteEnd;
  if (h.pixelOffset < afterHeader) return corrupt("the pixel data overlaps the header");

  h.rowBytes = ((std::size_t(h.width) * bpp + 31) / 32) * 4;
  if (requirePixels) {
    const std::size_t lastRow = (std::size_t(h.width) * bpp + 7) / 8;
    const std::size_t needed = h.rowBytes * std::size_t(h.height - 1) + lastRow;
    if (!r.has(h.pixelOffset, needed)) return corrupt("the file is truncated");
  }
  return Status::success();
}

DecodedImage decodeBmp(std::span<const std::uint8_t> bytes, BmpHeader* parsed) {
  DecodedImage out;
  BmpHeader h;
  out.status = parseBmpHeader(bytes, h, true);
  if (!out.status.ok()) return out;
  if (parsed) *parsed = h;
  DecodeBudget::Reservation reservation;
  out.status = DecodeBudget::shared().reserve(
      budgetSum(budgetBytes(std::uint64_t(h.width), std::uint64_t(h.height), 4), 1024 * sizeof(raster::Color32)),
      "BMP", reservation);
  if (!out.status.ok()) return out;
  out.info.format = ImageFormat::Bmp;
  out.info.width = out.info.storedWidth = h.width;
  out.info.height = out.info.storedHeight = h.height;

  std::vector<raster::Color32> palette(std::size_t(1) << (h.bitsPerPixel <= 8 ? h.bitsPerPixel : 0),
                                       raster::clBlack32);
  for (int i = 0; i < h.paletteCount; ++i) {
    const std::uint8_t* p = bytes.data() + h.paletteOffset + std::size_t(i) * std::size_t(h.paletteEntrySize);
    palette[std::size_t(i)] = raster::color32(p[2], p[1], p[0]);
  }
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const bool fourthByteAlpha = h.bitsPerPixel == 32 && h.compression == kBiRgb;

  out.bitmap.setSize(h.width, h.height);
  bool anyAlpha = false;
  for (int row = 0; row < h.height; ++row) {
    const std::uint8_t* src = bytes.data() + h.pixelOffset + h.rowBytes * std::size_t(row);
    raster::Color32* dst = out.bitmap.scanLine(h.topDown ? row : h.height - 1 - row);
    switch (h.bitsPerPixel) {
      case 1:
      case 4:
      case 8: {
        const int bpp = h.bitsPerPixel;
        const int perByte = 8 / bpp;
        const unsigned mask = (1u << bpp) - 1;
        for (int x = 0; x < h.width; ++x) {
          const std::uint8_t byte = src[x / perByte];
          const int shift = 8 - bpp * (x % perByte + 1);
          dst[x] = palette[(byte >> shift) & mask];
        }
        break;
      }
      case 16:
        for (int x = 0; x < h.width; ++x) {
          const std::uint32_t p = std::uint32_t(src[2 * x]) | std::uint32_t(src[2 * x + 1]) << 8;
          const std::uint8_t a = alpha.bits ? alpha.extract(p) : 0xFF;
          dst[x] = raster::color32(red.extract(p), green.extract(p), blue.extract(p), a);
        }
        break;
      case 24:
        for (int x = 0; x < h.width; ++x) {
          const std::uint8_t* p = src + 3 * x;
          dst[x] = raster::color32(p[2], p[1], p[0]);
        }
        break;
      case 32:
        for (int x = 0; x < h.width; ++x) {
          const std::uint8_t* q = src + 4 * x;
          const std::uint32_t p = std::uint32_t(q[0]) | std::uint32_t(q[1]) << 8 | std::uint32_t(q[2]) << 16 |
                                  std::uint32_t(q[3]) << 24;
          std::uint8_t a = 0xFF;
          if (fourthByteAlpha) {
            a = q[3];
            anyAlpha = anyAlpha || a != 0;
          } else if (alpha.bits) {
            a = alpha.extract(p);
          }
          dst[x] = raster::color32(red.extract(p), green.extract(p), blue.extract(p), a);
        }
        break;
      default:
        break;
    }
  }
  if (fourthByteAlpha && !anyAlpha) {
    // An all-zero fourth byte is padding, not a transparent picture.
    raster::Color32* p = out.bitmap.bits();
    const std::size_t n = std::size_t(h.width) * std::size_t(h.height);
    for (std::size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
  }
  out.hasAlpha = fourthByteAlpha ? anyAlpha : alpha.bits != 0;
  out.info.hasAlpha = out.hasAlpha || fourthByteAlpha;
  out.info.samplesPerPixel = h.bitsPerPixel == 32 ? 4 : h.bitsPerPixel >= 16 ? 3 : 1;
  out.info.bitsPerSample = h.bitsPerPixel >= 16 ? 8 : h.bitsPerPixel;
  return out;
}

namespace {

void put16le(std::vector<std::uint8_t>& v, std::uint16_t x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}
void put32le(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}

}  // namespace

Status encodeBmp(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out, int bitsPerPixel) {
  out.clear();
  const int w = bitmap.width(), h = bitmap.height();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "BMP: the picture is empty");
  if (bitsPerPixel != 0 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return Status::failure(ErrorKind::WriteFailed, "BMP: unsupported depth");
  int bpp = bitsPerPixel;
  if (bpp == 0) {
    bool opaque = true;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    for (std::size_t i = 0; i < n && opaque; ++i) opaque = raster::alphaOf(bitmap.bits()[i]) == 0xFF;
    bpp = opaque ? 24 : 32;
  }
  const bool withAlpha = bpp == 32;
  const std::uint32_t paletteEntries = bpp == 8 ? 256 : 0;
  const std::uint32_t headerSize = withAlpha ? 108 : 40;
  const std::size_t rowBytes = ((std::size_t(w) * std::size_t(bpp) + 31) / 32) * 4;
  const std::size_t imageBytes = rowBytes * std::size_t(h);
  const std::size_t offBits = 14 + headerSize + paletteEntries * 4;
  if (offBits + imageBytes > 0xFFFFFFFFu)
    return Status::failure(ErrorKind::TooLarge, "BMP: the picture is too large for a bitmap file");
  const std::uint32_t ppm = dpi > 0 ? std::uint32_t(std::nearbyint(dpi / 0.0254)) : 0;

  out.reserve(offBits + imageBytes);
  out.push_back('B');
  out.push_back('M');
  put32le(out, std::uint32_t(offBits + imageBytes));
  put32le(out, 0);
  put32le(out, std::uint32_t(offBits));
  put32le(out, headerSize);
  put32le(out, std::uint32_t(w));
  put32le(out, std::uint32_t(h));  // bottom-up
  put16le(out, 1);
  put16le(out, std::uint16_t(bpp));
  put32le(out, withAlpha ? kBiBitfields : kBiRgb);
  put32le(out, std::uint32_t(imageBytes));
  put32le(out, ppm);
  put32le(out, ppm);
  put32le(out, paletteEntries);
  put32le(out, 0);
  if (withAlpha) {
    put32le(out, 0x00FF0000);
    put32le(out, 0x0000FF00);
    put32le(out, 0x000000FF);
    put32le(out, 0xFF000000);
    put32le(out, 0x73524742);                      // colour space "sRGB"
    for (int i = 0; i < 12; ++i) put32le(out, 0);  // end points and gammas, unused for sRGB
  }
  for (std::uint32_t i = 0; i < paletteEntries; ++i) put32le(out, i * 0x010101u);
  for (int y = h - 1; y >= 0; --y) {
    const raster::Color32* src = bitmap.scanLine(y);
    const std::size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      const raster::Color32 c = src[x];
      out.push_back(raster::blueOf(c));
      if (bpp == 8) continue;
      out.push_back(raster::greenOf(c));
      out.push_back(raster::redOf(c));
      if (withAlpha) out.push_back(raster::alphaOf(c));
    }
    out.resize(start + rowBytes, 0);
  }
  return Status::success();
}

}  // namespace zt::imaging
