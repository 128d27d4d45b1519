/*
 * Makes small JPEG, PNG, GIF and TIFF files in memory for the tests, along with helpers that
 * compare pixels and move bytes to and from temporary files. Each encoder turns a bitmap, palette
 * indices or plain values into rows, hands them to the format's library and returns the encoded
 * bytes. JPEG metadata is spliced into a finished JPEG afterwards, without encoding it again. PNG
 * and GIF output is collected through write callbacks, while TIFF goes through a temporary file. A
 * failure reported by an encoder becomes a std::runtime_error, which ends the test that asked for
 * the fixture.
 */
#include "test_pictures.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zt::imaging::testing {

// Sizes are compared first, so the row loop never reads past the smaller picture. Rows are fetched
// one at a time through scanLine, and alpha takes part in the comparison like the colours do.
bool samePixels(const raster::Bitmap32& a, const raster::Bitmap32& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.scanLine(y), a.scanLine(y) + a.width(), b.scanLine(y))) return false;
  }
  return true;
}

raster::Bitmap32 quadrants(int width, int height) {
  raster::Bitmap32 b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With odd sizes the extra column or row goes to the right or bottom: a width of 5 gives
      // columns 0 and 1 to the left and 2 to 4 to the right.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      b.pixel(x, y) = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    }
  }
  return b;
}

namespace {

// Shared by the JPEG fixtures. A pitch of 0 tells TurboJPEG that the rows are tightly packed, so
// its callers need no row size of their own.
Bytes compress(const unsigned char* pixels, int width, int pitch, int height, int format, int subsamp,
               int quality) {
  tjhandle tj = tjInitCompress();
  // A null buffer with size 0 makes TurboJPEG allocate the output itself; that memory must go back
  // through tjFree once it has been copied.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, pixels, width, pitch, height, format, &buffer, &size, subsamp, quality, 0);
  // Copied into a string before tjDestroy, since the message text belongs to the handle.
  std::string error = rc != 0 ? tjGetErrorStr2(tj) : "";
  tjDestroy(tj);
  if (rc != 0) throw std::runtime_error("TurboJPEG: " + error);
  Bytes out(buffer, buffer + size);
  tjFree(buffer);
  return out;
}

// Where a new segment goes: after the JFIF APP0 when there is one.
std::size_t insertionPoint(const Bytes& jpeg) {
  // The length field at bytes 4 and 5 counts itself but not the marker, so the segment ends at 4 +
  // length. A 16-byte APP0 gives 20; without one, the new segment goes right after the two-byte
  // start marker.
  if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) return 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]);
  return 2;
}

// Splices one segment into a copy of the JPEG. As the place is always directly after APP0 or the
// start marker, a segment inserted later comes before one inserted earlier.
Bytes insertSegment(const Bytes& jpeg, std::uint8_t marker, const Bytes& payload) {
  Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(insertionPoint(jpeg)));
  // The stored length includes its own two bytes and is written high byte first: a payload of 300
  // bytes gives 302, stored as 0x01 0x2E. A payload can therefore have at most 65533 bytes.
  const std::size_t length = payload.size() + 2;
  out.push_back(0xFF);
  out.push_back(marker);
  out.push_back(std::uint8_t(length >> 8));
  out.push_back(std::uint8_t(length));
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(insertionPoint(jpeg)), jpeg.end());
  return out;
}

}  // namespace

Bytes jpegOf(const raster::Bitmap32& bitmap, int quality, bool subsample420) {
  // TJPF_BGRA matches a 0xAARRGGBB value as it lies in little-endian memory. JPEG has no alpha, so
  // that byte is dropped.
  return compress(reinterpret_cast<const unsigned char*>(bitmap.bits()), bitmap.width(), 0, bitmap.height(),
                  TJPF_BGRA, subsample420 ? TJSAMP_420 : TJSAMP_444, quality);
}

