#pragma once
// The fast linear resample of decoded pictures: bilinear between the four
// nearest source pixels, after halving the source by 2 x 2 averages while it
// is more than twice the target's size on a side (so reductions average what
// they cover instead of skipping pixels). Colours are weighted by their alpha,
// so fully transparent pixels lend no colour to their neighbours.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::engine {

// Receives row y (width pixels) of a resampled picture, top row first.
using TResampledRowSink = std::function<void(int y, const raster::Color32* row)>;

// The same resample handed out row by row, so the caller can put each row
// where it belongs (a texture's staging buffer) without a whole intermediate
// picture. Nothing for an empty source or target.
void ResampleFastLinearRows(const raster::Bitmap32& source, int width, int height, const TResampledRowSink& sink);

// The same resample fed the source one row at a time, top row first (as a
// decoder makes them), handing out each target row to the sink as soon as
// the source rows it lies between have come; it keeps two source rows. For
// sources at most twice the target's size on each side (nothing to halve:
// see accepts).
class TStreamingResample {
 public:
  static bool accepts(int sourceWidth, int sourceHeight, int width, int height);
  TStreamingResample(int sourceWidth, int sourceHeight, int width, int height, TResampledRowSink sink);
  // The next source row (sourceWidth pixels).
  void push(const raster::Color32* row);

 private:
  void handOut(int y, int sy, int sy1);

  int sourceWidth_, sourceHeight_, width_, height_;
  TResampledRowSink sink_;
  std::vector<int> firstX_, weightX_, firstY_, weightY_;
  std::vector<std::uint16_t> weights8_;  // per target column: 256 - w four times, w four times
  int pushed_ = 0, next_ = 0;  // source rows come so far; the next target row
  // The last two source rows by row parity: as they came, blended across
  // (opaque rows only), and whether they are opaque.
  std::vector<raster::Color32> raw_[2], across_[2];
  bool opaque_[2] = {false, false};
  std::vector<raster::Color32> line_;
};

// The whole of `source` resampled to width x height (an empty bitmap for an
// empty source or target).
raster::Bitmap32 ResampleFastLinear(const raster::Bitmap32& source, int width, int height);

}  // namespace zt::engine
