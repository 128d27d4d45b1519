#include "engine/pictures/picture_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/pictures/picture_probe_memo.h"
#include "engine/pictures/picture_resample.h"
#include "engine/pictures/row_relay.h"
#include "foundation/fit_rects.h"
#include "foundation/path_forms.h"
#include "foundation/text_helpers.h"
#include "platform/imaging/decode_budget.h"
#include "platform/imaging/file_io.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/orientation.h"
#include "platform/shell/places.h"

namespace zt::engine {

std::atomic<std::uint8_t> TextureQuality{0};

namespace {

// What a picture becomes once decoded: its size after fitting (before it is
// turned upright), the quarter turns clockwise that make it upright, and its
// depth.
struct PictureShape {
  int fittedWidth = 0;
  int fittedHeight = 0;
  int quarterTurns = 0;
  int bits = 24;

  int uprightWidth() const { return quarterTurns % 2 != 0 ? fittedHeight : fittedWidth; }
  int uprightHeight() const { return quarterTurns % 2 != 0 ? fittedWidth : fittedHeight; }
};

bool isJpegExtension(const std::string& ext) { return ext == ".jpg" || ext == ".jpeg"; }

// The depth rule shared by measuring and decoding: samples x bits, at least
// 24; ".png" 32; ".gif" with a transparent colour or several frames 32; a
// picture with an alpha channel 32. Anything above 24 is 32.
int pictureBits(const imaging::ImageInfo& info, const std::string& ext) {
  int bits = info.samplesPerPixel * info.bitsPerSample;
  if (bits < 24) bits = 24;
  if (ext == ".png") bits = 32;
  if (ext == ".gif" && (info.transparentColor || info.frameCount > 1)) bits = 32;
  if (info.hasAlpha) bits = 32;
  return bits > 24 ? 32 : 24;
}

// `ext` is the extension of the file asked for (also when the replacement
// picture stands in for it), `info` what the header of the file read says.
PictureShape shapeOf(const imaging::ImageInfo& info, const std::string& ext, int side) {
  PictureShape shape;
  shape.fittedWidth = info.storedWidth;
  shape.fittedHeight = info.storedHeight;
  if (shape.fittedWidth > side || shape.fittedHeight > side) {
    const TRect fitted = CalcFitRect(TRect{0, 0, side, side}, shape.fittedWidth, shape.fittedHeight);
    shape.fittedWidth = fitted.width();
    shape.fittedHeight = fitted.height();
  }
  if (isJpegExtension(ext) && info.hasExif && info.exifTagCount >= 1) {
    if (info.orientation == 3) shape.quarterTurns = 2;
    if (info.orientation == 6) shape.quarterTurns = 1;
    if (info.orientation == 8) shape.quarterTurns = 3;
  }
  shape.bits = pictureBits(info, ext);
  return shape;
}

bool readableSize(const imaging::ImageInfo& info) { return info.storedWidth > 0 && info.storedHeight > 0; }

// The file to read for `path`: the path itself when it names an existing
// file with a folder part, else the replacement picture; empty when that is
// missing too.
std::string fileToRead(const std::string& path) {
  const auto existsWithFolder = [](const std::string& native) {
    return native.find('/') != std::string::npos && RegularFileExists(native);
  };
  if (std::string native = toNativePath(path); existsWithFolder(native)) return native;
  const std::string replacement = ReplacementPicturePath();
  return existsWithFolder(replacement) ? replacement : std::string();
}

}  // namespace

int PictureSideCap(int maxSide, bool videoMode) {
  int cap = 1024;
  if (videoMode) {
    switch (TextureQuality.load(std::memory_order_relaxed)) {
      case 0:
        cap = 1024;
        break;
      case 2:
        cap = 4096;
        break;
      default:
        cap = 2048;
        break;
    }
  }
  return std::min(maxSide, cap);
}

std::string ReplacementPicturePath() { return platform::programFolder() + "/Resources/NoImage.jpg"; }

bool ProbePictureFile(const std::string& path, int maxSide, bool videoMode, int& width, int& height,
                      int& bits) {
  width = 0;
  height = 0;
  bits = 24;
  const int side = PictureSideCap(maxSide, videoMode);
  if (side <= 0) return false;
  const std::string file = fileToRead(path);
  if (file.empty()) return false;
  const std::string ext = imaging::lowerExtension(file);
  imaging::ProbeResult probe = ProbePictureHeader(file);
  if (!probe.status.ok() || !readableSize(probe.info)) {
    probe = ProbePictureHeader(ReplacementPicturePath());
    if (!probe.status.ok() || !readableSize(probe.info)) return false;
  }
  const PictureShape shape = shapeOf(probe.info, ext, side);
  if (shape.fittedWidth <= 0 || shape.fittedHeight <= 0) return false;
  width = shape.uprightWidth();
  height = shape.uprightHeight();
  bits = shape.bits;
  return true;
}

namespace {

// Fits the decoder's rows into the caller's target as they come.
class FittingRowSink final : public imaging::DecodeRowSink {
 public:
  FittingRowSink(const TPictureRowTarget& target, const std::string& ext, int side)
      : target_(target), ext_(ext), side_(side) {}
  bool begin(const imaging::ImageInfo& info, int width, int height) override {
    shape = shapeOf(info, ext_, side_);
    if (shape.quarterTurns != 0 || shape.fittedWidth <= 0 || shape.fittedHeight <= 0) return false;
    if (!TStreamingResample::accepts(width, height, shape.fittedWidth, shape.fittedHeight)) return false;
    if (!target_.begin || !target_.begin(shape.fittedWidth, shape.fittedHeight, shape.bits)) return false;
    stream_.emplace(width, height, shape.fittedWidth, shape.fittedHeight, target_.row);
    if (target_.onHelperThread)
      relay_.emplace(width, [this](const raster::Color32* pixels) { stream_->push(pixels); });
    return true;
  }
  void row(int, const raster::Color32* pixels) override {
    if (relay_) {
      relay_->push(pixels);
    } else {
      stream_->push(pixels);
    }
  }
  // Every row the decoder gave is in the target once this returns.
  void finish() {
    if (relay_) relay_->finish();
  }