Bytes greyJpeg(int width, int height, std::uint8_t leftGrey, std::uint8_t rightGrey) {
  // One byte per pixel, with the left value in columns below width / 2. The sharp edge lets a test
  // sample each half away from the middle.
  Bytes grey(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) grey[std::size_t(y * width + x)] = x < width / 2 ? leftGrey : rightGrey;
  return compress(grey.data(), width, 0, height, TJPF_GRAY, TJSAMP_GRAY, 95);
}

Bytes cmykJpeg(int width, int height, const std::uint8_t left[4], const std::uint8_t right[4]) {
  // Four bytes per pixel, copied exactly as the caller gives them; any inversion of the ink values
  // is up to the caller.
  Bytes cmyk(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(&cmyk[std::size_t(y * width + x) * 4], x < width / 2 ? left : right, 4);
  return compress(cmyk.data(), width, 0, height, TJPF_CMYK, TJSAMP_444, 95);
}

Bytes withExif(const Bytes& jpeg, int orientation, bool bigEndian, const Bytes& thumbnail) {
  const char* exifHeader = "Exif\0\0";
  // The length is given explicitly because the header contains zero bytes, at which a plain C
  // string would end. The TIFF offsets below count from after these six bytes.
  Bytes t(exifHeader, exifHeader + 6);
  // Writes a value in the byte order the file declares: 42 becomes 00 2A for big-endian and 2A 00
  // for little-endian. u32 builds on it and orders the two halves the same way.
  auto u16 = [&](std::uint16_t v) {
    if (bigEndian) {
      t.push_back(std::uint8_t(v >> 8));
      t.push_back(std::uint8_t(v));
    } else {
      t.push_back(std::uint8_t(v));
      t.push_back(std::uint8_t(v >> 8));
    }
  };
  auto u32 = [&](std::uint32_t v) {
    if (bigEndian) {
      u16(std::uint16_t(v >> 16));
      u16(std::uint16_t(v));
    } else {
      u16(std::uint16_t(v));
      u16(std::uint16_t(v >> 16));
    }
  };
  t.push_back(bigEndian ? 'M' : 'I');
  t.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  // Offset of IFD0, which follows directly on the eight bytes of byte order mark, magic number and
  // this offset.
  u32(8);
  u16(2);  // entries
  // Make: ASCII, 4 bytes, inline.
  u16(0x010F);
  u16(2);
  // Four bytes just fill the entry's value field, so the text stands in the entry itself and no
  // offset is needed.
  u32(4);
  t.insert(t.end(), {'C', 'a', 'm', 0});
  // Orientation: SHORT, 1 value, inline (left-justified).
  u16(0x0112);
  u16(3);
  u32(1);
  u16(std::uint16_t(orientation));
  // Pads the two-byte value to the four-byte field. The value comes first in both byte orders,
  // which is why this is not one u32 call.
  u16(0);
  if (thumbnail.empty()) {
    u32(0);  // no next IFD
    return insertSegment(jpeg, 0xE1, t);
  }
  // IFD1 at 38 (8 + 2 + 2 * 12 + 4), the thumbnail after it at 68.
  u32(38);
  u16(2);
  u16(0x0201);
  u16(4);
  u32(1);
  // Where the thumbnail starts: IFD1 at 38 takes 2 + 2 * 12 + 4 = 30 bytes. Adding an entry to
  // either directory moves this offset, and one added to IFD0 also moves the 38.
  u32(68);
  u16(0x0202);
  u16(4);
  u32(1);
  u32(std::uint32_t(thumbnail.size()));
  // Ends the chain of directories; these four bytes are part of the 30 counted for IFD1, so the
  // thumbnail must come after them.
  u32(0);
  t.insert(t.end(), thumbnail.begin(), thumbnail.end());
  return insertSegment(jpeg, 0xE1, t);
}

Bytes withComment(const Bytes& jpeg, const std::string& text) {
  return insertSegment(jpeg, 0xFE, Bytes(text.begin(), text.end()));
}

namespace {

struct PngSink {
  Bytes bytes;
};

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + n);
}
// Output goes to memory, so there is nothing to flush. The function is still needed: given null,
// libpng would fall back to its own flush, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

