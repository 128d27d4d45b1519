#pragma once
// Resamplers: how a bitmap is sampled when it is stretched (draw.h) or
// transformed (affine.h).
//
//  - Nearest: the pixel under each sample point; blocky when enlarged.
//  - Linear: bilinear between the four nearest pixel centres when enlarging;
//    a triangle filter widened by the scale when reducing, so a thumbnail
//    averages the pixels it covers instead of skipping them.
//  - Draft: a fast box average of the source pixels each destination pixel
//    covers when reducing; like Linear when enlarging or transforming.
//  - Kernel: a separable filter kernel (Kernel below; a box kernel today),
//    widened by the scale when reducing.
//
// Filtering weights colours by their alpha (premultiplied arithmetic), so the
// colour of a fully transparent pixel does not bleed into its neighbours; an
// area that is fully transparent keeps the plain average of its colours.
//
// The pixel access mode says what lies outside the sampled rectangle:
//  - Safe: a sample point outside gives the bitmap's outer colour; near the
//    edge inside, the filter repeats the edge pixels.
//  - Wrap: the rectangle repeats (tiling) in both directions.
//  - TransparentEdge: everything outside is transparent, so filtered edges
//    fade to transparent.

#include <functional>
#include <memory>

#include "platform/raster/bitmap32.h"

namespace zt::raster {

enum class ResamplerKind { Nearest, Linear, Draft, Kernel };
enum class PixelAccessMode { Safe, Wrap, TransparentEdge };
enum class KernelKind { Box };

// A symmetric filter of the kernel resampler, in source pixels.
class Kernel {
 public:
  virtual ~Kernel() = default;
  virtual KernelKind kind() const = 0;
  virtual std::unique_ptr<Kernel> clone() const = 0;
  // Half-width of the support: filter(x) is 0 for |x| > width().
  virtual float width() const = 0;
  virtual float filter(float x) const = 0;
};

// 1 on (-0.5, 0.5], 0 elsewhere: at x = pixel centre - sample point, so a
// point on the boundary of two pixels takes the right or lower one, as
// nearest-neighbour sampling does.
class BoxKernel final : public Kernel {
 public:
  KernelKind kind() const override { return KernelKind::Box; }
  std::unique_ptr<Kernel> clone() const override { return std::make_unique<BoxKernel>(*this); }
  float width() const override { return 0.5f; }
  float filter(float x) const override { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }
};

std::unique_ptr<Kernel> makeKernel(KernelKind kind);

// The samples of one source rectangle, made by a resampler for one drawing
// operation (so per-operation tables are built once, and the per-row call is
// the only virtual one).
class Sampler {
 public:
  virtual ~Sampler() = default;
  // `count` colours at the points (u0 + i du, v0 + i dv), in source pixels
  // from the top-left corner of the sampled rectangle (pixel (i, j) covers
  // [i, i + 1) x [j, j + 1)).
  virtual void sampleSpan(double u0, double v0, double du, double dv, int count, Color32* out) const = 0;
  // How far outside the rectangle a sample can still see it in
  // TransparentEdge mode (0 for point sampling).
  virtual double reach() const = 0;
};

// Receives one destination row of a stretch: `row` holds the colours of the
// columns area.left .. area.right - 1 of row y.
using RowSink = std::function<void(int y, const Color32* row)>;

class Resampler {
 public:
  virtual ~Resampler() = default;
  virtual ResamplerKind kind() const = 0;
  // A resampler of the same kind with the same settings.
  virtual std::unique_ptr<Resampler> clone() const = 0;

  PixelAccessMode accessMode() const { return access_; }
  void setAccessMode(PixelAccessMode m) { access_ = m; }

  // Stretches `srcRect` of `src` (limited to the bitmap) over `dstRect` and
  // hands the rows of `area` (a part of dstRect) to `sink`, top to bottom.
  // Nothing happens when any of the rectangles is empty.
  virtual void stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
                       const RowSink& sink) const = 0;

  // A sampler of `srcRect` of `src` (limited to the bitmap). The bitmap must
  // outlive the sampler and stay unchanged while it is used.
  virtual std::unique_ptr<Sampler> makeSampler(const Bitmap32& src, const IntRect& srcRect) const = 0;

 protected:
  PixelAccessMode access_ = PixelAccessMode::Safe;
};

class NearestResampler final : public Resampler {
 public:
  ResamplerKind kind() const override { return ResamplerKind::Nearest; }
  std::unique_ptr<Resampler> clone() const override { return std::make_unique<NearestResampler>(*this); }
  void stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
               const RowSink& sink) const override;
  std::unique_ptr<Sampler> makeSampler(const Bitmap32& src, const IntRect& srcRect) const override;
};

class LinearResampler final : public Resampler {
 public:
  ResamplerKind kind() const override { return ResamplerKind::Linear; }
  std::unique_ptr<Resampler> clone() const override { return std::make_unique<LinearResampler>(*this); }
  void stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
               const RowSink& sink) const override;
  std::unique_ptr<Sampler> makeSampler(const Bitmap32& src, const IntRect& srcRect) const override;
};

class DraftResampler final : public Resampler {
 public:
  ResamplerKind kind() const override { return ResamplerKind::Draft; }
  std::unique_ptr<Resampler> clone() const override { return std::make_unique<DraftResampler>(*this); }
  void stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
               const RowSink& sink) const override;
  std::unique_ptr<Sampler> makeSampler(const Bitmap32& src, const IntRect& srcRect) const override;
};

class KernelResampler final : public Resampler {
 public:
  KernelResampler() : kernel_(std::make_unique<BoxKernel>()) {}
  KernelResampler(const KernelResampler& o) : Resampler(o), kernel_(o.kernel_->clone()) {}
  KernelResampler& operator=(const KernelResampler& o) {
    if (this != &o) {
      Resampler::operator=(o);
      kernel_ = o.kernel_->clone();
    }
    return *this;
  }

  ResamplerKind kind() const override { return ResamplerKind::Kernel; }
  std::unique_ptr<Resampler> clone() const override { return std::make_unique<KernelResampler>(*this); }

  const Kernel& kernel() const { return *kernel_; }
  // Null restores the box kernel.
  void setKernel(std::unique_ptr<Kernel> k) { kernel_ = k ? std::move(k) : std::make_unique<BoxKernel>(); }

  void stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
               const RowSink& sink) const override;
  std::unique_ptr<Sampler> makeSampler(const Bitmap32& src, const IntRect& srcRect) const override;

 private:
  std::unique_ptr<Kernel> kernel_;
};

// A new resampler of that kind with default settings (Safe access, box kernel).
std::unique_ptr<Resampler> makeResampler(ResamplerKind kind);

}  // namespace zt::raster
