#include "platform/imaging/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/imaging/decode_budget.h"

namespace zt::imaging {

namespace {

struct PngIo {
  std::span<const std::uint8_t> input;
  std::size_t pos = 0;
  std::vector<std::uint8_t>* output = nullptr;
  char message[200] = "";
};

void onError(png_structp png, png_const_charp text) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", text ? text : "error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (n > io->input.size() - io->pos) png_error(png, "the file is truncated");
  std::memcpy(out, io->input.data() + io->pos, n);
  io->pos += n;
}

void writeBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    io->output->insert(io->output->end(), data, data + n);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}

void flushBytes(png_structp) {}

struct Header {
  png_uint_32 width = 0, height = 0;
  bool alpha = false;
  int colorType = 0, depth = 0;
};

// The libpng calls that may fail run in these small functions, each with its
// own setjmp and no C++ objects of its own.
bool readHeader(png_structp png, png_infop info, Header* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &h->width, &h->height, &h->depth, &h->colorType, &interlace, nullptr, nullptr);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  h->alpha = (h->colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  if (h->colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (h->colorType == PNG_COLOR_TYPE_GRAY && h->depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if (h->depth == 16) png_set_scale_16(png);
  if ((h->colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!h->alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(h->width) * 4) png_error(png, "unexpected row layout");
  return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// The bytes of all IDAT chunks, as far as the file holds them.
std::uint64_t imageDataBytes(std::span<const std::uint8_t> bytes) {
  std::uint64_t total = 0;
  std::size_t at = 8;  // after the signature
  while (at + 8 <= bytes.size()) {
    const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                 std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    const bool idat = std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
    const std::size_t room = bytes.size() - at - 8;
    if (idat) total += std::min<std::uint64_t>(length, room);
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0 || length > room) break;
    at += 8 + std::size_t(length) + 4;
  }
  return total;
}

// Deflate never expands more than 1032 times (a 258-byte match costs at
// least two bits); a picture needing more than that of its data is not in
// the file.
constexpr std::uint64_t kMaxInflateRatio = 1032;

bool writeAll(png_structp png, png_infop info, png_uint_32 w, png_uint_32 h, bool alpha, int dpi,
              png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dpi > 0) {
    const auto ppm = png_uint_32(std::nearbyint(dpi / 0.0254));
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  png_set_bgr(png);
  if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

DecodedImage decodePng(std::span<const std::uint8_t> bytes) {
  DecodedImage out;
  PngIo io;
  io.input = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.status = Status::failure(ErrorKind::TooLarge, "PNG: out of memory");
    return out;
  }
  png_set_read_fn(png, &io, readBytes);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  Header h;
  if (!readHeader(png, info, &h)) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.status = Status::failure(ErrorKind::Corrupt, std::string("PNG: ") + io.message);
    return out;
  }
  if (!sizeAllowed(h.width, h.height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.status =
        Status::failure(ErrorKind::TooLarge, "PNG: the picture is too large (" + std::to_string(h.width) +
                                                 " x " + std::to_string(h.height) + ")");
    return out;
  }
  const int channels = (h.colorType & PNG_COLOR_MASK_PALETTE) ? 1
                       : ((h.colorType & PNG_COLOR_MASK_COLOR) ? 3 : 1) + ((h.colorType & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
  const std::uint64_t rawBytes = (std::uint64_t(h.width) * h.height * std::uint64_t(channels * h.depth) + 7) / 8;
  if (imageDataBytes(bytes) * kMaxInflateRatio < rawBytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.status = Status::failure(ErrorKind::Corrupt, "PNG: Not enough image data");
    return out;
  }
  // The picture, the row table and libpng's rows (the current and the
  // previous one at 16 bits a sample, plus the transformed row).
  const std::size_t need =
      budgetSum(budgetBytes(h.width, h.height, 4),
                budgetSum(budgetBytes(h.height, sizeof(png_bytep)), budgetBytes(std::uint64_t(h.width) + 16, 8, 4)));
  DecodeBudget::Reservation reservation;
  out.status = DecodeBudget::shared().reserve(budgetSum(need, std::size_t(1) << 20), "PNG", reservation);
  if (!out.status.ok()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
  }
  std::vector<png_bytep> rows;
  try {
    out.bitmap.setSizeForOverwrite(int(h.width), int(h.height));  // every row is read
    rows.resize(h.height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "PNG: out of memory");
    return out;
  }
  for (png_uint_32 y = 0; y < h.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(out.bitmap.scanLine(int(y)));
  const bool ok = readRows(png, info, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::Corrupt, std::string("PNG: ") + io.message);
    return out;
  }
  out.hasAlpha = h.alpha;
  out.info.format = ImageFormat::Png;
  out.info.width = out.info.storedWidth = int(h.width);
  out.info.height = out.info.storedHeight = int(h.height);
  out.info.hasAlpha = h.alpha;
  out.info.bitsPerSample = h.depth;
  out.info.samplesPerPixel = channels;
  return out;
}

Status encodePng(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out, bool alwaysAlpha) {
  out.clear();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "PNG: the picture is empty");
  bool alpha = alwaysAlpha;
  const std::size_t n = std::size_t(bitmap.width()) * std::size_t(bitmap.height());
  for (std::size_t i = 0; i < n && !alpha; ++i) alpha = raster::alphaOf(bitmap.bits()[i]) != 0xFF;
  PngIo io;
  io.output = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return Status::failure(ErrorKind::WriteFailed, "PNG: out of memory");
  }
  png_set_write_fn(png, &io, writeBytes, flushBytes);
  std::vector<png_bytep> rows(std::size_t(bitmap.height()));
  for (int y = 0; y < bitmap.height(); ++y)
    rows[std::size_t(y)] = reinterpret_cast<png_bytep>(const_cast<raster::Color32*>(bitmap.scanLine(y)));
  const bool ok =
      writeAll(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), alpha, dpi, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    out.clear();
    return Status::failure(ErrorKind::WriteFailed, std::string("PNG: ") + io.message);
  }
  return Status::success();
}

}  // namespace zt::imaging
