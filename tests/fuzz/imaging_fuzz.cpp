// Our own picture-reading code on arbitrary bytes: format sniffing, the
// header probes (whole and cut short), the JPEG segment walk, the Exif
// orientation finder and patcher, and the BMP, TGA and icon readers. The
// Debian decoders are never called from here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/header_probe.h"
#include "platform/imaging/icon_codec.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/jpeg_markers.h"
#include "platform/imaging/orientation.h"
#include "platform/imaging/tga_codec.h"

using namespace zt::imaging;

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void probeAll(std::span<const std::uint8_t> bytes) {
  static constexpr ImageFormat kFormats[] = {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Gif,
                                             ImageFormat::Tiff, ImageFormat::Bmp, ImageFormat::Jp2,
                                             ImageFormat::J2k,  ImageFormat::Ico, ImageFormat::Tga};
  for (ImageFormat f : kFormats) {
    const HeaderProbe whole = probeHeader(bytes, true, f);
    check(whole.outcome != HeaderProbe::Outcome::NeedMore);
    if (whole.outcome == HeaderProbe::Outcome::Ok) {
      check(sizeAllowed(whole.info.width, whole.info.height));
      if (whole.exif) check(whole.exif->offset + whole.exif->size <= bytes.size());
    } else {
      check(!whole.status.message.empty());
    }
    // A prefix either already answers or asks for more; given the rest it
    // must agree with the whole.
    const HeaderProbe head = probeHeader(bytes.first(bytes.size() / 2), false, f);
    // (An icon's prefix may hold fewer of its pictures, so another one wins.)
    if (head.outcome == HeaderProbe::Outcome::Ok && f != ImageFormat::Ico) {
      check(whole.outcome == HeaderProbe::Outcome::Ok);
      check(head.info.width == whole.info.width && head.info.height == whole.info.height);
    }
  }
}

void exif(std::span<const std::uint8_t> bytes) {
  walkJpegSegments(bytes, [&](std::uint8_t, std::size_t offset, std::size_t size) {
    check(offset + size <= bytes.size());
    return true;
  });
  findTiffOrientation(bytes);
  if (const auto range = findJpegExif(bytes)) {
    check(range->offset + range->size <= bytes.size());
    const auto entry = findTiffOrientation(bytes.subspan(range->offset, range->size));
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    const bool patched = setJpegOrientation(copy, 1);
    check(patched == entry.has_value());
    if (patched) {
      const auto again =
          findTiffOrientation(std::span<const std::uint8_t>(copy).subspan(range->offset, range->size));
      check(again && again->value == 1);
    }
  }
}

void decoders(std::span<const std::uint8_t> bytes, std::uint8_t selector) {
  const DecodedImage bmp = decodeBmp(bytes);
  if (bmp.status.ok()) {
    check(!bmp.bitmap.empty());
    // What was read writes and reads back the same.
    std::vector<std::uint8_t> again;
    if (std::size_t(bmp.bitmap.width()) * std::size_t(bmp.bitmap.height()) <= (1u << 16) &&
        encodeBmp(bmp.bitmap, 0, again).ok()) {
      const DecodedImage back = decodeBmp(again);
      check(back.status.ok() && back.bitmap.width() == bmp.bitmap.width() &&
            back.bitmap.height() == bmp.bitmap.height());
      const bool opaque = !bmp.hasAlpha;
      for (int y = 0; y < bmp.bitmap.height(); ++y)
        for (int x = 0; x < bmp.bitmap.width(); ++x) {
          const zt::raster::Color32 a = bmp.bitmap.pixel(x, y), b = back.bitmap.pixel(x, y);
          check(a == b || (opaque && (a | 0xFF000000u) == b));
        }
      const zt::raster::Bitmap32 turned = applyOrientation(bmp.bitmap, selector % 9);
      check(std::size_t(turned.width()) * std::size_t(turned.height()) ==
            std::size_t(bmp.bitmap.width()) * std::size_t(bmp.bitmap.height()));
    }
  } else {
    check(bmp.bitmap.empty() && !bmp.status.message.empty());
  }
  const DecodedImage tga = decodeTga(bytes);
  check(tga.status.ok() != tga.bitmap.empty());
  IconEntry entry;
  if (chooseIconEntry(bytes, entry).ok()) {
    check(entry.offset + entry.size <= bytes.size());
    if (!entry.png) {
      const DecodedImage ico = decodeIcon(bytes);
      check(ico.status.ok() != ico.bitmap.empty());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  sniffImageFormat(bytes, "x.crw");
  sniffImageFormat(bytes, "x.tga");
  unsupportedFormatName(bytes, "x.psd");
  probeAll(bytes);
  exif(bytes);
  decoders(bytes, size ? data[size - 1] : 0);
  return 0;
}
