#include "platform/imaging/jp2_codec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/imaging/decode_budget.h"
#include "platform/shell/loaded_libraries.h"

namespace zt::imaging {

namespace {

// The library's functions, found in it when it is opened with the first
// picture that needs it (loadOpenJpeg).
#define ZT_OPENJPEG_FUNCTIONS(X, ns) \
  X(ns, opj_create_compress) X(ns, opj_create_decompress) X(ns, opj_decode) X(ns, opj_decoder_set_strict_mode) \
  X(ns, opj_destroy_codec) X(ns, opj_destroy_cstr_info) X(ns, opj_encode) X(ns, opj_end_compress) \
  X(ns, opj_end_decompress) X(ns, opj_get_cstr_info) X(ns, opj_image_create) X(ns, opj_image_destroy) \
  X(ns, opj_read_header) X(ns, opj_set_decoded_resolution_factor) X(ns, opj_set_default_decoder_parameters) \
  X(ns, opj_set_default_encoder_parameters) X(ns, opj_set_error_handler) X(ns, opj_set_info_handler) \
  X(ns, opj_set_warning_handler) X(ns, opj_setup_decoder) X(ns, opj_setup_encoder) X(ns, opj_start_compress) \
  X(ns, opj_stream_create) X(ns, opj_stream_destroy) X(ns, opj_stream_set_read_function) \
  X(ns, opj_stream_set_seek_function) X(ns, opj_stream_set_skip_function) X(ns, opj_stream_set_user_data) \
  X(ns, opj_stream_set_user_data_length) X(ns, opj_stream_set_write_function)
ZT_OPENED_LIBRARIES(libopenjp2, ZT_OPENJPEG_FUNCTIONS, loadOpenJpeg, "OpenJPEG", "libopenjp2.so.7")

struct OpjIo {
  std::span<const std::uint8_t> input;
  std::vector<std::uint8_t>* output = nullptr;
  std::uint64_t pos = 0;
  std::string error;

  std::uint64_t size() const { return output ? output->size() : input.size(); }
};

OPJ_SIZE_T readFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* io = static_cast<OpjIo*>(user);
  if (io->pos >= io->input.size()) return OPJ_SIZE_T(-1);
  const std::uint64_t k = std::min<std::uint64_t>(n, io->input.size() - io->pos);
  std::memcpy(buffer, io->input.data() + io->pos, std::size_t(k));
  io->pos += k;
  return OPJ_SIZE_T(k);
}

OPJ_SIZE_T writeFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* io = static_cast<OpjIo*>(user);
  try {
    const std::uint64_t end = io->pos + n;
    if (end > io->output->size()) io->output->resize(std::size_t(end));
    std::memcpy(io->output->data() + io->pos, buffer, n);
    io->pos = end;
  } catch (...) {
    return OPJ_SIZE_T(-1);
  }
  return n;
}

OPJ_OFF_T skipFn(OPJ_OFF_T n, void* user) {
  auto* io = static_cast<OpjIo*>(user);
  const std::int64_t target = std::int64_t(io->pos) + n;
  if (target < 0) return -1;
  if (!io->output && std::uint64_t(target) > io->size()) {
    const OPJ_OFF_T skipped = OPJ_OFF_T(io->size() - io->pos);
    io->pos = io->size();
    return skipped;
  }
  io->pos = std::uint64_t(target);
  return n;
}

OPJ_BOOL seekFn(OPJ_OFF_T n, void* user) {
  auto* io = static_cast<OpjIo*>(user);
  if (n < 0 || (!io->output && std::uint64_t(n) > io->size())) return OPJ_FALSE;
  io->pos = std::uint64_t(n);
  return OPJ_TRUE;
}

void onError(const char* text, void* user) {
  auto* io = static_cast<OpjIo*>(user);
  if (io->error.empty() && text) {
    io->error = text;
    while (!io->error.empty() && (io->error.back() == '\n' || io->error.back() == ' ')) io->error.pop_back();
  }
}

void quiet(const char*, void*) {}

struct Codec {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Codec() {
    if (image) libopenjp2::opj_image_destroy(image);
    if (stream) libopenjp2::opj_stream_destroy(stream);
    if (codec) libopenjp2::opj_destroy_codec(codec);
  }
};

