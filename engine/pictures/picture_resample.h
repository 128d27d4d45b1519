#pragma once
// The fast linear resample of decoded pictures: bilinear between the four
// nearest source pixels, after halving the source by 2 x 2 averages while it
// is more than twice the target's size on a side (so reductions average what
// they cover instead of skipping pixels). Colours are weighted by their alpha,
// so fully transparent pixels lend no colour to their neighbours.

#include <functional>

#include "platform/raster/bitmap32.h"

namespace zt::engine {

// Receives row y (width pixels) of a resampled picture, top row first.
using TResampledRowSink = std::function<void(int y, const raster::Color32* row)>;

// The same resample handed out row by row, so the caller can put each row
// where it belongs (a texture's staging buffer) without a whole intermediate
// picture. Nothing for an empty source or target.
void ResampleFastLinearRows(const raster::Bitmap32& source, int width, int height, const TResampledRowSink& sink);

// The whole of `source` resampled to width x height (an empty bitmap for an
// empty source or target).
raster::Bitmap32 ResampleFastLinear(const raster::Bitmap32& source, int width, int height);

}  // namespace zt::engine