// Holds the calls that may fail, apart from the caller's set-up. A libpng error jumps back to the
// setjmp and returns false; this frame has no objects with destructors, so the jump skips none,
// and the caller still frees the structs.
bool pngRun(png_structp png, png_infop info, int w, int h, int colorType, int depth, bool interlaced,
            png_bytepp rows, const std::vector<png_color>* palette, const std::vector<png_byte>* trns) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette->data(), int(palette->size()));
  if (trns && !trns->empty()) png_set_tRNS(png, info, trns->data(), int(trns->size()), nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

Bytes pngFromRows(int w, int h, int colorType, int depth, bool interlaced, std::vector<Bytes>& rowData,
                  const std::vector<png_color>* palette = nullptr,
                  const std::vector<png_byte>* trns = nullptr) {
  PngSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &sink, pngWrite, pngFlush);
  std::vector<png_bytep> rows;
  // These pointers lead into rowData, which must stay unchanged until pngRun returns.
  for (Bytes& r : rowData) rows.push_back(r.data());
  const bool ok = pngRun(png, info, w, h, colorType, depth, interlaced, rows.data(), palette, trns);
  // Runs before the throw, so the structs are released on failure as well.
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("libpng failed");
  return sink.bytes;
}

}  // namespace

Bytes pngOf(const raster::Bitmap32& b, int colorType, int bitDepth, bool interlaced) {
  std::vector<Bytes> rows;
  for (int y = 0; y < b.height(); ++y) {
    Bytes row;
    for (int x = 0; x < b.width(); ++x) {
      const raster::Color32 c = b.pixel(x, y);
      std::vector<std::uint8_t> channels;
      switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
          channels = {raster::redOf(c)};
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          channels = {raster::redOf(c), raster::alphaOf(c)};
          break;
        case PNG_COLOR_TYPE_RGB:
          channels = {raster::redOf(c), raster::greenOf(c), raster::blueOf(c)};
          break;
        default:
          channels = {raster::redOf(c), raster::greenOf(c), raster::blueOf(c), raster::alphaOf(c)};
          break;
      }
      for (std::uint8_t v : channels) {
        row.push_back(v);
        // Doubling the byte scales 8 bits to the full 16-bit range: 0x80 becomes 0x8080, and 0xFF
        // becomes 0xFFFF. Both bytes are equal, so their order does not matter.
        if (bitDepth == 16) row.push_back(v);  // v * 257
      }
    }
    rows.push_back(row);
  }
  return pngFromRows(b.width(), b.height(), colorType, bitDepth, interlaced, rows);
}

Bytes palettePng(int width, int height, const std::vector<raster::Color32>& palette,
                 const std::vector<std::uint8_t>& indices) {
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  bool anyAlpha = false;
  for (raster::Color32 c : palette) {
    plte.push_back(png_color{raster::redOf(c), raster::greenOf(c), raster::blueOf(c)});
    trns.push_back(raster::alphaOf(c));
    anyAlpha = anyAlpha || raster::alphaOf(c) != 255;
  }
  // A fully opaque palette gets no tRNS chunk, because pngRun skips an empty list. One translucent
  // colour is enough to write alpha for the whole palette.
  if (!anyAlpha) trns.clear();
  std::vector<Bytes> rows;
  for (int y = 0; y < height; ++y)
    rows.emplace_back(indices.begin() + y * width, indices.begin() + (y + 1) * width);
  return pngFromRows(width, height, PNG_COLOR_TYPE_PALETTE, 8, false, rows, &plte, &trns);
}

namespace {

// giflib passes on the Bytes given to EGifOpen as UserData. Returning n reports that the whole
// block was written; a smaller count would count as a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

}  // namespace

