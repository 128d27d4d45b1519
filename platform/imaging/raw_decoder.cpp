#include "platform/imaging/raw_decoder.h"

#include <libraw.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/imaging/decode_budget.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/orientation.h"
#include "platform/shell/loaded_libraries.h"

namespace zt::imaging {

namespace {

// The library's functions, found in it when it is opened with the first
// picture that needs it (loadLibRaw).
#define ZT_LIBRAW_FUNCTIONS(X, ns) \
  X(ns, libraw_adjust_sizes_info_only) X(ns, libraw_close) X(ns, libraw_dcraw_clear_mem) \
  X(ns, libraw_dcraw_make_mem_image) X(ns, libraw_dcraw_make_mem_thumb) X(ns, libraw_dcraw_process) \
  X(ns, libraw_init) X(ns, libraw_open_buffer) X(ns, libraw_open_file) X(ns, libraw_set_dataerror_handler) \
  X(ns, libraw_set_memerror_handler) X(ns, libraw_strerror) X(ns, libraw_unpack) X(ns, libraw_unpack_thumb)
ZT_OPENED_LIBRARIES(libraw, ZT_LIBRAW_FUNCTIONS, loadLibRaw, "LibRaw", "libraw_r.so.20")

// LibRaw reports damaged data on stderr unless told otherwise; its return
// codes carry what we need.
void quietData(void*, const char*, const int) {}
void quietMemory(void*, const char*, const char*) {}

class Raw {
 public:
  Raw() : lr_(libraw::libraw_init(0)) {
    if (lr_) {
      libraw::libraw_set_dataerror_handler(lr_, quietData, nullptr);
      libraw::libraw_set_memerror_handler(lr_, quietMemory, nullptr);
    }
  }
  ~Raw() {
    if (lr_) libraw::libraw_close(lr_);
  }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  libraw_data_t* get() const { return lr_; }

