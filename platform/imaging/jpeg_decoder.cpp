#include "platform/imaging/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/orientation.h"
#include "platform/raster/blend.h"

namespace zt::imaging {

namespace {

// libjpeg's errors jump back to the call that started the work. Every
// warning at level -1 reports damaged data (a cut scan, a bad Huffman code,
// a marker inside the data, extraneous bytes), except the two about header
// versions, and is taken as the failure it is: the rows after it would be
// invented.
struct ErrorState {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failJump(j_common_ptr cinfo) {
  auto* state = reinterpret_cast<ErrorState*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, state->message);
  std::longjmp(state->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // traces
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
  failJump(cinfo);
}

void quietOutput(j_common_ptr) {}

// One decompressor; its structures live where the jumps cannot skip their
// release.
struct Decompressor {
  jpeg_decompress_struct cinfo;
  ErrorState error;
  bool created = false;

  Decompressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&error, 0, sizeof error);
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = failJump;
    error.mgr.emit_message = onMessage;
    error.mgr.output_message = quietOutput;
  }
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  std::string message() const { return error.message; }
};

// Each step that may jump is a function of its own with no C++ objects.
bool readHeader(Decompressor* d, const std::uint8_t* data, std::size_t size) {
  if (setjmp(d->error.jump)) return false;
  jpeg_create_decompress(&d->cinfo);
  d->created = true;
  jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
  return jpeg_read_header(&d->cinfo, TRUE) == JPEG_HEADER_OK;
}

bool calcOutput(Decompressor* d) {
  if (setjmp(d->error.jump)) return false;
  jpeg_calc_output_dimensions(&d->cinfo);
  return true;
}

bool startDecode(Decompressor* d) {
  if (setjmp(d->error.jump)) return false;
  return jpeg_start_decompress(&d->cinfo) == TRUE;
}

bool readRow(Decompressor* d, JSAMPROW row) {
  if (setjmp(d->error.jump)) return false;
  return jpeg_read_scanlines(&d->cinfo, &row, 1) == 1;
}

bool finishDecode(Decompressor* d) {
  if (setjmp(d->error.jump)) return false;
  return jpeg_finish_decompress(&d->cinfo) == TRUE;
}

// What libjpeg itself holds for a decode once its header is read: the
// coefficients of the whole picture when it comes in several scans
// (progressive, or components one scan at a time), whatever the output
// scale, and its row buffers, a few block rows of every component.
std::size_t libjpegBytes(const jpeg_decompress_struct& c, bool wholeCoefficients) {
  std::size_t bytes = std::size_t(1) << 20;  // tables, marker data, the memory manager's pools
  int maxV = 1;
  for (int i = 0; i < c.num_components; ++i) maxV = std::max(maxV, c.comp_info[i].v_samp_factor);
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& k = c.comp_info[i];
    const std::uint64_t h = std::uint64_t(std::max(1, k.h_samp_factor));
    const std::uint64_t v = std::uint64_t(std::max(1, k.v_samp_factor));
    const std::uint64_t wide = (std::uint64_t(k.width_in_blocks) + h - 1) / h * h;
    const std::uint64_t high = (std::uint64_t(k.height_in_blocks) + v - 1) / v * v;
    if (wholeCoefficients) bytes = budgetSum(bytes, budgetBytes(wide * high, DCTSIZE2, sizeof(JCOEF)));
    // Sample rows for the inverse transform, the upsampler's context and
    // the colour conversion: generously six block rows of the tallest
    // component, at full width.
    bytes = budgetSum(bytes, budgetBytes(wide * DCTSIZE, std::uint64_t(maxV) * DCTSIZE, 6));
  }
  return budgetSum(bytes, budgetBytes(std::max<std::uint64_t>(c.image_width, 1), 16, 4));
}

void cmykRowToBgra(const std::uint8_t* cmyk, raster::Color32* dst, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    // Adobe's files store the inks inverted (255 = no ink).
    std::uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[x] = raster::color32(std::uint8_t(raster::mulDiv255(c, k)), std::uint8_t(raster::mulDiv255(m, k)),
                             std::uint8_t(raster::mulDiv255(y, k)));
  }
}

Status corrupt(const Decompressor& d) { return Status::failure(ErrorKind::Corrupt, "JPEG: " + d.message()); }

}  // namespace