opj_stream_t* makeStream(OpjIo& io, bool input) {
  opj_stream_t* s = libopenjp2::opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
  if (!s) return nullptr;
  if (input) {
    libopenjp2::opj_stream_set_read_function(s, readFn);
    libopenjp2::opj_stream_set_user_data_length(s, io.input.size());
  } else {
    libopenjp2::opj_stream_set_write_function(s, writeFn);
  }
  libopenjp2::opj_stream_set_skip_function(s, skipFn);
  libopenjp2::opj_stream_set_seek_function(s, seekFn);
  libopenjp2::opj_stream_set_user_data(s, &io, nullptr);
  return s;
}

std::uint8_t to8(OPJ_INT32 v, const opj_image_comp_t& c) {
  std::int64_t x = v;
  if (c.sgnd) x += std::int64_t(1) << (c.prec - 1);
  const std::int64_t max = (std::int64_t(1) << c.prec) - 1;
  x = std::clamp<std::int64_t>(x, 0, max);
  if (c.prec > 8) return std::uint8_t(x >> (c.prec - 8));
  if (c.prec == 8) return std::uint8_t(x);
  return std::uint8_t((x * 255 + max / 2) / max);
}

std::uint8_t clamp8(double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

Status failure(const OpjIo& io, const char* fallback) {
  return Status::failure(ErrorKind::Corrupt,
                         std::string("JPEG 2000: ") + (io.error.empty() ? fallback : io.error));
}

}  // namespace