Bytes gifOf(int screenWidth, int screenHeight, const std::vector<raster::Color32>& palette,
            const std::vector<GifFrame>& frames, int transparentIndex) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gifWrite, &error);
  if (!gif) throw std::runtime_error("giflib: cannot open");
  // Selects GIF89a, which the graphic control extension needs. It must come before the screen
  // descriptor, as the version is written along with it.
  EGifSetGifVersion(gif, true);
  // giflib accepts colour maps only in powers of two. Five colours give a map of 8, whose last
  // three entries are filled with clBlack32.
  int count = 2;
  while (count < int(palette.size())) count *= 2;
  ColorMapObject* map = GifMakeMapObject(count, nullptr);
  for (int i = 0; i < count; ++i) {
    const raster::Color32 c = i < int(palette.size()) ? palette[std::size_t(i)] : raster::clBlack32;
    map->Colors[i] = GifColorType{raster::redOf(c), raster::greenOf(c), raster::blueOf(c)};
  }
  bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) == GIF_OK;
  for (std::size_t f = 0; f < frames.size() && ok; ++f) {
    const GifFrame& fr = frames[f];
    // The extension applies to the image that follows it, so it is written before the first
    // frame's descriptor and later frames have no transparent index.
    if (f == 0 && transparentIndex >= 0) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      gcb.TransparentColor = transparentIndex;
      GifByteType ext[4];
      const size_t n = EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, fr.left, fr.top, fr.width, fr.height, fr.interlaced, nullptr) == GIF_OK;
    // Interlaced frames are stored in four passes of rows.
    std::vector<int> order;
    if (fr.interlaced) {
      // The rows start at 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. A height of 10 gives 0 8, 4,
      // 2 6, 1 3 5 7 9. giflib writes lines in the order it gets them, so the sorting has to
      // happen here.
      for (int start : {0, 4, 2, 1}) {
        const int step = start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2;
        for (int y = start; y < fr.height; y += step) order.push_back(y);
      }
    } else {
      for (int y = 0; y < fr.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> line(fr.indices.begin() + y * fr.width,
                                     fr.indices.begin() + (y + 1) * fr.width);
      ok = ok && EGifPutLine(gif, line.data(), fr.width) == GIF_OK;
    }
  }
  // Closing also writes the end of the file into out, so it must come before the return, and it is
  // done before the throw too.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  if (!ok) throw std::runtime_error("giflib: cannot write");
  return out;
}

std::string writeTemp(const std::string& name, const Bytes& bytes) {
  // An unset or empty TMPDIR falls back to /tmp. An existing file of the same name is overwritten.
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// A file that cannot be opened gives empty bytes rather than an error.
Bytes readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Bytes tiffOf(const raster::Bitmap32& b, bool alpha) {
  // Creates an empty file just to get its path, which libtiff then opens for writing. The name is
  // fixed, so each call replaces the file of the one before.
  const std::string path = writeTemp("fixture.tif", {});
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("libtiff: cannot open");
  const int channels = alpha ? 4 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(b.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(b.height()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
  if (alpha) {
    // Declares the fourth sample as alpha that is not multiplied into the colours, matching the
    // straight channel values copied below.
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  Bytes row(std::size_t(b.width()) * std::size_t(channels));
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const raster::Color32 c = b.pixel(x, y);
      std::uint8_t* p = &row[std::size_t(x * channels)];
      p[0] = raster::redOf(c);
      p[1] = raster::greenOf(c);
      p[2] = raster::blueOf(c);
      if (alpha) p[3] = raster::alphaOf(c);
    }
    TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
  }
  // Must come before readAll, because closing is what completes the file with its directory.
  TIFFClose(tif);
  return readAll(path);
}

::testing::AssertionResult colorNear(raster::Color32 actual, raster::Color32 expected, int tolerance) {
  const int channels[4][2] = {{raster::alphaOf(actual), raster::alphaOf(expected)},
                              {raster::redOf(actual), raster::redOf(expected)},
                              {raster::greenOf(actual), raster::greenOf(expected)},
                              {raster::blueOf(actual), raster::blueOf(expected)}};
  for (const auto& c : channels) {
    // The limit is inclusive and holds for each channel separately: with a tolerance of 3, 250
    // against 253 passes and 250 against 254 fails. The message shows the whole colours, not the
    // channel that differed.
    if (std::abs(c[0] - c[1]) > tolerance) {
      char text[96];
      std::snprintf(text, sizeof text, "colour %08X, expected %08X (tolerance %d)", actual, expected,
                    tolerance);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace zt::imaging::testing
