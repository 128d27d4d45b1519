#pragma once
// A small picture kept as its PNG bytes instead of its pixels.
//
// A PackedPicture is what a thumbnail costs while nobody draws it: the
// lossless PNG (with an alpha channel) of a straight-alpha Bitmap32, its size
// and the bitmap's draw settings (draw and combine mode, master alpha, outer
// colour, clip rectangle, resampler kind). unpack() gives back the very
// pixels and settings it was packed from. Copies share the bytes, which
// never change, so a copy costs a few words and any thread may read one.
// Packing compresses the picture (a few milliseconds for a thumbnail):
// callers that make many of them do it on their worker threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/bitmap32.h"
#include "platform/raster/resamplers.h"

namespace zt::imaging {

class PackedPicture {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // No picture.
  PackedPicture() = default;
  // Compresses Picture; an empty picture (or one that cannot be compressed)
  // gives no picture.
  explicit PackedPicture(const raster::Bitmap32& Picture);

  // Takes the stored bytes of a picture (PNG or any format the readers
  // know) as they are, when they decode to a picture; the unpacked picture
  // has a new bitmap's settings and blends, as a loaded picture does.
  // No picture for bytes that hold none.
  static PackedPicture fromBytes(Bytes Stored);

  bool empty() const { return width_ <= 0 || height_ <= 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The bytes (PNG unless taken from stored bytes); null for no picture.
  const std::shared_ptr<const Bytes>& png() const { return png_; }
  // The bytes held: what the picture costs.
  std::size_t packedSize() const { return png_ ? png_->size() : 0; }

  // The picture; 0 x 0 for none.
  raster::Bitmap32 unpack() const;
  // The same bytes, unpacked with a resampler of Kind.
  PackedPicture withResampler(raster::ResamplerKind Kind) const;

  // The same bytes (so the same picture and settings).
  bool sameAs(const PackedPicture& Other) const {
    return png_ == Other.png_ && width_ == Other.width_ && height_ == Other.height_ &&
           settings_ == Other.settings_;
  }

 private:
  struct Settings {
    raster::Color32 outerColor = raster::clTransparent32;
    raster::IntRect clip{};
    raster::DrawMode drawMode = raster::DrawMode::Opaque;
    raster::CombineMode combineMode = raster::CombineMode::Blend;
    std::uint8_t masterAlpha = 255;
    raster::ResamplerKind resampler = raster::ResamplerKind::Nearest;
    friend bool operator==(const Settings&, const Settings&) = default;
  };
  static Settings settingsOf(const raster::Bitmap32& Picture);

  int width_ = 0;
  int height_ = 0;
  Settings settings_;
  std::shared_ptr<const Bytes> png_;
};

}  // namespace zt::imaging
