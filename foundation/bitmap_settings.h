#pragma once
// The resampler and draw-mode setters that the 2D library and the templates
// call on 32-bit bitmaps, under the names those callers use.

#include "platform/raster/bitmap_modes.h"

namespace zt {

using TBitmap32 = raster::Bitmap32;

inline void CopyResampler(TBitmap32& Target, const TBitmap32& Source) { raster::copyResampler(Target, Source); }

inline void EnsureResampler(TBitmap32& Bitmap, raster::ResamplerKind Kind) { raster::ensureResampler(Bitmap, Kind); }

inline void SetResamplerMode(TBitmap32& Bitmap, raster::ResamplerKind Kind, raster::PixelAccessMode Access,
                             raster::KernelKind Kernel = raster::KernelKind::Box) {
  raster::setResamplerMode(Bitmap, Kind, Access, Kernel);
}

inline void CopyDrawMode(TBitmap32& Target, const TBitmap32& Source) { raster::copyDrawMode(Target, Source); }

inline void SetDrawMode(TBitmap32& Bitmap, raster::DrawMode Mode) { raster::setDrawMode(Bitmap, Mode); }

inline void SetDrawCombineMode(TBitmap32& Bitmap, raster::DrawMode Mode, raster::CombineMode Combine) {
  raster::setDrawCombineMode(Bitmap, Mode, Combine);
}

}  // namespace zt