 private:
  libraw_data_t* lr_;
};

Status rawError(int code) {
  const ErrorKind kind = code == LIBRAW_FILE_UNSUPPORTED ? ErrorKind::UnknownFormat
                         : code == LIBRAW_UNSUFFICIENT_MEMORY || code == LIBRAW_TOO_BIG ? ErrorKind::TooLarge
                                                                                        : ErrorKind::Corrupt;
  return Status::failure(kind, std::string("camera RAW: ") + libraw::libraw_strerror(code));
}

// LibRaw's flip codes as EXIF orientations.
int orientationOfFlip(int flip) {
  switch (flip) {
    case 3:
      return 3;
    case 5:
      return 8;
    case 6:
      return 6;
    default:
      return 1;
  }
}

ProbeResult infoAfterOpen(libraw_data_t* lr) {
  ProbeResult r;
  const libraw_image_sizes_t& s = lr->sizes;
  r.info.format = ImageFormat::CameraRaw;
  r.info.storedWidth = s.width;
  r.info.storedHeight = s.height;
  r.info.orientation = orientationOfFlip(s.flip);
  libraw::libraw_adjust_sizes_info_only(lr);
  r.info.width = lr->sizes.iwidth;
  r.info.height = lr->sizes.iheight;
  r.info.samplesPerPixel = 3;
  r.info.bitsPerSample = 8;
  if (!sizeAllowed(r.info.width, r.info.height)) {
    r.status = Status::failure(ErrorKind::Corrupt, "camera RAW: the picture has no usable size");
  }
  return r;
}

// A developed 8-bit picture (grey or RGB) into a bitmap.
bool copyProcessed(const libraw_processed_image_t* p, raster::Bitmap32& bitmap) {
  if (!p || p->type != LIBRAW_IMAGE_BITMAP || p->bits != 8 || (p->colors != 1 && p->colors != 3))
    return false;
  const std::size_t need = std::size_t(p->width) * p->height * p->colors;
  if (!sizeAllowed(p->width, p->height) || p->data_size < need) return false;
  bitmap.setSize(p->width, p->height);
  const std::uint8_t* src = p->data;
  raster::Color32* dst = bitmap.bits();
  for (std::size_t i = 0; i < std::size_t(p->width) * p->height; ++i, src += p->colors) {
    dst[i] =
        p->colors == 3 ? raster::color32(src[0], src[1], src[2]) : raster::color32(src[0], src[0], src[0]);
  }
  return true;
}

// What developing the sensor data holds at its peak: the raw samples (four
// a pixel when the sensor has no colour filter pattern), the four-channel
// working picture and the developed 8-bit copy (both a quarter at half
// size, but stretched pixels may double them), and our picture.
std::size_t developBytes(const libraw_data_t* lr, bool half) {
  const std::uint64_t rawPixels = budgetBytes(lr->sizes.raw_width, lr->sizes.raw_height);
  const std::uint64_t visible = budgetBytes(std::max(lr->sizes.width, lr->sizes.raw_width),
                                            std::max(lr->sizes.height, lr->sizes.raw_height), 2);
  const std::uint64_t pixels = half ? visible / 4 + 1 : visible;
  std::size_t need = budgetBytes(rawPixels, lr->idata.filters != 0 || lr->idata.colors == 1 ? 2 : 8);
  need = budgetSum(need, budgetBytes(pixels, 8 + 3 + 4));
  return budgetSum(need, std::size_t(32) << 20);
}

}  // namespace

ProbeResult probeRaw(const std::string& path) {
  if (Status loaded = loadLibRaw(); !loaded.ok()) return {loaded, {}};
  Raw raw;
  if (!raw.get()) return {Status::failure(ErrorKind::TooLarge, "camera RAW: cannot start the decoder"), {}};
  const int rc = libraw::libraw_open_file(raw.get(), path.c_str());
  if (rc != LIBRAW_SUCCESS) return {rawError(rc), {}};
  return infoAfterOpen(raw.get());
}

ProbeResult probeRaw(std::span<const std::uint8_t> bytes) {
  if (Status loaded = loadLibRaw(); !loaded.ok()) return {loaded, {}};
  Raw raw;
  if (!raw.get()) return {Status::failure(ErrorKind::TooLarge, "camera RAW: cannot start the decoder"), {}};
  const int rc = libraw::libraw_open_buffer(raw.get(), const_cast<std::uint8_t*>(bytes.data()), bytes.size());
  if (rc != LIBRAW_SUCCESS) return {rawError(rc), {}};
  return infoAfterOpen(raw.get());
}

DecodedImage decodeRaw(std::span<const std::uint8_t> bytes, int wantedWidth, int wantedHeight,
                       bool thumbnail) {
  DecodedImage out;
  if (out.status = loadLibRaw(); !out.status.ok()) return out;
  DecodeBudget::Reservation reservation;  // outlives LibRaw's buffers
  Raw raw;
  libraw_data_t* lr = raw.get();
  if (!lr) {
    out.status = Status::failure(ErrorKind::TooLarge, "camera RAW: cannot start the decoder");
    return out;
  }
  int rc = libraw::libraw_open_buffer(lr, const_cast<std::uint8_t*>(bytes.data()), bytes.size());
  if (rc != LIBRAW_SUCCESS) {
    out.status = rawError(rc);
    return out;
  }
  const int storedW = lr->sizes.width, storedH = lr->sizes.height, flip = lr->sizes.flip;
  out.info.format = ImageFormat::CameraRaw;
  out.info.storedWidth = storedW;
  out.info.storedHeight = storedH;
  out.info.orientation = orientationOfFlip(flip);
  out.info.samplesPerPixel = 3;
  out.info.bitsPerSample = 8;
  try {
    // The thumbnail's bytes, a bitmap thumbnail's copy and its turned copy;
    // a JPEG thumbnail's decode reserves for itself.
    const libraw_thumbnail_t& th = lr->thumbnail;
    const std::size_t thumbNeed =
        budgetSum(budgetSum(th.tlength, budgetBytes(th.twidth, th.theight, 3 + 4 + 4)), std::size_t(1) << 20);
    if (thumbnail && DecodeBudget::shared().reserve(thumbNeed, "camera RAW", reservation).ok() &&
        libraw::libraw_unpack_thumb(lr) == LIBRAW_SUCCESS) {
      int error = 0;
      libraw_processed_image_t* t = libraw::libraw_dcraw_make_mem_thumb(lr, &error);
      bool ok = false;
      if (t && t->type == LIBRAW_IMAGE_JPEG) {
        JpegDecodeOptions o;
        o.wantedWidth = wantedWidth;
        o.wantedHeight = wantedHeight;
        o.autoOrient = false;
        DecodedImage j = decodeJpeg(std::span<const std::uint8_t>(t->data, t->data_size), o);
        if (j.status.ok()) {
          out.bitmap = std::move(j.bitmap);
          ok = true;
        }
      } else if (t) {
        ok = copyProcessed(t, out.bitmap);
      }
      if (t) libraw::libraw_dcraw_clear_mem(t);
      if (ok) {
        // Thumbnails are stored the way the sensor saw the scene.
        out.bitmap = applyOrientation(out.bitmap, out.info.orientation);
        out.info.width = orientationSwapsSides(out.info.orientation) ? storedH : storedW;
        out.info.height = orientationSwapsSides(out.info.orientation) ? storedW : storedH;
        return out;
      }
    }
    // Half size is a quarter of the work and still enough for most requests.
    const bool swap = orientationSwapsSides(out.info.orientation);
    const int uprightW = swap ? storedH : storedW, uprightH = swap ? storedW : storedH;
    if (wantedWidth > 0 && wantedHeight > 0) {
      const JpegScale s = chooseJpegScale(uprightW, uprightH, wantedWidth, wantedHeight);
      lr->params.half_size = s.eighths <= 4 ? 1 : 0;
    }
    lr->params.use_camera_wb = 1;
    lr->params.output_bps = 8;
    reservation.release();
    out.status = DecodeBudget::shared().reserve(developBytes(lr, lr->params.half_size != 0), "camera RAW",
                                                reservation);
    if (!out.status.ok()) return out;
    rc = libraw::libraw_unpack(lr);
    if (rc == LIBRAW_SUCCESS) rc = libraw::libraw_dcraw_process(lr);
    if (rc != LIBRAW_SUCCESS) {
      out.status = rawError(rc);
      return out;
    }
    int error = 0;
    libraw_processed_image_t* p = libraw::libraw_dcraw_make_mem_image(lr, &error);
    const bool ok = copyProcessed(p, out.bitmap);
    if (p) libraw::libraw_dcraw_clear_mem(p);
    if (!ok) {
      out.bitmap = {};
      out.status = error != 0
                       ? rawError(error)
                       : Status::failure(ErrorKind::Corrupt, "camera RAW: the developed picture is unusable");
      return out;
    }
    out.info.width = uprightW;
    out.info.height = uprightH;
  } catch (const std::bad_alloc&) {
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "camera RAW: out of memory");
  }
  return out;
}

}  // namespace zt::imaging
