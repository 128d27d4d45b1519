#pragma once
// Turning and mirroring whole bitmaps: the eight EXIF orientations and
// quarter turns.

#include "platform/raster/bitmap32.h"

namespace zt::imaging {

// The picture as it should be seen, for a bitmap stored with EXIF
// orientation 1..8 (2 mirrored, 3 half turn, 4 flipped, 5 transposed,
// 6 stored a quarter turn counter-clockwise (shown turned clockwise),
// 7 transversed, 8 the other quarter turn). Other values give a copy.
raster::Bitmap32 applyOrientation(const raster::Bitmap32& source, int orientation);

// The bitmap turned clockwise by `quarterTurns` quarter turns (any integer;
// negative turns counter-clockwise).
raster::Bitmap32 rotateQuarterTurns(const raster::Bitmap32& source, int quarterTurns);

// Whether an orientation swaps width and height (5 to 8).
constexpr bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace zt::imaging