  PictureShape shape;

 private:
  const TPictureRowTarget& target_;
  const std::string& ext_;
  int side_;
  std::optional<TStreamingResample> stream_;
  std::optional<TRowRelay> relay_;  // made after stream_, ended before it
};

// The file's bytes are read into a buffer this thread keeps from picture to
// picture: a fresh buffer of a photo's size is new memory each time (the
// allocator maps it for the one picture and unmaps it after), and the
// kernel's faulting in of its pages costs the decode a good part of its time
// again (a 4 MB photo: about a thousand faults, 10-20 ms). The buffer grows
// with a quarter to spare, so that the next photo, a few bytes longer, fits
// as well; one grown past kKeptFileBytes (a small part of what decoding may
// hold, imaging::kDecodeBudgetBytes, for every thread that decodes) is given
// back after its picture. It is not zeroed: the file's bytes are read
// straight over what the last one left.
constexpr std::size_t kKeptFileBytes = std::size_t(32) << 20;
static_assert(kKeptFileBytes * 16 <= imaging::kDecodeBudgetBytes);

imaging::DecodedImage decodeReusingBytes(const std::string& file, const imaging::DecodeOptions& options) {
  thread_local imaging::UninitialisedBytes bytes;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size < kKeptFileBytes && bytes.capacity() < size) {
    bytes.clear();
    bytes.reserve(std::size_t(size + size / 4));
  }
  imaging::DecodedImage out;
  out.status = imaging::readWholeFile(file, bytes);
  if (out.status.ok()) out = imaging::decodeImage(bytes, options, file);
  if (bytes.capacity() > kKeptFileBytes) imaging::UninitialisedBytes().swap(bytes);
  return out;
}

}  // namespace

std::unique_ptr<TPictureBitmap> LoadPictureFileBitmap(const std::string& path, int maxSide, bool videoMode,
                                                      bool deferFit, const TPictureRowTarget* rows) {
  const int side = PictureSideCap(maxSide, videoMode);
  if (side <= 0) return nullptr;
  const std::string file = fileToRead(path);
  if (file.empty()) return nullptr;
  const std::string ext = imaging::lowerExtension(file);
  imaging::DecodeOptions options;
  options.wantedWidth = side;
  options.wantedHeight = side;
  options.autoOrient = false;  // turned below, by the rule the measuring follows
  std::optional<FittingRowSink> sink;
  if (rows != nullptr) options.rowSink = &sink.emplace(*rows, ext, side);
  imaging::DecodedImage decoded = decodeReusingBytes(file, options);
  if (sink) sink->finish();
  options.rowSink = nullptr;
  auto picture = std::make_unique<TPictureBitmap>();
  if (decoded.status.ok() && decoded.streamed) {
    picture->fitWidth = sink->shape.fittedWidth;
    picture->fitHeight = sink->shape.fittedHeight;
    picture->bits = sink->shape.bits;
    picture->streamed = true;
    return picture;
  }
  if (!decoded.status.ok() || decoded.bitmap.empty() || !readableSize(decoded.info)) {
    decoded = imaging::decodeImage(ReplacementPicturePath(), options);
    if (!decoded.status.ok() || decoded.bitmap.empty() || !readableSize(decoded.info)) return nullptr;
    // A file whose header reads but whose pixels do not was measured by its
    // header: the replacement picture takes the size measured.
    const imaging::ProbeResult probe = imaging::probeImage(file);
    if (probe.status.ok() && readableSize(probe.info)) {
      const PictureShape measured = shapeOf(probe.info, ext, side);
      if (measured.fittedWidth <= 0 || measured.fittedHeight <= 0) return nullptr;
      picture->Bitmap = ResampleFastLinear(decoded.bitmap, measured.uprightWidth(), measured.uprightHeight());
      picture->bits = measured.bits;
      return picture;
    }
  }
  const PictureShape shape = shapeOf(decoded.info, ext, side);
  if (shape.fittedWidth <= 0 || shape.fittedHeight <= 0) return nullptr;
  const bool resample = decoded.bitmap.width() != shape.fittedWidth || decoded.bitmap.height() != shape.fittedHeight;
  if (resample && deferFit && shape.quarterTurns == 0) {
    picture->Bitmap = std::move(decoded.bitmap);
    picture->fitWidth = shape.fittedWidth;
    picture->fitHeight = shape.fittedHeight;
  } else if (resample) {
    picture->Bitmap = ResampleFastLinear(decoded.bitmap, shape.fittedWidth, shape.fittedHeight);
  } else {
    picture->Bitmap = std::move(decoded.bitmap);
  }
  if (shape.quarterTurns != 0) picture->Bitmap = imaging::rotateQuarterTurns(picture->Bitmap, shape.quarterTurns);
  picture->bits = shape.bits;
  return picture;
}

}  // namespace zt::engine
