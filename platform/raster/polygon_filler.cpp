#include "platform/raster/polygon_filler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zt::raster {

namespace {

constexpr double kFarAway = 1e15;
constexpr int kSubLines = ScanlineRasterizer::kSubLines;
constexpr float kSubLineWeight = 1.0f / kSubLines;

double pullIn(double v) { return std::clamp(v, -kFarAway, kFarAway); }

}  // namespace

// --- edges -----------------------------------------------------------------

void ScanlineRasterizer::reset(const IntRect& clip) {
  clip_ = clip;
  if (clip_.right < clip_.left) clip_.right = clip_.left;
  if (clip_.bottom < clip_.top) clip_.bottom = clip_.top;
  edges_.clear();
  isSorted_ = true;
}

void ScanlineRasterizer::setTransform(const Matrix2x3* m) {
  hasTransform_ = m != nullptr;
  if (m) transform_ = *m;
}

bool ScanlineRasterizer::mapPoint(double& x, double& y) const {
  if (hasTransform_) {
    double tx, ty;
    transform_.map(x, y, tx, ty);
    x = tx;
    y = ty;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  x = pullIn(x);
  y = pullIn(y);
  return true;
}

template <class Point, class ToDouble>
void ScanlineRasterizer::addPoints(const Point* points, std::size_t count, ToDouble toDouble) {
  bool open = false;
  double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
  for (std::size_t i = 0; i < count; ++i) {
    double x = toDouble(points[i].x), y = toDouble(points[i].y);
    if (!mapPoint(x, y)) continue;
    if (open) {
      addEdge(lastX, lastY, x, y);
    } else {
      firstX = x;
      firstY = y;
      open = true;
    }
    lastX = x;
    lastY = y;
  }
  if (open) addEdge(lastX, lastY, firstX, firstY);
}

void ScanlineRasterizer::addContour(const FloatPoint* points, std::size_t count) {
  addPoints(points, count, [](float v) { return double(v); });
}

void ScanlineRasterizer::addContour(const FixedPoint* points, std::size_t count) {
  addPoints(points, count, [](Fixed v) { return fixedToDouble(v); });
}

void ScanlineRasterizer::addPolygon(PolygonView polygon) {
  if (const FloatPolygon* p = polygon.floatPolygon())
    for (const FloatContour& c : *p) addContour(c.data(), c.size());
  if (const FixedPolygon* p = polygon.fixedPolygon())
    for (const FixedContour& c : *p) addContour(c.data(), c.size());
}

void ScanlineRasterizer::addEdge(double x0, double y0, double x1, double y1) {
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
  if (clip_.isEmpty()) return;
  x0 = pullIn(x0);
  y0 = pullIn(y0);
  x1 = pullIn(x1);
  y1 = pullIn(y1);
  if (y0 == y1) return;  // a horizontal edge crosses no scanline
  int dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  // Rows outside the clip rectangle and everything right of it never matter;
  // what lies left of it still counts in the windings to its right.
  if (y1 <= clip_.top || y0 >= clip_.bottom) return;
  if (x0 >= clip_.right && x1 >= clip_.right) return;
  const double slope = (x1 - x0) / (y1 - y0);
  if (y0 < clip_.top) {
    x0 += (clip_.top - y0) * slope;
    y0 = clip_.top;
  }
  if (y1 > clip_.bottom) {
    x1 -= (y1 - clip_.bottom) * slope;
    y1 = clip_.bottom;
  }
  edges_.push_back({x0, y0, y1, slope, dir});
  isSorted_ = false;
}

// --- the sweep -------------------------------------------------------------

// Coverage `weight` from x to the right: the part of pixel floor(x) right of
// x, then every pixel after it.
inline void ScanlineRasterizer::addStep(double x, float weight, int& minP, int& maxP) {
  if (x >= clip_.right) return;
  const int p = std::min(int(std::floor(x)), clip_.right - 1);
  const std::size_t i = std::size_t(p - clip_.left);
  partial_[i] += weight * float(double(p + 1) - x);
  run_[i + 1] += weight;
  touched_[i >> 6] |= std::uint64_t(1) << (i & 63);
  minP = std::min(minP, p);
  maxP = std::max(maxP, p);
}

// Each pixel row is sampled along kSubLines horizontal lines. On each line
// the crossings of the edges are sorted and the fill rule picks the inside
// intervals exactly; each interval adds its exact length within every pixel
// it touches. So horizontal coverage is exact and vertical coverage is
// sampled 16 times, and overlapping contours are resolved by the rule rather
// than added up.
void ScanlineRasterizer::sweep(FillRule rule, bool antialiased, CoverageSink& sink) {
  if (edges_.empty() || clip_.isEmpty()) return;
  if (!isSorted_) {
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    isSorted_ = true;
  }
  const int left = clip_.left, right = clip_.right, width = clip_.width();
  partial_.assign(std::size_t(width) + 1, 0.0f);
  run_.assign(std::size_t(width) + 1, 0.0f);
  touched_.assign((std::size_t(width) + 63) / 64, 0);
  rowBuffer_.resize(std::size_t(width));
  active_.clear();

  std::size_t next = 0;
  int row = std::max(clip_.top, int(std::floor(edges_[0].y0)));
  for (; row < clip_.bottom; ++row) {
    // Edges that reach into this row come in, edges above it leave.
    const double rowBottom = row + 1;
    while (next < edges_.size() && edges_[next].y0 < rowBottom) active_.push_back({0.0, &edges_[next++]});
    active_.erase(
        std::remove_if(active_.begin(), active_.end(), [&](const ActiveEdge& a) { return a.edge->y1 <= row; }),
        active_.end());
    if (active_.empty()) {
      if (next == edges_.size()) break;
      row = std::max(row, int(std::floor(edges_[next].y0)) - 1);
      continue;
    }
    // Each edge hands its crossings to the sub-lines it spans (the same
    // tests and the same arithmetic per sub-line as looking at every edge
    // on every sub-line, without the looking).
    // Every sub-line has room for a crossing of each active edge.
    const std::size_t stride = active_.size();
    if (crossings_.size() < stride * kSubLines) crossings_.resize(stride * kSubLines);
    std::size_t counts[kSubLines] = {};
    // In the order of the edges across the middle of the row, so that every
    // sub-line's crossings come nearly sorted. The order changes little from
    // row to row: an insertion sort on keys worked out once per edge.
    const double middle = row + 0.5;
    for (ActiveEdge& a : active_) a.key = a.edge->x0 + (middle - a.edge->y0) * a.edge->slope;
    for (std::size_t i = 1; i < active_.size(); ++i) {
      const ActiveEdge a = active_[i];
      std::size_t j = i;
      for (; j > 0 && a.key < active_[j - 1].key; --j) active_[j] = active_[j - 1];
      active_[j] = a;
    }
    for (const ActiveEdge& a : active_) {
      const Edge* e = a.edge;
      int k = std::clamp(int(std::ceil((e->y0 - row) * kSubLines - 0.5)), 0, kSubLines);
      while (k > 0 && row + (k - 0.5) / kSubLines >= e->y0) --k;
      for (; k < kSubLines; ++k) {
        const double ys = row + (k + 0.5) / kSubLines;
        if (ys < e->y0) continue;
        if (!(ys < e->y1)) break;
        crossings_[std::size_t(k) * stride + counts[k]++] = {e->x0 + (ys - e->y0) * e->slope, e->dir};
      }
    }
    int minP = right, maxP = left - 1;
    for (int k = 0; k < kSubLines; ++k) {
      const std::size_t n = counts[k];
      if (n == 0) continue;
      Crossing* crossings = crossings_.data() + std::size_t(k) * stride;
      // Nearly in order from the sub-line above: insertion sort. Crossings
      // at the same x may come in any order; the intervals between them are
      // empty and the winding after them is their sum.
      for (std::size_t i = 1; i < n; ++i) {
        const Crossing c = crossings[i];
        std::size_t j = i;
        for (; j > 0 && c.x < crossings[j - 1].x; --j) crossings[j] = crossings[j - 1];
        crossings[j] = c;
      }
      int winding = 0;
      for (std::size_t i = 0; i < n; ++i) {
        winding += crossings[i].dir;
        const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        // After the last crossing the inside runs on to the right edge (its
        // closing edges lie beyond it and were dropped).
        const double xa = std::clamp(crossings[i].x, double(left), double(right));
        const double xb = i + 1 < n ? std::clamp(crossings[i + 1].x, double(left), double(right)) : double(right);
        if (xb <= xa) continue;
        addStep(xa, kSubLineWeight, minP, maxP);
        addStep(xb, -kSubLineWeight, minP, maxP);
      }
    }
    if (maxP >= minP) emitRow(row, minP, maxP, antialiased, sink);
  }
}

// Only the pixels a step fell into need looking at one by one; between them
// the coverage carried on from the left holds, so those stretches are runs
// of one value (empty ones end a chunk).
void ScanlineRasterizer::emitRow(int y, int minP, int maxP, bool antialiased, CoverageSink& sink) {
  std::uint8_t* buf = rowBuffer_.data();
  int chunkX = 0, chunkLen = 0;
  auto level = [antialiased](float c) -> std::uint8_t {
    c = std::clamp(c, 0.0f, 1.0f);
    return antialiased ? std::uint8_t(c * 255.0f + 0.5f) : (c >= 0.5f ? 255 : 0);
  };
  // `count` pixels from p of coverage v.
  auto put = [&](int p, int count, std::uint8_t v) {
    if (v == 0) {
      if (chunkLen > 0) sink.coverRow(y, chunkX, chunkLen, buf);
      chunkLen = 0;
      return;
    }
    if (chunkLen == 0) chunkX = p;
    if (count == 1) {
      buf[chunkLen++] = v;
    } else {
      std::memset(buf + chunkLen, v, std::size_t(count));
      chunkLen += count;
    }
  };
  const int left = clip_.left;
  float running = 0;
  int p = minP;  // the first pixel not yet put
  const std::size_t lastWord = std::size_t(maxP - left) >> 6;
  for (std::size_t w = std::size_t(minP - left) >> 6; w <= lastWord; ++w) {
    std::uint64_t bits = touched_[w];
    touched_[w] = 0;
    while (bits != 0) {
      const std::size_t i = w * 64 + std::size_t(__builtin_ctzll(bits));
      bits &= bits - 1;
      const int t = left + int(i);
      if (t > p) put(p, t - p, level(running));
      put(t, 1, level(running + partial_[i]));
      running += run_[i + 1];
      partial_[i] = 0;
      run_[i + 1] = 0;
      p = t + 1;
    }
  }
  // Past the last step the coverage stays as it is up to the right edge.
  if (p < clip_.right) put(p, clip_.right - p, level(running));
  if (chunkLen > 0) sink.coverRow(y, chunkX, chunkLen, buf);
}

// --- sinks -----------------------------------------------------------------

namespace {

class SolidSink final : public CoverageSink {
 public:
  SolidSink(Bitmap32& target, Color32 color, CombineMode mode) : target_(target), color_(color), mode_(mode) {}

  void coverRow(int y, int x, int count, const std::uint8_t* coverage) override {
    Color32* dst = target_.scanLine(y) + x;
    const bool opaque = alphaOf(color_) == 255;
    int i = 0;
    while (i < count) {
      const std::uint8_t c = coverage[i];
      int j = i + 1;
      while (j < count && coverage[j] == c) ++j;
      if (c == 255 && opaque) {
        if (mode_ == CombineMode::Merge) {
          std::fill(dst + i, dst + j, color_);
        } else {
          for (int k = i; k < j; ++k) dst[k] = (color_ & 0x00FFFFFFu) | (dst[k] & 0xFF000000u);
        }
      } else if (c != 0) {
        putPartial(c, dst + i, j - i);
      }
      i = j;
    }
  }

 private:
  // The colour at coverage c over `count` pixels; a merge over a clear
  // pixel is the scaled colour itself.
  void putPartial(std::uint8_t c, Color32* dst, int count) const {
    const Color32 f = withAlpha(color_, std::uint8_t(mulDiv255(alphaOf(color_), c)));
    if (alphaOf(f) == 0) return;
    for (int k = 0; k < count; ++k) {
      if (mode_ == CombineMode::Merge) {
        dst[k] = alphaOf(dst[k]) == 0 ? f : mergeColor(f, dst[k]);
      } else {
        dst[k] = blendColor(f, dst[k]);
      }
    }
  }

  Bitmap32& target_;
  Color32 color_;
  CombineMode mode_;
};

// Moves d towards s by c / 255, every channel.
inline Color32 lerpColor(Color32 d, Color32 s, std::uint32_t c) {
  if (c == 255) return s;
  Color32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int dv = int((d >> shift) & 0xFF), sv = int((s >> shift) & 0xFF);
    const int diff = sv - dv;
    const int step = diff >= 0 ? int(mulDiv255(std::uint32_t(diff), c)) : -int(mulDiv255(std::uint32_t(-diff), c));
    out |= Color32(dv + step) << shift;
  }
  return out;
}

// Full coverage leaves a value as it is, which the pattern's run fill
// relies on.
constexpr bool fullCoverageKeepsValues() {
  for (std::uint32_t v = 0; v < 256; ++v)
    if (mulDiv255(v, 255) != v) return false;
  return true;
}
static_assert(fullCoverageKeepsValues());

class PatternSink final : public CoverageSink {
 public:
  PatternSink(Bitmap32& target, const PatternFill& fill, CombineMode mode)
      : target_(target), fill_(fill), pattern_(*fill.pattern), mode_(mode) {}

  void coverRow(int y, int x, int count, const std::uint8_t* coverage) override {
    const int pw = pattern_.width(), ph = pattern_.height();
    const int py = floorMod(y - fill_.offsetY, ph);
    const Color32* src = pattern_.scanLine(py);
    Color32* dst = target_.scanLine(y) + x;
    if (pw == 1 && (fill_.copy || (mode_ == CombineMode::Merge && mulDiv255(alphaOf(src[0]), fill_.masterAlpha) == 255))) {
      // A pattern one pixel wide is one colour along the row; where it
      // lands whole (a copy, or an opaque merge), fully covered runs are
      // that colour.
      const Color32 p = src[0];
      int i = 0;
      while (i < count) {
        if (coverage[i] != 255) {
          put(dst[i], p, coverage[i]);
          ++i;
          continue;
        }
        int j = i + 1;
        while (j < count && coverage[j] == 255) ++j;
        std::fill(dst + i, dst + j, p);
        i = j;
      }
      return;
    }
    int px = floorMod(x - fill_.offsetX, pw);
    for (int i = 0; i < count; ++i) {
      put(dst[i], src[px], coverage[i]);
      if (++px == pw) px = 0;
    }
  }

 private:
  // Pattern pixel p at coverage c onto d.
  void put(Color32& d, Color32 p, std::uint32_t c) const {
    if (c == 0) return;
    if (fill_.copy) {
      d = lerpColor(d, p, c);
      return;
    }
    const std::uint32_t a = mulDiv255(mulDiv255(alphaOf(p), c), fill_.masterAlpha);
    if (a == 255) {
      // An opaque source pixel: merge takes it whole, blend keeps the
      // destination's alpha.
      d = mode_ == CombineMode::Blend ? (p & 0x00FFFFFFu) | (d & 0xFF000000u) : p;
    } else if (a != 0) {
      const Color32 f = withAlpha(p, std::uint8_t(a));
      d = mode_ == CombineMode::Blend ? blendColor(f, d) : mergeColor(f, d);
    }
  }

  static int floorMod(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
  }

  Bitmap32& target_;
  const PatternFill& fill_;
  const Bitmap32& pattern_;
  CombineMode mode_;
};

class SpanSink final : public CoverageSink {
 public:
  SpanSink(Bitmap32& target, SpanSource& source, CombineMode mode) : target_(target), source_(source), mode_(mode) {}

  void coverRow(int y, int x, int count, const std::uint8_t* coverage) override {
    colors_.resize(std::size_t(count));
    Color32* dst = target_.scanLine(y) + x;
    // One call for each run of covered pixels.
    int i = 0;
    while (i < count) {
      if (coverage[i] == 0) {
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < count && coverage[j] != 0) ++j;
      source_.colors(x + i, y, j - i, colors_.data());
      for (int k = i; k < j; ++k) {
        const Color32 s = colors_[std::size_t(k - i)];
        const std::uint32_t a = mulDiv255(alphaOf(s), coverage[k]);
        if (a == 0) continue;
        const Color32 f = withAlpha(s, std::uint8_t(a));
        dst[k] = mode_ == CombineMode::Blend ? blendColor(f, dst[k]) : mergeColor(f, dst[k]);
      }
      i = j;
    }
  }

 private:
  Bitmap32& target_;
  SpanSource& source_;
  CombineMode mode_;
  std::vector<Color32> colors_;
};

class MaskSink final : public CoverageSink {
 public:
  MaskSink(AlphaMask& mask, MaskOp op) : mask_(mask), op_(op) {}

  void coverRow(int y, int x, int count, const std::uint8_t* coverage) override {
    std::uint8_t* dst = mask_.scanLine(y) + x;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t c = coverage[i], m = dst[i];
      switch (op_) {
        case MaskOp::Over: dst[i] = std::uint8_t(m + c - mulDiv255(m, c)); break;
        case MaskOp::Max: dst[i] = std::uint8_t(std::max(m, c)); break;
        case MaskOp::Erase: dst[i] = std::uint8_t(mulDiv255(m, 255 - c)); break;
      }
    }
  }

 private:
  AlphaMask& mask_;
  MaskOp op_;
};

