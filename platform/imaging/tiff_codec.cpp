#include "platform/imaging/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/imaging/decode_budget.h"
#include "platform/shell/loaded_libraries.h"

namespace zt::imaging {

namespace {

// The library's functions, found in it when it is opened with the first
// picture that needs it (loadTiff).
#define ZT_TIFF_FUNCTIONS(X, ns) \
  X(ns, TIFFClientOpenExt) X(ns, TIFFClose) X(ns, TIFFDefaultStripSize) X(ns, TIFFFlush) X(ns, TIFFGetField) \
  X(ns, TIFFGetFieldDefaulted) X(ns, TIFFGetStrileByteCountWithErr) X(ns, TIFFGetStrileOffsetWithErr) \
  X(ns, TIFFIsCODECConfigured) X(ns, TIFFIsTiled) X(ns, TIFFNumberOfStrips) X(ns, TIFFNumberOfTiles) \
  X(ns, TIFFOpenOptionsAlloc) X(ns, TIFFOpenOptionsFree) X(ns, TIFFOpenOptionsSetErrorHandlerExtR) \
  X(ns, TIFFOpenOptionsSetMaxSingleMemAlloc) X(ns, TIFFOpenOptionsSetWarningHandlerExtR) \
  X(ns, TIFFRGBAImageBegin) X(ns, TIFFRGBAImageEnd) X(ns, TIFFRGBAImageGet) X(ns, TIFFRGBAImageOK) \
  X(ns, TIFFScanlineSize64) X(ns, TIFFSetField) X(ns, TIFFStripSize64) X(ns, TIFFTileSize64) \
  X(ns, TIFFWriteScanline)
ZT_OPENED_LIBRARIES(libtiff, ZT_TIFF_FUNCTIONS, loadTiff, "libtiff", "libtiff.so.6")

// A TIFF file in memory, read or written through libtiff's client procs.
struct TiffIo {
  std::span<const std::uint8_t> input;
  std::vector<std::uint8_t>* output = nullptr;
  std::uint64_t pos = 0;
  std::string error;

  std::uint64_t size() const { return output ? output->size() : input.size(); }
};

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
  auto* io = static_cast<TiffIo*>(h);
  if (n <= 0 || io->pos >= io->size()) return 0;
  const std::uint64_t k = std::min<std::uint64_t>(std::uint64_t(n), io->size() - io->pos);
  const std::uint8_t* src = io->output ? io->output->data() : io->input.data();
  std::memcpy(buf, src + io->pos, std::size_t(k));
  io->pos += k;
  return tmsize_t(k);
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t n) {
  auto* io = static_cast<TiffIo*>(h);
  if (!io->output || n < 0) return -1;
  try {
    const std::uint64_t end = io->pos + std::uint64_t(n);
    if (end > io->output->size()) io->output->resize(std::size_t(end));
    std::memcpy(io->output->data() + io->pos, buf, std::size_t(n));
    io->pos = end;
  } catch (...) {
    return -1;
  }
  return n;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
  auto* io = static_cast<TiffIo*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = io->pos;
  if (whence == SEEK_END) base = io->size();
  const std::uint64_t target = base + offset;
  if (target > (std::uint64_t(1) << 40)) return toff_t(-1);
  io->pos = target;
  return io->pos;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<TiffIo*>(h)->size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* io = static_cast<TiffIo*>(user);
  if (io->error.empty()) {
    char text[300];
    std::vsnprintf(text, sizeof text, fmt, ap);
    io->error = text;
    (void)module;
  }
  return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* openTiff(TiffIo& io, const char* mode) {
  TIFFOpenOptions* options = libtiff::TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  libtiff::TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &io);
  libtiff::TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &io);
  libtiff::TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 30);
  TIFF* tif = libtiff::TIFFClientOpenExt("picture", mode, &io, readProc, writeProc, seekProc, closeProc, sizeProc,
                                mapProc, unmapProc, options);
  libtiff::TIFFOpenOptionsFree(options);
  return tif;
}

// How many times a codec can expand its data at most (0: no bound we rely
// on). A PackBits run of two bytes gives 128; a 258-byte deflate match costs
// at least two bits; LZW's strings grow by one byte a code up to its 4096
// codes.
std::uint64_t maxExpansion(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return 1032;
    case COMPRESSION_LZW:
      return 4096;
    default:
      return 0;
  }
}