DecodedImage decodeJpegStream(std::span<const std::uint8_t> bytes, const ImageInfo& info, bool adobe,
                              const JpegDecodeOptions& options) {
  DecodedImage out;
  out.info = info;
  DecodeBudget::Reservation reservation;  // outlives libjpeg's buffers
  Decompressor d;
  if (!readHeader(&d, bytes.data(), bytes.size())) {
    out.status = corrupt(d);
    return out;
  }
  jpeg_decompress_struct& c = d.cinfo;
  const int w = int(c.image_width), h = int(c.image_height);
  const bool orient = options.autoOrient && info.orientation != 1;
  const bool swap = orient && orientationSwapsSides(info.orientation);
  const JpegScale scale = chooseJpegScale(w, h, swap ? options.wantedHeight : options.wantedWidth,
                                          swap ? options.wantedWidth : options.wantedHeight);
  if (!sizeAllowed(scale.width, scale.height)) {
    out.status = Status::failure(ErrorKind::TooLarge, "JPEG: the picture is too large (" + std::to_string(w) +
                                                          " x " + std::to_string(h) + ")");
    return out;
  }
  const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  c.scale_num = unsigned(scale.eighths);
  c.scale_denom = 8;
  if (!calcOutput(&d)) {
    out.status = corrupt(d);
    return out;
  }
  if (int(c.output_width) != scale.width || int(c.output_height) != scale.height) {
    out.status = Status::failure(ErrorKind::Corrupt, "JPEG: the decoder gives an unexpected size");
    return out;
  }
  // Rows go to the sink only when no turn needs the whole picture.
  const bool streamed = options.rowSink != nullptr && !orient && options.rowSink->begin(info, scale.width, scale.height);
  // Everything is reserved before anything of the picture's size exists:
  // libjpeg's part, the picture (one row when streamed), a turned copy of
  // it, a CMYK row.
  const std::size_t own = libjpegBytes(c, jpeg_has_multiple_scans(&c) == TRUE);
  const std::size_t picture =
      budgetBytes(std::uint64_t(scale.width), streamed ? 1 : std::uint64_t(scale.height), 4);
  std::size_t need = budgetSum(own, orient ? budgetSum(picture, picture) : picture);
  if (cmyk) need = budgetSum(need, budgetBytes(std::uint64_t(scale.width), 4));
  out.status = DecodeBudget::shared().reserve(need, "JPEG", reservation);
  if (!out.status.ok()) return out;
  // libjpeg checks its own large buffers against its share as well.
  c.mem->max_memory_to_use = long(std::min<std::size_t>(own, std::size_t(std::numeric_limits<long>::max())));
  try {
    out.bitmap.setSizeForOverwrite(scale.width, streamed ? 1 : scale.height);  // every row is read
    std::vector<std::uint8_t> cmykRow(cmyk ? std::size_t(scale.width) * 4 : 0);
    bool ok = startDecode(&d);
    for (int y = 0; ok && y < scale.height; ++y) {
      raster::Color32* dst = out.bitmap.scanLine(streamed ? 0 : y);
      if (cmyk) {
        ok = readRow(&d, cmykRow.data());
        if (ok) cmykRowToBgra(cmykRow.data(), dst, scale.width, adobe);
      } else {
        ok = readRow(&d, reinterpret_cast<JSAMPROW>(dst));
      }
      if (ok && streamed) options.rowSink->row(y, dst);
    }
    if (ok) ok = finishDecode(&d);
    if (!ok) {
      out.bitmap = {};
      out.status = corrupt(d);
      return out;
    }
    if (orient) out.bitmap = applyOrientation(out.bitmap, info.orientation);
    if (streamed) {
      out.bitmap = {};
      out.streamed = true;
    }
  } catch (const std::bad_alloc&) {
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "JPEG: out of memory");
    return out;
  }
  out.hasAlpha = false;
  return out;
}

Status reserveJpegTransform(std::span<const std::uint8_t> bytes, DecodeBudget::Reservation& out) {
  Decompressor d;
  if (!readHeader(&d, bytes.data(), bytes.size())) return corrupt(d);
  const std::size_t coefficients = libjpegBytes(d.cinfo, true);
  return DecodeBudget::shared().reserve(budgetSum(budgetSum(coefficients, coefficients), bytes.size()), "JPEG",
                                        out);
}

}  // namespace zt::imaging
