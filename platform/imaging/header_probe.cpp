#include "platform/imaging/header_probe.h"

#include <cstring>
#include <string>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/byte_reader.h"
#include "platform/imaging/icon_codec.h"
#include "platform/imaging/tga_codec.h"

namespace zt::imaging {

namespace {

using Outcome = HeaderProbe::Outcome;

HeaderProbe failed(ErrorKind kind, std::string message) {
  HeaderProbe p;
  p.outcome = Outcome::Failed;
  p.status = Status::failure(kind, std::move(message));
  return p;
}

HeaderProbe needMore() {
  HeaderProbe p;
  p.outcome = Outcome::NeedMore;
  return p;
}

HeaderProbe sized(ImageFormat format, long long width, long long height, int samples, int bits, bool alpha) {
  if (width <= 0 || height <= 0)
    return failed(ErrorKind::Corrupt, std::string(imageFormatName(format)) + ": the picture has no size");
  if (!sizeAllowed(width, height))
    return failed(ErrorKind::TooLarge, std::string(imageFormatName(format)) + ": the picture is too large (" +
                                           std::to_string(width) + " x " + std::to_string(height) + ")");
  HeaderProbe p;
  p.outcome = Outcome::Ok;
  p.info.format = format;
  p.info.width = p.info.storedWidth = int(width);
  p.info.height = p.info.storedHeight = int(height);
  p.info.samplesPerPixel = samples;
  p.info.bitsPerSample = bits;
  p.info.hasAlpha = alpha;
  return p;
}

HeaderProbe truncated(ImageFormat format) {
  return failed(ErrorKind::Corrupt, std::string(imageFormatName(format)) + ": the file is truncated");
}

bool isStartOfFrame(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

HeaderProbe probeJpeg(std::span<const std::uint8_t> b) {
  bool haveFrame = false;
  int width = 0, height = 0, components = 0, precision = 0;
  std::optional<ByteRange> exif;
  bool adobe = false;
  const WalkResult walk = walkJpegSegments(b, [&](std::uint8_t marker, std::size_t offset, std::size_t size) {
    const std::uint8_t* p = b.data() + offset;
    if (marker == 0xE1 && !exif && size >= 6 && std::memcmp(p, "Exif\0\0", 6) == 0) {
      exif = ByteRange{offset + 6, size - 6};
    } else if (marker == 0xEE && size >= 12 && std::memcmp(p, "Adobe", 5) == 0) {
      adobe = true;
    } else if (isStartOfFrame(marker)) {
      if (size < 6) return false;
      precision = p[0];
      height = p[1] << 8 | p[2];
      width = p[3] << 8 | p[4];
      components = p[5];
      haveFrame = true;
      return false;
    }
    return true;
  });
  if (!haveFrame) {
    if (walk == WalkResult::Invalid) return failed(ErrorKind::Corrupt, "JPEG: the marker stream is damaged");
    if (walk == WalkResult::NeedMore) return truncated(ImageFormat::Jpeg);
    return failed(ErrorKind::Corrupt, "JPEG: no frame header before the scan");
  }
  if (height == 0)
    return failed(ErrorKind::Unsupported, "JPEG: a height given after the scan (DNL) is not supported");
  if (components != 1 && components != 3 && components != 4)
    return failed(ErrorKind::Unsupported, "JPEG: " + std::to_string(components) + " colour components");
  HeaderProbe p = sized(ImageFormat::Jpeg, width, height, components, precision, false);
  p.exif = exif;
  p.adobeTransform = adobe;
  p.info.hasExif = exif.has_value();
  return p;
}

HeaderProbe probePng(std::span<const std::uint8_t> b, bool complete) {
  detail::ByteReader r(b, true);
  std::uint32_t length = 0, width = 0, height = 0;
  if (!r.u32(8, length) || !r.has(12, 17)) return truncated(ImageFormat::Png);
  if (length != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return failed(ErrorKind::Corrupt, "PNG: the header chunk is missing");
  r.u32(16, width);
  r.u32(20, height);
  const int depth = b[24], colorType = b[25];
  int samples = 0;
  switch (colorType) {
    case 0:
      samples = 1;
      break;
    case 2:
      samples = 3;
      break;
    case 3:
      samples = 1;
      break;
    case 4:
      samples = 2;
      break;
    case 6:
      samples = 4;
      break;
    default:
      return failed(ErrorKind::Corrupt, "PNG: colour type " + std::to_string(colorType));
  }
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
    return failed(ErrorKind::Corrupt, "PNG: bit depth " + std::to_string(depth));
  bool alpha = colorType == 4 || colorType == 6;
  // A transparency chunk before the first data chunk adds alpha.
  std::size_t pos = 8 + 12 + 13;
  for (;;) {
    std::uint32_t n = 0;
    if (!r.u32(pos, n) || !r.has(pos + 4, 4)) {
      if (!complete) return needMore();
      break;  // the decoder will say what is wrong
    }
    if (n > 0x7FFFFFFFu) return failed(ErrorKind::Corrupt, "PNG: a chunk length is out of range");
    const std::uint8_t* type = b.data() + pos + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "tRNS", 4) == 0) alpha = true;
    pos += 12 + std::size_t(n);
  }
  return sized(ImageFormat::Png, width, height, samples, depth, alpha);
}

HeaderProbe probeGif(std::span<const std::uint8_t> b, bool complete) {
  detail::ByteReader r(b);
  std::uint16_t width = 0, height = 0;
  if (!r.u16(6, width) || !r.u16(8, height) || !r.has(10, 3)) return truncated(ImageFormat::Gif);
  std::size_t pos = 13;
  if (b[10] & 0x80) pos += 3u * (2u << (b[10] & 7));
  int frames = 0;
  bool pendingTransparent = false, firstTransparent = false;
  std::uint16_t frameW = 0, frameH = 0;
  // Skips a chain of data sub-blocks; false when the bytes end first.
  auto skipSubBlocks = [&](std::size_t& at) {
    for (;;) {
      if (at >= b.size()) return false;
      const std::size_t n = b[at];
      ++at;
      if (n == 0) return true;
      at += n;
    }
  };
  bool ranOut = false;
  for (bool done = false; !done;) {
    if (pos >= b.size()) {
      ranOut = true;
      break;
    }
    switch (b[pos]) {
      case 0x21: {
        if (pos + 2 > b.size()) {
          ranOut = true;
          done = true;
          break;
        }
        const std::uint8_t label = b[pos + 1];
        std::size_t at = pos + 2;
        if (label == 0xF9 && at + 2 <= b.size() && b[at] >= 4) pendingTransparent = (b[at + 1] & 1) != 0;
        if (!skipSubBlocks(at)) {
          ranOut = true;
          done = true;
          break;
        }
        pos = at;
        break;
      }
      case 0x2C: {
        if (!r.has(pos, 11)) {
          ranOut = true;
          done = true;
          break;
        }
        if (frames == 0) {
          r.u16(pos + 5, frameW);
          r.u16(pos + 7, frameH);
          firstTransparent = pendingTransparent;
        }
        ++frames;
        pendingTransparent = false;
        std::size_t at = pos + 10;
        if (b[pos + 9] & 0x80) at += 3u * (2u << (b[pos + 9] & 7));
        at += 1;  // the LZW minimum code size
        if (!skipSubBlocks(at)) {
          ranOut = true;
          done = true;
          break;
        }
        pos = at;
        break;
      }
      default:  // the trailer (0x3B) or bytes after the last block
        done = true;
        break;
    }
  }
  if (ranOut && !complete) return needMore();
  if (frames == 0)
    return ranOut ? truncated(ImageFormat::Gif) : failed(ErrorKind::Corrupt, "GIF: no picture");
  if (width == 0 || height == 0) {
    width = frameW;
    height = frameH;
  }
  HeaderProbe p = sized(ImageFormat::Gif, width, height, 1, 8, firstTransparent);
  p.info.transparentColor = firstTransparent;
  p.info.frameCount = frames;
  return p;
}

HeaderProbe probeTiff(std::span<const std::uint8_t> b) {
  detail::ByteReader r(b, b.size() >= 2 && b[0] == 'M');
  std::uint32_t ifd = 0;
  std::uint16_t count = 0;
  if (!r.u32(4, ifd) || !r.u16(ifd, count)) return truncated(ImageFormat::Tiff);
  std::uint32_t width = 0, height = 0, samples = 1, bits = 1, photometric = 0, extra = 0;
  bool haveExtra = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = std::size_t(ifd) + 2 + i * 12;
    std::uint16_t tag = 0, type = 0;
    std::uint32_t n = 0;
    if (!r.u16(e, tag) || !r.u16(e + 2, type) || !r.u32(e + 4, n)) return truncated(ImageFormat::Tiff);
    if (type != 3 && type != 4) continue;
    const std::size_t unit = type == 3 ? 2 : 4;
    std::size_t at = e + 8;
    if (std::uint64_t(n) * unit > 4) {
      std::uint32_t offset = 0;
      if (!r.u32(e + 8, offset)) return truncated(ImageFormat::Tiff);
      at = offset;
    }
    std::uint32_t value = 0;
    if (n == 0) continue;
    if (type == 3) {
      std::uint16_t v16 = 0;
      if (!r.u16(at, v16)) return truncated(ImageFormat::Tiff);
      value = v16;
    } else if (!r.u32(at, value)) {
      return truncated(ImageFormat::Tiff);
    }
    switch (tag) {
      case 256:
        width = value;
        break;
      case 257:
        height = value;
        break;
      case 258:
        bits = value;
        break;
      case 262:
        photometric = value;
        break;
      case 277:
        samples = value;
        break;
      case 338:
        haveExtra = true;
        extra = value;
        break;
      default:
        break;
    }
  }
  if (samples == 0 || samples > 64 || bits == 0 || bits > 64)
    return failed(ErrorKind::Corrupt, "TIFF: the sample layout is damaged");
  const bool alpha = haveExtra ? (extra == 1 || extra == 2) : (photometric == 2 && samples == 4);
  return sized(ImageFormat::Tiff, width, height, int(samples), int(bits), alpha);
}

HeaderProbe probeBmp(std::span<const std::uint8_t> b) {
  BmpHeader h;
  const Status s = parseBmpHeader(b, h, false);
  if (!s.ok()) return failed(s.kind, s.message);
  const int samples = h.bitsPerPixel == 32 ? 4 : h.bitsPerPixel >= 16 ? 3 : 1;
  const bool alpha = h.bitsPerPixel == 32 && (h.masks[3] != 0 || h.compression == 0);
  return sized(ImageFormat::Bmp, h.width, h.height, samples, h.bitsPerPixel >= 16 ? 8 : h.bitsPerPixel,
               alpha);
}

HeaderProbe probeCodestream(std::span<const std::uint8_t> b, std::size_t at, ImageFormat format) {
  detail::ByteReader r(b, true);
  std::uint16_t soc = 0, siz = 0, csiz = 0;
  std::uint32_t xsiz = 0, ysiz = 0, x0 = 0, y0 = 0;
  if (!r.u16(at, soc) || !r.u16(at + 2, siz) || !r.u32(at + 8, xsiz) || !r.u32(at + 12, ysiz) ||
      !r.u32(at + 16, x0) || !r.u32(at + 20, y0) || !r.u16(at + 40, csiz))
    return truncated(format);
  if (soc != 0xFF4F || siz != 0xFF51) return failed(ErrorKind::Corrupt, "JPEG 2000: no size marker");
  if (csiz == 0 || csiz > 16384 || !r.has(at + 42, std::size_t(csiz) * 3)) return truncated(format);
  if (xsiz <= x0 || ysiz <= y0) return failed(ErrorKind::Corrupt, "JPEG 2000: the picture has no size");
  const int bits = (b[at + 42] & 0x7F) + 1;
  return sized(format, xsiz - x0, ysiz - y0, csiz, bits, csiz == 2 || csiz == 4);
}

HeaderProbe probeJp2(std::span<const std::uint8_t> b) {
  detail::ByteReader r(b, true);
  // Walks the boxes of [begin, end); answers the payload range of the first
  // box of `type`.
  auto findBox = [&](std::size_t begin, std::size_t end, const char* type, std::size_t& payload,
                     std::size_t& payloadEnd, bool& short_) {
    std::size_t pos = begin;
    while (pos < end) {
      std::uint32_t length = 0;
      if (!r.u32(pos, length) || !r.has(pos + 4, 4)) {
        short_ = true;
        return false;
      }
      std::uint64_t size = length;
      std::size_t header = 8;
      if (length == 1) {
        if (!r.u64(pos + 8, size)) {
          short_ = true;
          return false;
        }
        header = 16;
      } else if (length == 0) {
        size = end - pos;
      }
      if (size < header || size > end - pos) {
        short_ = true;
        return false;
      }
      if (std::memcmp(b.data() + pos + 4, type, 4) == 0) {
        payload = pos + header;
        payloadEnd = pos + std::size_t(size);
        return true;
      }
      if (std::memcmp(b.data() + pos + 4, "jp2c", 4) == 0) return false;
      pos += std::size_t(size);
    }
    return false;
  };
  std::size_t hdr = 0, hdrEnd = 0, ih = 0, ihEnd = 0;
  bool short_ = false;
  if (!findBox(0, b.size(), "jp2h", hdr, hdrEnd, short_)) {
    if (short_) return truncated(ImageFormat::Jp2);
    return failed(ErrorKind::Corrupt, "JPEG 2000: the header box is missing");
  }
  if (!findBox(hdr, hdrEnd, "ihdr", ih, ihEnd, short_) || ihEnd - ih < 14)
    return failed(ErrorKind::Corrupt, "JPEG 2000: the image header box is missing");
  std::uint32_t height = 0, width = 0;
  std::uint16_t nc = 0;
  r.u32(ih, height);
  r.u32(ih + 4, width);
  r.u16(ih + 8, nc);
  const std::uint8_t bpc = b[ih + 10];
  const int bits = bpc == 0xFF ? 8 : (bpc & 0x7F) + 1;
  bool alpha = nc == 2 || nc == 4;
  std::size_t cd = 0, cdEnd = 0;
  if (findBox(hdr, hdrEnd, "cdef", cd, cdEnd, short_) && cdEnd - cd >= 2) {
    alpha = false;
    std::uint16_t n = 0;
    r.u16(cd, n);
    for (std::size_t i = 0; i < n && cd + 2 + i * 6 + 6 <= cdEnd; ++i) {
      std::uint16_t typ = 0;
      r.u16(cd + 2 + i * 6 + 2, typ);
      if (typ == 1 || typ == 2) alpha = true;
    }
  }
  return sized(ImageFormat::Jp2, width, height, nc, bits, alpha);
}

HeaderProbe fromHeaderInfo(const Status& s, const ImageInfo& info) {
  if (!s.ok()) return failed(s.kind, s.message);
  HeaderProbe p = sized(info.format, info.storedWidth, info.storedHeight, info.samplesPerPixel,
                        info.bitsPerSample, info.hasAlpha);
  return p;
}

}  // namespace

