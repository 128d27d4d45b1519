/*
 * Pixel work for the effects, in small steps: float geometry is rounded to bounded integers,
 * transparency is turned into alpha, and the bitmap is then filled, stretched, shadowed or
 * mirrored in place. The functions that paint wrap their work in a try block that swallows
 * exceptions, so a failed allocation just ends the painting early. Shrinking and reflecting read
 * from a copy of the pixels, since source and target are the same bitmap. Both shadow functions
 * share one style builder and one final alpha pass.
 */
#include "vrx/effect_painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster/bitmap_modes.h"
#include "platform/raster/blend.h"
#include "platform/raster/draw.h"
#include "platform/raster/shadow.h"

namespace zt::vrx {

namespace {

// Pixel coordinates stay well inside int arithmetic.
constexpr double kMaxPixel = double(1 << 28);

int toPixel(double value) {
  // Converting a NaN or an out-of-range double to int is undefined, so both are dealt with before
  // the cast. The cast cuts towards zero, hence callers round first.
  if (std::isnan(value)) return 0;
  return int(std::clamp(value, -kMaxPixel, kMaxPixel));
}

int roundPixel(double value) { return toPixel(std::nearbyint(value)); }

std::uint8_t alphaFromTransparency(int Transparency) {
  return std::uint8_t(std::clamp(255 - Transparency, 0, 255));
}

// Color over every pixel of r inside the clip rectangle.
void mergeRect(raster::Bitmap32& bitmap, const TRect& r, TColor32 color) {
  const TRect part = raster::intersect(r, bitmap.clipRect());
  if (part.isEmpty()) return;
  for (int y = part.top; y < part.bottom; ++y)
    raster::combineSpan(color, 255, bitmap.scanLine(y) + part.left, std::size_t(part.width()),
                        raster::CombineMode::Merge);
}

// What a round trip through a 24-bit picture with a separate alpha plane
// does to the alpha: no pixel stays fully transparent.
void raiseAlphaByOne(raster::Bitmap32& bitmap) {
  raster::Color32* p = bitmap.bits();
  const std::size_t n = std::size_t(bitmap.width()) * std::size_t(bitmap.height());
  for (std::size_t i = 0; i < n; ++i) {
    const int a = raster::alphaOf(p[i]);
    if (a < 255) p[i] = raster::withAlpha(p[i], std::uint8_t(a + 1));
  }
}

raster::ShadowStyle shadowStyle(raster::Bitmap32& Bitmap, TColor32 Color, TFloatPoint Offset, float Radius,
                                bool AdaptSize) {
  double radius = std::isfinite(Radius) ? Radius : 0.0;
  double ox = Offset.x, oy = Offset.y;
  if (AdaptSize) {
    // On a 200 x 100 bitmap a radius of 0.05 becomes 5 pixels and an offset of 0.1 becomes 10.
    const double m = std::min(Bitmap.width(), Bitmap.height());
    radius *= m;
    ox *= m;
    oy *= m;
  }
  raster::ShadowStyle style;
  style.color = raster::withAlpha(Color, 255);
  style.radius = float(radius);
  style.offsetX = roundPixel(ox);
  style.offsetY = roundPixel(oy);
  style.opacity = 1.0f;
  return style;
}

}  // namespace

TRect VrxRoundRect(const TFloatRect& Rect) {
  return {roundPixel(Rect.left), roundPixel(Rect.top), roundPixel(Rect.right), roundPixel(Rect.bottom)};
}

TRect VrxRoundRectInside(const TFloatRect& Rect) {
  // {1.2, 1.2, 9.8, 9.8} becomes {2, 2, 9, 9}, leaving out pixels the rectangle covers in part.
  return {toPixel(std::ceil(double(Rect.left))), toPixel(std::ceil(double(Rect.top))),
          toPixel(std::floor(double(Rect.right))), toPixel(std::floor(double(Rect.bottom)))};
}

void VrxFillFrameBands(raster::Bitmap32& Bitmap, const TRect& Rect, const TRect& Widths, int Transparency,
                       TColor32 Color) {
  try {
    if (Bitmap.empty()) return;
    const TColor32 color = raster::withAlpha(Color, alphaFromTransparency(Transparency));
    const int L = Rect.left, T = Rect.top, R = Rect.right, B = Rect.bottom;
    const int wl = Widths.left, wt = Widths.top, wr = Widths.right, wb = Widths.bottom;
    // The top and bottom bands own the corners and the side bands stop at T and B, so no pixel is
    // blended twice, which would show with a translucent color. Rect {10, 10, 90, 50} with widths
    // of 2 has a top band {8, 8, 92, 10} and a left band {8, 10, 10, 50}.
    mergeRect(Bitmap, {L - wl, T - wt, R + wr, T}, color);
    mergeRect(Bitmap, {L - wl, T, L, B}, color);
    mergeRect(Bitmap, {R, T, R + wr, B}, color);
    mergeRect(Bitmap, {L - wl, B, R + wr, B + wb}, color);
  } catch (...) {
  }
}

void VrxShrinkIntoFrame(raster::Bitmap32& Bitmap, const TFloatRect& Widths, TColor32 Color, int Transparency) {
  try {
    if (Bitmap.empty()) return;
    const double m = std::min(Bitmap.width(), Bitmap.height());
    const int wl = roundPixel(m * Widths.left), wt = roundPixel(m * Widths.top);
    const int wr = roundPixel(m * Widths.right), wb = roundPixel(m * Widths.bottom);
    const raster::Bitmap32 picture(Bitmap);
    Bitmap.clear(raster::withAlpha(Color, alphaFromTransparency(Transparency)));
    const TRect inner{wl, wt, Bitmap.width() - wr, Bitmap.height() - wb};
    // With widths of 0.1 on 200 x 100 the inner rectangle is {10, 10, 190, 90}; when the widths
    // leave no room, the flat color is all that remains.
    if (!inner.isEmpty()) raster::stretch(Bitmap, inner, picture);
  } catch (...) {
  }
}

void VrxApplySoftShadow(raster::Bitmap32& Bitmap, TColor32 Color, TFloatPoint Offset, float Radius, float Transparent,
                        bool AdaptSize) {
  try {
    if (Bitmap.empty()) return;
    // Built before the shadow is drawn, because with AdaptSize the bitmap may grow and its smaller
    // side would no longer be the right measure.
    raster::ShadowStyle style = shadowStyle(Bitmap, Color, Offset, Radius, AdaptSize);
    const double transparent = std::isfinite(Transparent) ? std::clamp(double(Transparent), 0.0, 1.0) : 0.0;
    // Truncation works on the float's exact value: 0.25 gives 75 percent, while 0.29f lies just
    // below 0.29, is cut to 28 and gives 72.
    const int intensity = 100 - int(std::trunc(transparent * 100.0));
    style.opacity = float(intensity) / 100.0f;
    raster::applyDropShadow(Bitmap, style, AdaptSize);
    raiseAlphaByOne(Bitmap);
  } catch (...) {
  }
}

void VrxApplyInnerShadow(raster::Bitmap32& Bitmap, TColor32 Color, TFloatPoint Offset, bool AdaptSize, float Radius) {
  try {
    if (Bitmap.empty()) return;
    raster::applyInnerShadow(Bitmap, shadowStyle(Bitmap, Color, Offset, Radius, AdaptSize));
    raiseAlphaByOne(Bitmap);
  } catch (...) {
  }
}

void VrxReflectRows(raster::Bitmap32& Bitmap, const TRect& Rect, float Fade, float Slope, float Depth, float Offset) {
  try {
    // Columns are clipped at once, but rows are tested one by one in the loops, so rows cut off by
    // the bitmap's edge do not shift the fade of the rest.
    const int L = std::max(Rect.left, 0), R = std::min(Rect.right, Bitmap.width());
    const int T = Rect.top, B = Rect.bottom;
    if (L >= R || B <= T) return;
    const int n = std::min(B - T, roundPixel(Depth));
    if (n <= 0) return;
    const int offset = roundPixel(Offset);
    const int fade = roundPixel(double(Fade) * 255.0);
    // The source rows are taken first, so that a target row that lies over
    // a source row (a negative offset) does not feed a later row.
    const int w = R - L;
    std::vector<raster::Color32> rows(std::size_t(n) * std::size_t(w), raster::clTransparent32);
    for (int k = 0; k < n; ++k) {
      const int src = B - 1 - k;
      if (src >= 0 && src < Bitmap.height())
        std::copy_n(Bitmap.scanLine(src) + L, w, rows.begin() + std::ptrdiff_t(k) * w);
    }
    for (int k = 0; k < n; ++k) {
      const int src = B - 1 - k;
      // With B = 50 and an offset of 1, row 49 is mirrored onto 50 and row 48 onto 51, without a
      // gap. The sum is made in 64 bits so that a far offset cannot overflow.
      const long long dst = (long long)B - 1 + offset + k;
      if (src < 0 || src >= Bitmap.height() || dst < 0 || dst >= Bitmap.height()) continue;
      // With Slope 1.5, Fade 0 and n = 4 the rows lose 0, 96, 191 and 255 of alpha; the last comes
      // to 287 before the clamp.
      const int g = std::clamp(roundPixel(double(Slope) * (double(k) / double(n)) * 255.0) + fade, 0, 255);
      const raster::Color32* in = rows.data() + std::size_t(k) * std::size_t(w);
      raster::Color32* out = Bitmap.scanLine(int(dst)) + L;
      for (int i = 0; i < w; ++i)
        out[i] = raster::withAlpha(in[i], std::uint8_t(std::max(int(raster::alphaOf(in[i])) - g, 0)));
    }
  } catch (...) {
  }
}

void VrxReflectBitmap(raster::Bitmap32& Bitmap, float Fade, float Slope, float Depth, float Offset) {
  try {
    if (Bitmap.empty()) return;
    auto fraction = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    const double depth = fraction(Depth), offset = fraction(Offset);
    const int w = Bitmap.width(), h = Bitmap.height();
    // A height of 100 with Offset 0.25 and Depth 0.5 needs 175 rows, later squeezed back to 100.
    const int tallHeight = roundPixel(h * offset + h * depth) + h;
    raster::Bitmap32 tall(w, tallHeight, raster::clTransparent32);
    for (int y = 0; y < h; ++y) std::copy_n(Bitmap.scanLine(y), w, tall.scanLine(y));
    VrxReflectRows(tall, Bitmap.boundsRect(), Fade, Slope, float(h * depth), float(h * offset));
    raster::copyResampler(tall, Bitmap);
    // Squeezed onto a cleared bitmap: copied as it is, whatever Bitmap's own
    // draw mode (blending onto nothing would keep nothing).
    tall.setDrawMode(raster::DrawMode::Opaque);
    Bitmap.clear(raster::clTransparent32);
    raster::stretch(Bitmap, Bitmap.boundsRect(), tall);
  } catch (...) {
  }
}

void VrxBleedEdges(raster::Bitmap32& Bitmap, const TRect& Outer, const TRect& Inner) {
  try {
    const TRect O = raster::intersect(Outer, Bitmap.boundsRect());
    const TRect I = raster::intersect(Inner, O);
    if (O.isEmpty() || I.isEmpty()) return;
    auto fillRow = [&](int y, int from) {
      raster::Color32* row = Bitmap.scanLine(y);
      const raster::Color32* edge = Bitmap.scanLine(from);
      std::fill(row + O.left, row + I.left, edge[I.left]);
      // std::copy must not be given a target that starts inside its source, and for the same row
      // the pixels are already in place.
      if (y != from) std::copy(edge + I.left, edge + I.right, row + I.left);
      std::fill(row + I.right, row + O.right, edge[I.right - 1]);
    };
    for (int y = I.top; y < I.bottom; ++y) fillRow(y, y);
    for (int y = O.top; y < I.top; ++y) fillRow(y, I.top);
    for (int y = I.bottom; y < O.bottom; ++y) fillRow(y, I.bottom - 1);
  } catch (...) {
  }
}

}  // namespace zt::vrx