DecodedImage decodeJpeg2000(std::span<const std::uint8_t> bytes, bool codestream, int wantedWidth,
                            int wantedHeight) {
  DecodedImage out;
  if (out.status = loadOpenJpeg(); !out.status.ok()) return out;
  OpjIo io;
  io.input = bytes;
  DecodeBudget::Reservation reservation;  // outlives the codec's buffers
  Codec c;
  c.codec = libopenjp2::opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  c.stream = makeStream(io, true);
  if (!c.codec || !c.stream) {
    out.status = Status::failure(ErrorKind::TooLarge, "JPEG 2000: cannot start the decoder");
    return out;
  }
  libopenjp2::opj_set_error_handler(c.codec, onError, &io);
  libopenjp2::opj_set_warning_handler(c.codec, quiet, nullptr);
  libopenjp2::opj_set_info_handler(c.codec, quiet, nullptr);
  opj_dparameters_t params;
  libopenjp2::opj_set_default_decoder_parameters(&params);
  // A cut-off codestream is an error, not a blurred picture.
  if (!libopenjp2::opj_setup_decoder(c.codec, &params) || !libopenjp2::opj_decoder_set_strict_mode(c.codec, OPJ_TRUE) ||
      !libopenjp2::opj_read_header(c.stream, c.codec, &c.image) || !c.image) {
    out.status = failure(io, "the header cannot be read");
    return out;
  }
  const long long fullW = static_cast<long long>(c.image->x1) - c.image->x0;
  const long long fullH = static_cast<long long>(c.image->y1) - c.image->y0;
  if (c.image->numcomps == 0 || !sizeAllowed(fullW, fullH)) {
    out.status = Status::failure(fullW > 0 && fullH > 0 ? ErrorKind::TooLarge : ErrorKind::Corrupt,
                                 "JPEG 2000: the picture size cannot be used");
    return out;
  }
  // The lowest resolution level that still covers the wanted size.
  int reduce = 0;
  if (wantedWidth > 0 && wantedHeight > 0) {
    int levels = 1;
    if (opj_codestream_info_v2_t* info = libopenjp2::opj_get_cstr_info(c.codec)) {
      if (info->m_default_tile_info.tccp_info)
        levels = int(info->m_default_tile_info.tccp_info[0].numresolutions);
      libopenjp2::opj_destroy_cstr_info(&info);
    }
    double fw = 0, fh = 0;
    if (fullW * wantedHeight > fullH * wantedWidth) {
      fw = wantedWidth;
      fh = std::ceil(double(wantedWidth) * double(fullH) / double(fullW));
    } else {
      fh = wantedHeight;
      fw = std::ceil(double(wantedHeight) * double(fullW) / double(fullH));
    }
    while (reduce + 1 < levels) {
      const long long d = 1LL << (reduce + 1);
      if ((fullW + d - 1) / d < fw || (fullH + d - 1) / d < fh) break;
      ++reduce;
    }
    if (reduce > 0) libopenjp2::opj_set_decoded_resolution_factor(c.codec, OPJ_UINT32(reduce));
  }
  // OpenJPEG holds every component twice at the decoded resolution (the
  // tile's and the picture's samples, 32 bits each), its code-blocks, and
  // the picture we fill from them.
  {
    const std::uint64_t d = std::uint64_t(1) << reduce;
    std::size_t need = std::size_t(16) << 20;
    std::uint64_t decodedW = 0, decodedH = 0;
    for (OPJ_UINT32 i = 0; i < c.image->numcomps; ++i) {
      const opj_image_comp_t& k = c.image->comps[i];
      const std::uint64_t dx = std::max<OPJ_UINT32>(1, k.dx), dy = std::max<OPJ_UINT32>(1, k.dy);
      const std::uint64_t cw = ((std::uint64_t(fullW) + dx - 1) / dx + d - 1) / d;
      const std::uint64_t ch = ((std::uint64_t(fullH) + dy - 1) / dy + d - 1) / d;
      need = budgetSum(need, budgetBytes(cw, ch, 2 * sizeof(OPJ_INT32)));
      if (i == 0) {
        decodedW = cw;
        decodedH = ch;
      }
    }
    need = budgetSum(need, budgetBytes(decodedW, decodedH, 4));
    out.status = DecodeBudget::shared().reserve(need, "JPEG 2000", reservation);
    if (!out.status.ok()) return out;
  }
  if (!libopenjp2::opj_decode(c.codec, c.stream, c.image) || !libopenjp2::opj_end_decompress(c.codec, c.stream)) {
    out.status = failure(io, "the picture cannot be decoded");
    return out;
  }
  const opj_image_t& img = *c.image;
  const opj_image_comp_t& first = img.comps[0];
  const int w = int(first.w), h = int(first.h);
  if (!sizeAllowed(w, h)) {
    out.status = Status::failure(ErrorKind::Corrupt, "JPEG 2000: the decoded picture has no size");
    return out;
  }
  for (OPJ_UINT32 i = 0; i < img.numcomps; ++i) {
    const opj_image_comp_t& k = img.comps[i];
    if (!k.data || k.w == 0 || k.h == 0 || k.prec == 0 || k.prec > 31) {
      out.status = Status::failure(ErrorKind::Corrupt, "JPEG 2000: a colour component is empty");
      return out;
    }
  }
  // Which components are colour and which is alpha.
  int alphaIndex = -1;
  for (OPJ_UINT32 i = 0; i < img.numcomps; ++i) {
    if (img.comps[i].alpha) alphaIndex = int(i);
  }
  const int colourCount = img.numcomps >= 3 ? 3 : 1;
  if (alphaIndex < 0 && (img.numcomps == 2 || img.numcomps >= 4)) alphaIndex = colourCount;
  if (alphaIndex >= 0 && alphaIndex < colourCount) alphaIndex = -1;
  const bool sycc = img.color_space == OPJ_CLRSPC_SYCC && colourCount == 3;
  try {
    out.bitmap.setSize(w, h);
  } catch (const std::bad_alloc&) {
    out.status = Status::failure(ErrorKind::TooLarge, "JPEG 2000: out of memory");
    return out;
  }
  // Components may be subsampled: each is read at the matching position.
  auto sample = [&](int comp, int x, int y) -> OPJ_INT32 {
    const opj_image_comp_t& k = img.comps[comp];
    const std::size_t cx = std::min<std::size_t>(k.w - 1, std::size_t(x) * k.w / std::size_t(w));
    const std::size_t cy = std::min<std::size_t>(k.h - 1, std::size_t(y) * k.h / std::size_t(h));
    return k.data[cy * k.w + cx];
  };
  for (int y = 0; y < h; ++y) {
    raster::Color32* dst = out.bitmap.scanLine(y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t r = 0, g = 0, b = 0, a = 0xFF;
      if (colourCount == 1) {
        r = g = b = to8(sample(0, x, y), img.comps[0]);
      } else if (sycc) {
        const double Y = to8(sample(0, x, y), img.comps[0]);
        const double cb = double(to8(sample(1, x, y), img.comps[1])) - 128.0;
        const double cr = double(to8(sample(2, x, y), img.comps[2])) - 128.0;
        r = clamp8(Y + 1.402 * cr);
        g = clamp8(Y - 0.344136 * cb - 0.714136 * cr);
        b = clamp8(Y + 1.772 * cb);
      } else {
        r = to8(sample(0, x, y), img.comps[0]);
        g = to8(sample(1, x, y), img.comps[1]);
        b = to8(sample(2, x, y), img.comps[2]);
      }
      if (alphaIndex >= 0) a = to8(sample(alphaIndex, x, y), img.comps[alphaIndex]);
      dst[x] = raster::color32(r, g, b, a);
    }
  }
  out.hasAlpha = alphaIndex >= 0;
  out.info.format = codestream ? ImageFormat::J2k : ImageFormat::Jp2;
  out.info.width = out.info.storedWidth = int(fullW);
  out.info.height = out.info.storedHeight = int(fullH);
  out.info.samplesPerPixel = int(img.numcomps);
  out.info.bitsPerSample = int(first.prec);
  out.info.hasAlpha = out.hasAlpha;
  return out;
}