HeaderProbe probeHeader(std::span<const std::uint8_t> bytes, bool complete, ImageFormat format) {
  HeaderProbe p;
  switch (format) {
    case ImageFormat::Jpeg:
      p = probeJpeg(bytes);
      break;
    case ImageFormat::Png:
      p = probePng(bytes, complete);
      break;
    case ImageFormat::Gif:
      p = probeGif(bytes, complete);
      break;
    case ImageFormat::Tiff:
      p = probeTiff(bytes);
      break;
    case ImageFormat::Bmp:
      p = probeBmp(bytes);
      break;
    case ImageFormat::Jp2:
      p = probeJp2(bytes);
      break;
    case ImageFormat::J2k:
      p = probeCodestream(bytes, 0, ImageFormat::J2k);
      break;
    case ImageFormat::Ico: {
      ImageInfo info;
      const Status s = probeIcon(bytes, info);
      p = fromHeaderInfo(s, info);
      break;
    }
    case ImageFormat::Tga: {
      ImageInfo info;
      const Status s = probeTga(bytes, info);
      p = fromHeaderInfo(s, info);
      break;
    }
    case ImageFormat::CameraRaw:
      return failed(ErrorKind::Unsupported, "camera RAW headers are read by the RAW decoder");
    case ImageFormat::Unknown:
      return failed(ErrorKind::UnknownFormat, "unknown picture format");
  }
  // A header that fails on a prefix of the file may be whole further on.
  if (p.outcome == Outcome::Failed && !complete) return needMore();
  return p;
}

}  // namespace zt::imaging