// Every strip (or tile) must lie inside the file, and together they must be
// able to hold the picture, before anything of the picture's size is
// allocated. `largest` gives the largest stored strip.
Status checkStrips(TIFF* tif, std::uint64_t fileSize, std::uint64_t& largest) {
  const bool tiled = libtiff::TIFFIsTiled(tif) != 0;
  const std::uint32_t count = tiled ? libtiff::TIFFNumberOfTiles(tif) : libtiff::TIFFNumberOfStrips(tif);
  const char* kind = tiled ? "tile" : "strip";
  if (count == 0) return Status::failure(ErrorKind::Corrupt, std::string("TIFF: the picture has no ") + kind + "s");
  std::uint64_t total = 0;
  largest = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const std::uint64_t offset = libtiff::TIFFGetStrileOffsetWithErr(tif, i, &error);
    const std::uint64_t length = error ? 0 : libtiff::TIFFGetStrileByteCountWithErr(tif, i, &error);
    // A strip of no bytes is a sparse one, read as zeros.
    if (error || (length != 0 && (offset > fileSize || length > fileSize - offset))) {
      return Status::failure(ErrorKind::Corrupt, std::string("TIFF: ") + kind + " " + std::to_string(i) +
                                                     " lies outside the file");
    }
    total += length;
    largest = std::max(largest, length);
  }
  std::uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  std::uint32_t height = 0;
  libtiff::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  const std::uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  const std::uint64_t decoded = tiled ? std::uint64_t(libtiff::TIFFTileSize64(tif)) * count
                                      : std::uint64_t(libtiff::TIFFScanlineSize64(tif)) * height * planes;
  const std::uint64_t expansion = maxExpansion(compression);
  if (expansion != 0 && total < decoded / expansion)
    return Status::failure(ErrorKind::Corrupt, std::string("TIFF: the ") + kind + "s hold too little data for the picture");
  return Status::success();
}

Status tiffError(const TiffIo& io, const char* fallback) {
  return Status::failure(ErrorKind::Corrupt,
                         std::string("TIFF: ") + (io.error.empty() ? fallback : io.error));
}

}  // namespace

DecodedImage decodeTiff(std::span<const std::uint8_t> bytes) {
  DecodedImage out;
  if (out.status = loadTiff(); !out.status.ok()) return out;
  TiffIo io;
  io.input = bytes;
  TIFF* tif = openTiff(io, "rm");
  if (!tif) {
    out.status = tiffError(io, "the file cannot be opened");
    return out;
  }
  std::uint32_t w = 0, h = 0;
  std::uint16_t samples = 1, bits = 1;
  libtiff::TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  libtiff::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  if (!sizeAllowed(w, h)) {
    libtiff::TIFFClose(tif);
    out.status = Status::failure(
        w == 0 || h == 0 ? ErrorKind::Corrupt : ErrorKind::TooLarge,
        "TIFF: the picture size " + std::to_string(w) + " x " + std::to_string(h) + " cannot be read");
    return out;
  }
  std::uint64_t largestStrip = 0;
  out.status = checkStrips(tif, bytes.size(), largestStrip);
  if (!out.status.ok()) {
    libtiff::TIFFClose(tif);
    return out;
  }
  // The picture (libtiff writes its pixels straight into it), one decoded
  // strip or tile per plane, the largest stored one, and libtiff's tables.
  const bool tiled = libtiff::TIFFIsTiled(tif) != 0;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  libtiff::TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  const std::uint64_t stripSize = std::uint64_t(tiled ? libtiff::TIFFTileSize64(tif) : libtiff::TIFFStripSize64(tif));
  std::size_t need = budgetBytes(w, h, 4);
  need = budgetSum(need, budgetBytes(stripSize, planar == PLANARCONFIG_SEPARATE ? samples : 1));
  need = budgetSum(need, budgetSum(std::size_t(largestStrip), std::size_t(4) << 20));
  DecodeBudget::Reservation reservation;
  out.status = DecodeBudget::shared().reserve(need, "TIFF", reservation);
  if (!out.status.ok()) {
    libtiff::TIFFClose(tif);
    return out;
  }
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!libtiff::TIFFRGBAImageOK(tif, message) || !libtiff::TIFFRGBAImageBegin(&image, tif, 1, message)) {
    libtiff::TIFFClose(tif);
    out.status = Status::failure(ErrorKind::Unsupported, std::string("TIFF: ") + message);
    return out;
  }
  image.req_orientation = ORIENTATION_TOPLEFT;
  try {
    out.bitmap.setSize(int(w), int(h));
  } catch (const std::bad_alloc&) {
    libtiff::TIFFRGBAImageEnd(&image);
    libtiff::TIFFClose(tif);
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "TIFF: out of memory");
    return out;
  }
  // libtiff's pixels (red in the low byte) are as large as ours and are
  // turned into ours in place.
  static_assert(sizeof(raster::Color32) == sizeof(std::uint32_t));
  auto* raster = reinterpret_cast<std::uint32_t*>(out.bitmap.bits());
  const int got = libtiff::TIFFRGBAImageGet(&image, raster, w, h);
  const bool alpha = image.alpha != 0;
  libtiff::TIFFRGBAImageEnd(&image);
  libtiff::TIFFClose(tif);
  if (!got) {
    out.bitmap = {};
    out.status = tiffError(io, "the pixels cannot be read");
    return out;
  }
  // libtiff hands out premultiplied colour; the bitmap is straight.
  raster::Color32* dst = out.bitmap.bits();
  const std::size_t count = std::size_t(w) * std::size_t(h);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = raster[i];
    std::uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
    const std::uint32_t a = alpha ? TIFFGetA(p) : 255;
    if (a == 0) {
      r = g = b = 0;
    } else if (a < 255) {
      r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
      g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
      b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    dst[i] = raster::color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a));
  }
  out.hasAlpha = alpha;
  out.info.format = ImageFormat::Tiff;
  out.info.width = out.info.storedWidth = int(w);
  out.info.height = out.info.storedHeight = int(h);
  out.info.samplesPerPixel = samples;
  out.info.bitsPerSample = bits;
  out.info.hasAlpha = alpha;
  return out;
}

