#include "platform/imaging/jpeg_encoder.h"

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace zt::imaging {

namespace {

// libjpeg's errors jump back to the call that started the work.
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

void quietOutput(j_common_ptr) {}

// One compressor with its output buffer; the structures live where the
// jumps cannot skip their release.
struct Compressor {
  jpeg_compress_struct cinfo;
  ErrorState error;
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> row;

  Compressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&error, 0, sizeof error);
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = failJump;
    error.mgr.output_message = quietOutput;
  }
  ~Compressor() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

// Every call that may jump is in here; nothing with a destructor is made
// between the setjmp and the jump.
bool compress(Compressor& c, const raster::Bitmap32& bitmap, const JpegEncodeSettings& settings) {
  if (setjmp(c.error.jump)) return false;
  jpeg_create_compress(&c.cinfo);
  c.created = true;
  jpeg_mem_dest(&c.cinfo, &c.buffer, &c.size);
  c.cinfo.image_width = JDIMENSION(bitmap.width());
  c.cinfo.image_height = JDIMENSION(bitmap.height());
  c.cinfo.input_components = 3;
  c.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c.cinfo);
  jpeg_set_quality(&c.cinfo, std::clamp(settings.quality, 1, 100), TRUE);
  c.cinfo.smoothing_factor = std::clamp(settings.smoothing, 0, 100);
  c.cinfo.optimize_coding = settings.optimalHuffman ? TRUE : FALSE;
  if (settings.dpi > 0) {
    c.cinfo.write_JFIF_header = TRUE;
    c.cinfo.density_unit = 1;
    c.cinfo.X_density = UINT16(std::clamp(settings.dpi, 1, 65535));
    c.cinfo.Y_density = c.cinfo.X_density;
  }
  jpeg_start_compress(&c.cinfo, TRUE);
  JSAMPROW rows[1] = {c.row.data()};
  while (c.cinfo.next_scanline < c.cinfo.image_height) {
    const raster::Color32* src = bitmap.scanLine(int(c.cinfo.next_scanline));
    for (int x = 0; x < bitmap.width(); ++x) {
      c.row[std::size_t(x) * 3 + 0] = JSAMPLE((src[x] >> 16) & 0xFF);
      c.row[std::size_t(x) * 3 + 1] = JSAMPLE((src[x] >> 8) & 0xFF);
      c.row[std::size_t(x) * 3 + 2] = JSAMPLE(src[x] & 0xFF);
    }
    jpeg_write_scanlines(&c.cinfo, rows, 1);
  }
  jpeg_finish_compress(&c.cinfo);
  return true;
}

}  // namespace

Status encodeJpegTuned(const raster::Bitmap32& bitmap, const JpegEncodeSettings& settings,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "JPEG: the picture is empty");
  if (bitmap.width() > 65500 || bitmap.height() > 65500)
    return Status::failure(ErrorKind::WriteFailed, "JPEG: the picture is too large");
  try {
    Compressor c;
    c.row.resize(std::size_t(bitmap.width()) * 3);
    if (!compress(c, bitmap, settings))
      return Status::failure(ErrorKind::WriteFailed, std::string("JPEG: ") + c.error.message);
    out.assign(c.buffer, c.buffer + c.size);
  } catch (const std::bad_alloc&) {
    out.clear();
    return Status::failure(ErrorKind::WriteFailed, "JPEG: out of memory");
  }
  return Status::success();
}

}  // namespace zt::imaging
