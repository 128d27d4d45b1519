#include "foundation/picture_utils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "foundation/path_forms.h"
#include "platform/imaging/file_io.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/orientation.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"

namespace zt {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNil = "Bitmap32 for LoadPictureToBitmap32 is nil";
constexpr const char* kPrefix = "LoadPictureToBitmap32: ";

bool fileExists(const std::string& nativePath) {
  std::error_code ec;
  return !nativePath.empty() && fs::is_regular_file(nativePath, ec);
}

// B keeps its settings and takes the decoded pixels.
void takePixels(raster::Bitmap32& b, const raster::Bitmap32& picture) {
  b.setSize(picture.width(), picture.height());
  if (!picture.empty())
    std::memcpy(b.bits(), picture.bits(), std::size_t(picture.width()) * std::size_t(picture.height()) * 4);
}

imaging::DecodeOptions decodeOptions(int Wr, int Hr) {
  imaging::DecodeOptions o;
  if (Wr > 0 && Hr > 0) {
    o.wantedWidth = Wr;
    o.wantedHeight = Hr;
  }
  o.autoOrient = true;
  return o;
}

bool noReader(const imaging::Status& s) {
  return s.kind == imaging::ErrorKind::UnknownFormat || s.kind == imaging::ErrorKind::Unsupported;
}

std::string finishLoad(raster::Bitmap32& B, imaging::DecodedImage&& d, const char* invalid) {
  if (!d.status.ok() && !noReader(d.status)) return std::string(kPrefix) + d.status.message;
  if (!d.status.ok() || d.bitmap.empty()) return invalid;
  try {
    takePixels(B, d.bitmap);
  } catch (const std::bad_alloc&) {
    B.setSize(0, 0);
    return std::string(kPrefix) + "out of memory";
  }
  return {};
}

std::string loadFile(raster::Bitmap32& B, const std::string& native, imaging::DecodeOptions options,
                     const char* invalid) {
  if (imaging::lowerExtension(native) == ".mask") options.format = imaging::ImageFormat::Jpeg;
  return finishLoad(B, imaging::decodeImage(native, options), invalid);
}

// Code 6, 7, 8 as clockwise quarter turns; 0 for any other code.
int quarterTurns(int code) {
  switch (code) {
    case 6:
      return 1;
    case 7:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

imaging::Status turnFile(const std::string& native, int code, const std::string& tempName) {
  std::vector<std::uint8_t> bytes;
  imaging::Status s;
  if (IsJpegFileName(native)) {
    const int turns = quarterTurns(code);
    if (turns == 0) return imaging::Status::success();
    s = imaging::readWholeFile(native, bytes);
    if (!s.ok()) return s;
    std::vector<std::uint8_t> turned;
    s = imaging::rotateJpegLossless(bytes, turns, turned);
    if (!s.ok()) return s;
    bytes.swap(turned);
  } else {
    imaging::DecodeOptions o;
    o.autoOrient = false;
    imaging::DecodedImage d = imaging::decodeImage(native, o);
    if (!d.status.ok()) return d.status;
    const raster::Bitmap32 turned = imaging::rotateQuarterTurns(d.bitmap, quarterTurns(code));
    imaging::SaveOptions save;
    save.pngAlpha = true;
    s = imaging::encodeImage(turned, imaging::lowerExtension(native), save, bytes);
    if (!s.ok()) return s;
  }
  // The replacement refuses a picture that may not be written.
  return imaging::replaceFile(native, bytes, tempName);
}

}  // namespace

raster::Bitmap32 Bitmap32ToIEBitmap(const raster::Bitmap32& B) {
  raster::Bitmap32 out;
  takePixels(out, B);
  return out;
}

std::string LoadPictureToBitmap32(raster::Bitmap32* B, const std::string& FileName, int Wr, int Hr) {
  if (!B) return kNil;
  const std::string native = toNativePath(FileName);
  if (!fileExists(native)) return "File not found";
  B->setSize(0, 0);
  B->setDrawMode(raster::DrawMode::Blend);
  return loadFile(*B, native, decodeOptions(Wr, Hr), "Invalid image format");
}

std::string LoadPictureToBitmap32(raster::Bitmap32* B, const std::vector<std::uint8_t>& Stream, int Wr,
                                  int Hr) {
  if (!B) return kNil;
  if (Stream.empty()) return "File not found";
  B->setSize(0, 0);
  B->setDrawMode(raster::DrawMode::Blend);
  return finishLoad(*B, imaging::decodeImage(Stream, decodeOptions(Wr, Hr)), "Invalid image format");
}

std::string LoadPictureToIEBitmap(raster::Bitmap32* T, const std::string& FileName, bool Thumbnail, int Wr,
                                  int Hr) {
  if (!T) return kNil;
  const std::string native = toNativePath(FileName);
  if (!fileExists(native)) return "File not found for LoadPictureToBitmap32";
  T->setSize(0, 0);
  imaging::DecodeOptions o = decodeOptions(Wr, Hr);
  o.thumbnail = Thumbnail;
  return loadFile(*T, native, o, "Invalid image format for LoadPictureToBitmap32");
}

bool ResizeBitmap32(raster::Bitmap32* B, int W, int H, bool KeepAspect) {
  if (!B) return false;
  if (B->width() == W && B->height() == H) return true;
  try {
    raster::Bitmap32 copy = Bitmap32ToIEBitmap(*B);
    copy.setResampler(std::make_unique<raster::LinearResampler>());
    copy.setDrawMode(raster::DrawMode::Opaque);  // the copy replaces B's pixels, alpha included
    int width = W, height = H;
    if (KeepAspect) {
      const TRect fitted = CalcFitRect(TRect{0, 0, W, H}, B->width(), B->height());
      width = fitted.width();
      height = fitted.height();
    }
    B->setSize(width, height);
    if (!B->empty() && !copy.empty()) raster::stretch(*B, B->boundsRect(), copy);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool SaveBitmap32ToFile(const raster::Bitmap32* B, const std::string& FileName, int Dpi) {
  if (!B) return false;
  imaging::SaveOptions o;
  o.dpi = Dpi == -1 ? 0 : Dpi;
  o.pngAlpha = true;
  try {
    return imaging::saveImage(*B, toNativePath(FileName), o).ok();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SaveBitmap32ToStreamPNG(const raster::Bitmap32* B, std::vector<std::uint8_t>& Stream) {
  if (!B) return false;
  imaging::SaveOptions o;
  o.pngAlpha = true;
  try {
    return imaging::encodeImage(*B, ".png", o, Stream).ok();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool IsJpegFileName(const std::string& FileName) {
  const std::string ext = imaging::lowerExtension(toNativePath(FileName));
  return ext == ".jpeg" || ext == ".jpg";
}

std::string RotateTempFileName(const std::string& FileName) {
  std::string temp = FileName + ".tmp";
  std::error_code ec;
  while (fs::exists(fs::symlink_status(temp, ec))) temp += ".tmp";
  return temp;
}

std::string RotateImageFile(const std::string& FileName, int Code) {
  const std::string native = toNativePath(FileName);
  const std::string temp = RotateTempFileName(native);
  imaging::Status s;
  try {
    // The replacement removes its temporary file whenever it fails.
    s = turnFile(native, Code, fs::path(temp).filename().string());
  } catch (const std::bad_alloc&) {
    s = imaging::Status::failure(imaging::ErrorKind::TooLarge, "out of memory");
  }
  if (!s.ok()) return std::string(kWriteErrorText) + s.message;
  return {};
}

}  // namespace zt