Status encodeJpeg2000(const raster::Bitmap32& bitmap, bool codestream, std::vector<std::uint8_t>& out) {
  out.clear();
  if (bitmap.empty()) return Status::failure(ErrorKind::WriteFailed, "JPEG 2000: the picture is empty");
  if (Status loaded = loadOpenJpeg(); !loaded.ok()) return loaded;
  const int w = bitmap.width(), h = bitmap.height();
  bool alpha = false;
  const std::size_t n = std::size_t(w) * std::size_t(h);
  for (std::size_t i = 0; i < n && !alpha; ++i) alpha = raster::alphaOf(bitmap.bits()[i]) != 0xFF;
  const int comps = alpha ? 4 : 3;
  opj_image_cmptparm_t parms[4];
  std::memset(parms, 0, sizeof parms);
  for (int i = 0; i < comps; ++i) {
    parms[i].dx = parms[i].dy = 1;
    parms[i].w = OPJ_UINT32(w);
    parms[i].h = OPJ_UINT32(h);
    parms[i].prec = 8;
    parms[i].sgnd = 0;
  }
  OpjIo io;
  io.output = &out;
  Codec c;
  c.image = libopenjp2::opj_image_create(OPJ_UINT32(comps), parms, OPJ_CLRSPC_SRGB);
  if (!c.image) return Status::failure(ErrorKind::WriteFailed, "JPEG 2000: out of memory");
  c.image->x0 = c.image->y0 = 0;
  c.image->x1 = OPJ_UINT32(w);
  c.image->y1 = OPJ_UINT32(h);
  if (alpha) c.image->comps[3].alpha = 1;
  for (int y = 0; y < h; ++y) {
    const raster::Color32* src = bitmap.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
      c.image->comps[0].data[i] = raster::redOf(src[x]);
      c.image->comps[1].data[i] = raster::greenOf(src[x]);
      c.image->comps[2].data[i] = raster::blueOf(src[x]);
      if (alpha) c.image->comps[3].data[i] = raster::alphaOf(src[x]);
    }
  }
  opj_cparameters_t params;
  libopenjp2::opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;  // lossless
  params.cp_disto_alloc = 1;
  params.irreversible = 0;
  params.tcp_mct = 1;
  // Each resolution level halves the picture; the smallest must keep a pixel.
  int levels = 1;
  while (levels < 6 && (std::min(w, h) >> levels) > 0) ++levels;
  params.numresolution = levels;
  c.codec = libopenjp2::opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  c.stream = makeStream(io, false);
  if (!c.codec || !c.stream)
    return Status::failure(ErrorKind::WriteFailed, "JPEG 2000: cannot start the encoder");
  libopenjp2::opj_set_error_handler(c.codec, onError, &io);
  libopenjp2::opj_set_warning_handler(c.codec, quiet, nullptr);
  libopenjp2::opj_set_info_handler(c.codec, quiet, nullptr);
  const bool ok = libopenjp2::opj_setup_encoder(c.codec, &params, c.image) &&
                  libopenjp2::opj_start_compress(c.codec, c.image, c.stream) && libopenjp2::opj_encode(c.codec, c.stream) &&
                  libopenjp2::opj_end_compress(c.codec, c.stream);
  if (!ok) {
    out.clear();
    return Status::failure(ErrorKind::WriteFailed,
                           "JPEG 2000: " + (io.error.empty() ? std::string("write failed") : io.error));
  }
  return Status::success();
}

}  // namespace zt::imaging