Status encodeTiff(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out) {
  out.clear();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "TIFF: the picture is empty");
  if (Status loaded = loadTiff(); !loaded.ok()) return loaded;
  bool alpha = false;
  const std::size_t n = std::size_t(bitmap.width()) * std::size_t(bitmap.height());
  for (std::size_t i = 0; i < n && !alpha; ++i) alpha = raster::alphaOf(bitmap.bits()[i]) != 0xFF;
  TiffIo io;
  io.output = &out;
  TIFF* tif = openTiff(io, "w");
  if (!tif) return Status::failure(ErrorKind::WriteFailed, "TIFF: " + io.error);
  const int channels = alpha ? 4 : 3;
  libtiff::TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(bitmap.width()));
  libtiff::TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(bitmap.height()));
  libtiff::TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  libtiff::TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  libtiff::TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  libtiff::TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  libtiff::TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  libtiff::TIFFSetField(
      tif, TIFFTAG_COMPRESSION,
      libtiff::TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE) ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
  if (alpha) {
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    libtiff::TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (dpi > 0) {
    libtiff::TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    libtiff::TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    libtiff::TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
  }
  libtiff::TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, libtiff::TIFFDefaultStripSize(tif, 0));
  std::vector<std::uint8_t> row(std::size_t(bitmap.width()) * std::size_t(channels));
  bool ok = true;
  for (int y = 0; y < bitmap.height() && ok; ++y) {
    const raster::Color32* src = bitmap.scanLine(y);
    std::uint8_t* p = row.data();
    for (int x = 0; x < bitmap.width(); ++x) {
      *p++ = raster::redOf(src[x]);
      *p++ = raster::greenOf(src[x]);
      *p++ = raster::blueOf(src[x]);
      if (alpha) *p++ = raster::alphaOf(src[x]);
    }
    ok = libtiff::TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) == 1;
  }
  ok = libtiff::TIFFFlush(tif) == 1 && ok;
  libtiff::TIFFClose(tif);
  if (!ok || !io.error.empty()) {
    out.clear();
    return Status::failure(ErrorKind::WriteFailed,
                           "TIFF: " + (io.error.empty() ? std::string("write failed") : io.error));
  }
  return Status::success();
}

}  // namespace zt::imaging
