#include "platform/imaging/packed_picture.h"

#include <new>

#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"

namespace zt::imaging {

namespace {

// The picture the bytes hold; 0 x 0 when they hold none.
raster::Bitmap32 decodeBytes(const PackedPicture::Bytes& Bytes) {
  DecodedImage decoded = decodeImage(std::span<const std::uint8_t>(Bytes));
  if (!decoded.status.ok()) return {};
  return std::move(decoded.bitmap);
}

}  // namespace

PackedPicture::Settings PackedPicture::settingsOf(const raster::Bitmap32& Picture) {
  return Settings{Picture.outerColor(), Picture.clipRect(),  Picture.drawMode(),
                  Picture.combineMode(), Picture.masterAlpha(), Picture.resampler().kind()};
}

PackedPicture::PackedPicture(const raster::Bitmap32& Picture) {
  if (Picture.empty()) return;
  SaveOptions options;
  options.pngAlpha = true;
  try {
    auto png = std::make_shared<Bytes>();
    if (!encodeImage(Picture, ".png", options, *png).ok()) return;
    png->shrink_to_fit();
    png_ = std::move(png);
  } catch (const std::bad_alloc&) {
    return;
  }
  width_ = Picture.width();
  height_ = Picture.height();
  settings_ = settingsOf(Picture);
}

PackedPicture PackedPicture::fromBytes(Bytes Stored) {
  PackedPicture packed;
  const raster::Bitmap32 picture = decodeBytes(Stored);
  if (picture.empty()) return packed;
  Stored.shrink_to_fit();
  packed.png_ = std::make_shared<const Bytes>(std::move(Stored));
  packed.width_ = picture.width();
  packed.height_ = picture.height();
  // A new bitmap's settings, blending.
  packed.settings_.clip = picture.boundsRect();
  packed.settings_.drawMode = raster::DrawMode::Blend;
  return packed;
}

PackedPicture PackedPicture::withResampler(raster::ResamplerKind Kind) const {
  PackedPicture copy(*this);
  copy.settings_.resampler = Kind;
  return copy;
}

raster::Bitmap32 PackedPicture::unpack() const {
  if (empty() || !png_) return {};
  raster::Bitmap32 picture = decodeBytes(*png_);
  if (picture.width() != width_ || picture.height() != height_) return {};
  picture.setOuterColor(settings_.outerColor);
  picture.setClipRect(settings_.clip);
  picture.setDrawMode(settings_.drawMode);
  picture.setCombineMode(settings_.combineMode);
  picture.setMasterAlpha(settings_.masterAlpha);
  if (picture.resampler().kind() != settings_.resampler) picture.setResampler(raster::makeResampler(settings_.resampler));
  return picture;
}

}  // namespace zt::imaging
