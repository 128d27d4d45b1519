#pragma once
// Small setters for a bitmap's resampler and draw settings, as the drawing
// code of the layers above uses them.

#include "platform/raster/bitmap32.h"
#include "platform/raster/resamplers.h"

namespace zt::raster {

// dst gets a resampler of src's kind with the same settings (access mode,
// kernel).
void copyResampler(Bitmap32& dst, const Bitmap32& src);

// A new resampler of that kind (default settings) unless the bitmap's
// resampler already is one; an existing one keeps its settings.
void ensureResampler(Bitmap32& bmp, ResamplerKind kind);

// ensureResampler, then the access mode; a kernel resampler gets a new kernel
// of `kernel` when its kernel is of another kind.
void setResamplerMode(Bitmap32& bmp, ResamplerKind kind, PixelAccessMode access, KernelKind kernel = KernelKind::Box);

// Draw mode and combine mode of src.
void copyDrawMode(Bitmap32& dst, const Bitmap32& src);
void setDrawMode(Bitmap32& bmp, DrawMode mode);
void setDrawCombineMode(Bitmap32& bmp, DrawMode mode, CombineMode combine);

}  // namespace zt::raster
