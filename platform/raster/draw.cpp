#include "platform/raster/draw.h"

#include <algorithm>
#include <utility>

#include "platform/raster/resamplers.h"

namespace zt::raster {
namespace {

void paintSpan(Bitmap32& bmp, Color32* p, int count, Color32 color, DrawMode mode) {
  if (count <= 0) return;
  if (mode == DrawMode::Opaque) {
    std::fill(p, p + count, color);
  } else {
    combineSpan(color, 255, p, std::size_t(count), bmp.combineMode());
  }
}

}  // namespace

void fillRect(Bitmap32& bmp, const IntRect& r, Color32 color, DrawMode mode) {
  const IntRect a = intersect(r, bmp.clipRect());
  if (a.isEmpty()) return;
  for (int y = a.top; y < a.bottom; ++y) paintSpan(bmp, bmp.scanLine(y) + a.left, a.width(), color, mode);
}

void frameRect(Bitmap32& bmp, const IntRect& r, Color32 color, DrawMode mode) {
  if (r.isEmpty()) return;
  horzLine(bmp, r.left, r.top, r.right - 1, color, mode);
  if (r.height() > 1) horzLine(bmp, r.left, r.bottom - 1, r.right - 1, color, mode);
  if (r.height() > 2) {
    vertLine(bmp, r.left, r.top + 1, r.bottom - 2, color, mode);
    if (r.width() > 1) vertLine(bmp, r.right - 1, r.top + 1, r.bottom - 2, color, mode);
  }
}

void horzLine(Bitmap32& bmp, int x1, int y, int x2, Color32 color, DrawMode mode) {
  if (x1 > x2) std::swap(x1, x2);
  const IntRect& c = bmp.clipRect();
  if (y < c.top || y >= c.bottom) return;
  const int a = std::max(x1, c.left);
  const int b = std::min(x2, c.right - 1);
  if (a > b) return;
  paintSpan(bmp, bmp.scanLine(y) + a, b - a + 1, color, mode);
}

void vertLine(Bitmap32& bmp, int x, int y1, int y2, Color32 color, DrawMode mode) {
  if (y1 > y2) std::swap(y1, y2);
  const IntRect& c = bmp.clipRect();
  if (x < c.left || x >= c.right) return;
  const int a = std::max(y1, c.top);
  const int b = std::min(y2, c.bottom - 1);
  for (int y = a; y <= b; ++y) paintSpan(bmp, bmp.scanLine(y) + x, 1, color, mode);
}

void resetAlpha(Bitmap32& bmp, std::uint8_t alpha) {
  const Color32 a = Color32(alpha) << 24;
  Color32* p = bmp.bits();
  const std::size_t n = std::size_t(bmp.width()) * std::size_t(bmp.height());
  for (std::size_t i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFFu) | a;
}

void draw(Bitmap32& dst, int x, int y, const Bitmap32& src) { draw(dst, x, y, src, src.boundsRect()); }

void draw(Bitmap32& dst, int x, int y, const Bitmap32& src, const IntRect& srcRect) {
  if (&dst == &src) {
    const Bitmap32 copy(src);
    draw(dst, x, y, copy, srcRect);
    return;
  }
  const IntRect s = intersect(srcRect, src.boundsRect());
  if (s.isEmpty()) return;
  // Where the part lands, limited to the clip rectangle; then back to the
  // source.
  const long long dx = (long long)x - s.left, dy = (long long)y - s.top;
  const IntRect& c = dst.clipRect();
  const long long l = std::max<long long>(c.left, s.left + dx), t = std::max<long long>(c.top, s.top + dy);
  const long long r = std::min<long long>(c.right, s.right + dx), b = std::min<long long>(c.bottom, s.bottom + dy);
  if (l >= r || t >= b) return;
  const std::size_t n = std::size_t(r - l);
  for (long long yy = t; yy < b; ++yy) {
    const Color32* from = src.scanLine(int(yy - dy)) + (l - dx);
    transferLine(from, dst.scanLine(int(yy)) + l, n, src.drawMode(), src.combineMode(), src.masterAlpha());
  }
}

void stretch(Bitmap32& dst, const IntRect& dstRect, const Bitmap32& src) {
  stretch(dst, dstRect, src, src.boundsRect());
}

void stretch(Bitmap32& dst, const IntRect& dstRect, const Bitmap32& src, const IntRect& srcRect) {
  if (&dst == &src) {
    const Bitmap32 copy(src);
    stretch(dst, dstRect, copy, srcRect);
    return;
  }
  const IntRect s = intersect(srcRect, src.boundsRect());
  if (s.isEmpty() || dstRect.isEmpty()) return;
  constexpr long long kMax = 1LL << 30;  // wider rectangles would overflow their width
  if ((long long)dstRect.right - dstRect.left > kMax || (long long)dstRect.bottom - dstRect.top > kMax) return;
  if (s.width() == dstRect.width() && s.height() == dstRect.height()) {
    draw(dst, dstRect.left, dstRect.top, src, s);
    return;
  }
  const IntRect area = intersect(dstRect, dst.clipRect());
  if (area.isEmpty()) return;
  const DrawMode dm = src.drawMode();
  const CombineMode cm = src.combineMode();
  const std::uint8_t ma = src.masterAlpha();
  const std::size_t n = std::size_t(area.width());
  src.resampler().stretch(src, s, dstRect, area, [&](int y, const Color32* row) {
    transferLine(row, dst.scanLine(y) + area.left, n, dm, cm, ma);
  });
}

}  // namespace zt::raster
