#include "platform/raster/bitmap_modes.h"

namespace zt::raster {

void copyResampler(Bitmap32& dst, const Bitmap32& src) {
  if (&dst == &src) return;
  dst.setResampler(src.resampler().clone());
}

void ensureResampler(Bitmap32& bmp, ResamplerKind kind) {
  if (bmp.resampler().kind() != kind) bmp.setResampler(makeResampler(kind));
}

void setResamplerMode(Bitmap32& bmp, ResamplerKind kind, PixelAccessMode access, KernelKind kernel) {
  ensureResampler(bmp, kind);
  Resampler& r = bmp.resampler();
  r.setAccessMode(access);
  if (auto* k = dynamic_cast<KernelResampler*>(&r); k && k->kernel().kind() != kernel) k->setKernel(makeKernel(kernel));
}

void copyDrawMode(Bitmap32& dst, const Bitmap32& src) {
  dst.setDrawMode(src.drawMode());
  dst.setCombineMode(src.combineMode());
}

void setDrawMode(Bitmap32& bmp, DrawMode mode) { bmp.setDrawMode(mode); }

void setDrawCombineMode(Bitmap32& bmp, DrawMode mode, CombineMode combine) {
  bmp.setDrawMode(mode);
  bmp.setCombineMode(combine);
}

}  // namespace zt::raster