void rasterize(const IntRect& clip, PolygonView polygon, const FillOptions& options, CoverageSink& sink) {
  if (clip.isEmpty()) return;
  // One rasteriser per thread keeps its buffers from fill to fill; a fill
  // started from inside a sink (a span source drawing a polygon) gets its own.
  thread_local ScanlineRasterizer reused;
  thread_local bool reusedBusy = false;
  ScanlineRasterizer own;
  const bool reuse = !reusedBusy;
  ScanlineRasterizer& r = reuse ? reused : own;
  reusedBusy = true;
  r.reset(clip);
  r.setTransform(options.transform);
  r.addPolygon(polygon);
  r.sweep(options.rule, options.antialiased, sink);
  if (reuse) {
    r.reset(IntRect{});  // drops the edges, keeps the room
    reusedBusy = false;
  }
}

}  // namespace

void fillPolygon(Bitmap32& target, PolygonView polygon, Color32 color, const FillOptions& options) {
  if (alphaOf(color) == 0) return;
  SolidSink sink(target, color, options.combine);
  rasterize(target.clipRect(), polygon, options, sink);
}

void fillPolygon(Bitmap32& target, PolygonView polygon, const PatternFill& fill, const FillOptions& options) {
  if (fill.pattern == nullptr || fill.pattern->empty()) return;
  if (!fill.copy && fill.masterAlpha == 0) return;
  PatternSink sink(target, fill, options.combine);
  rasterize(target.clipRect(), polygon, options, sink);
}

void fillPolygon(Bitmap32& target, PolygonView polygon, SpanSource& source, const FillOptions& options) {
  SpanSink sink(target, source, options.combine);
  rasterize(target.clipRect(), polygon, options, sink);
}

void fillPolygonMask(AlphaMask& mask, PolygonView polygon, FillRule rule, MaskOp op, const Matrix2x3* transform,
                     bool antialiased) {
  MaskSink sink(mask, op);
  FillOptions options;
  options.rule = rule;
  options.antialiased = antialiased;
  options.transform = transform;
  rasterize(IntRect{0, 0, mask.width(), mask.height()}, polygon, options, sink);
}

}  // namespace zt::raster
