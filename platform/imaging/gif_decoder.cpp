#include "platform/imaging/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/imaging/decode_budget.h"
#include "platform/imaging/header_probe.h"
#include "platform/shell/loaded_libraries.h"

namespace zt::imaging {

namespace {

// The library's functions, found in it when it is opened with the first
// picture that needs it (loadGiflib).
#define ZT_GIFLIB_FUNCTIONS(X, ns) \
  X(ns, DGifCloseFile) X(ns, DGifGetExtension) X(ns, DGifGetExtensionNext) X(ns, DGifGetImageDesc) \
  X(ns, DGifGetLine) X(ns, DGifGetRecordType) X(ns, DGifOpen) X(ns, GifErrorString)
ZT_OPENED_LIBRARIES(giflib, ZT_GIFLIB_FUNCTIONS, loadGiflib, "giflib", "libgif.so.7")

struct GifIo {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int n) {
  auto* io = static_cast<GifIo*>(gif->UserData);
  const std::size_t k = std::min(std::size_t(n < 0 ? 0 : n), io->bytes.size() - io->pos);
  std::memcpy(out, io->bytes.data() + io->pos, k);
  io->pos += k;
  return int(k);
}

class GifFile {
 public:
  explicit GifFile(GifFileType* g) : g_(g) {}
  ~GifFile() {
    int error = 0;
    if (g_) giflib::DGifCloseFile(g_, &error);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  GifFileType* get() const { return g_; }

 private:
  GifFileType* g_;
};

Status gifError(int code) {
  const char* text = giflib::GifErrorString(code);
  return Status::failure(ErrorKind::Corrupt, std::string("GIF: ") + (text ? text : "cannot be read"));
}

}  // namespace

DecodedImage decodeGif(std::span<const std::uint8_t> bytes) {
  DecodedImage out;
  HeaderProbe header = probeHeader(bytes, true, ImageFormat::Gif);
  if (header.outcome != HeaderProbe::Outcome::Ok) {
    out.status = header.status;
    return out;
  }
  out.info = header.info;
  if (out.status = loadGiflib(); !out.status.ok()) return out;
  GifIo io{bytes, 0};
  int error = 0;
  GifFile file(giflib::DGifOpen(&io, readGif, &error));
  GifFileType* gif = file.get();
  if (!gif) {
    out.status = gifError(error);
    return out;
  }
  const int width = out.info.width, height = out.info.height;
  // The picture, one row of a frame, giflib's decoder state.
  DecodeBudget::Reservation reservation;
  out.status = DecodeBudget::shared().reserve(
      budgetSum(budgetBytes(std::uint64_t(width), std::uint64_t(height), 4), std::size_t(1) << 20), "GIF",
      reservation);
  if (!out.status.ok()) return out;
  int transparent = -1;
  try {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (giflib::DGifGetRecordType(gif, &type) == GIF_ERROR) {
        out.status = gifError(gif->Error);
        return out;
      }
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (giflib::DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
          out.status = gifError(gif->Error);
          return out;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
        while (ext) {
          if (giflib::DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
            out.status = gifError(gif->Error);
            return out;
          }
        }
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (giflib::DGifGetImageDesc(gif) == GIF_ERROR) {
          out.status = gifError(gif->Error);
          return out;
        }
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) {
          out.status = Status::failure(ErrorKind::Corrupt, "GIF: the frame has no colour table");
          return out;
        }
        if (d.Width <= 0 || d.Height <= 0 || d.Width > kMaxSide || d.Height > kMaxSide) {
          out.status = Status::failure(ErrorKind::Corrupt, "GIF: the frame has no size");
          return out;
        }
        out.bitmap.setSize(width, height, raster::clTransparent32);
        std::vector<GifPixelType> line(std::size_t(d.Width));
        // Interlaced frames come in four passes of rows.
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        const bool covered =
            d.Left <= 0 && d.Top <= 0 && d.Left + d.Width >= width && d.Top + d.Height >= height;
        bool usedTransparent = false;
        for (int pass = 0; pass < passes; ++pass) {
          const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
          for (int row = start; row < d.Height; row += step) {
            if (giflib::DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
              out.bitmap = {};
              out.status = gifError(gif->Error);
              return out;
            }
            const int y = d.Top + row;
            if (y < 0 || y >= height) continue;
            raster::Color32* dst = out.bitmap.scanLine(y);
            for (int col = 0; col < d.Width; ++col) {
              const int x = d.Left + col;
              if (x < 0 || x >= width) continue;
              const int index = line[std::size_t(col)];
              if (index == transparent) {
                usedTransparent = true;
                continue;
              }
              if (index < map->ColorCount) {
                const GifColorType& c = map->Colors[index];
                dst[x] = raster::color32(c.Red, c.Green, c.Blue);
              } else {
                dst[x] = raster::clBlack32;
              }
            }
          }
        }
        out.hasAlpha = usedTransparent || !covered || transparent >= 0;
        return out;
      } else if (type == TERMINATE_RECORD_TYPE) {
        out.status = Status::failure(ErrorKind::Corrupt, "GIF: no picture");
        return out;
      }
    }
  } catch (const std::bad_alloc&) {
    out.bitmap = {};
    out.status = Status::failure(ErrorKind::TooLarge, "GIF: out of memory");
    return out;
  }
}

}  // namespace zt::imaging
