#pragma once
// Antialiased filling of poly-polygons.
//
// The scanline rasteriser samples each pixel row along 16 horizontal lines
// and, on each line, takes the inside intervals between edge crossings as
// the fill rule says, with their exact lengths: coverage is exact across a
// row and 1/16-sampled down it, so a square or a circle gets its area up to a
// fraction of a percent, edges through pixel middles give half coverage, and
// overlapping contours (strokes, grown outlines) are resolved by the rule at
// every sample instead of being added up.
//
// Everything is clipped to a rectangle (the bitmap's clip rectangle for the
// fill calls): edges left of it still count for the windings to their right,
// parts above, below or right of it are dropped. Rows are handed to a
// `CoverageSink` in chunks of coverage bytes; the fill calls below wrap the
// common sinks: a solid colour, a tiled pattern bitmap, colours from a span
// source (gradients and the like) and an 8-bit mask.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/alpha_mask.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/blend.h"
#include "platform/raster/color.h"
#include "platform/raster/polygon.h"

namespace zt::raster {

// Either kind of polygon, for the calls that take both.
class PolygonView {
 public:
  PolygonView(const FloatPolygon& p) : float_(&p) {}  // NOLINT: implicit on purpose
  PolygonView(const FixedPolygon& p) : fixed_(&p) {}  // NOLINT
  const FloatPolygon* floatPolygon() const { return float_; }
  const FixedPolygon* fixedPolygon() const { return fixed_; }

 private:
  const FloatPolygon* float_ = nullptr;
  const FixedPolygon* fixed_ = nullptr;
};

// Receives the coverage of a row, left to right: coverage[i] (0..255)
// belongs to pixel (x + i, y). One row can come in several chunks (gaps of
// no coverage are skipped); chunks of a row come in increasing x, rows in
// increasing y.
class CoverageSink {
 public:
  virtual ~CoverageSink() = default;
  virtual void coverRow(int y, int x, int count, const std::uint8_t* coverage) = 0;
};

// Collects edges, then sweeps them row by row. Each pixel row is sampled
// along kSubLines horizontal lines; on each the fill rule picks the inside
// intervals between the sorted edge crossings and every interval adds its
// exact length within each pixel it touches.
class ScanlineRasterizer {
 public:
  static constexpr int kSubLines = 16;

  ScanlineRasterizer() = default;
  explicit ScanlineRasterizer(const IntRect& clip) { reset(clip); }

  // Forgets all edges and clips to `clip` from now on.
  void reset(const IntRect& clip);
  const IntRect& clip() const { return clip_; }

  // Applied to the points of every contour added afterwards; nullptr (the
  // default) for none. The matrix is copied.
  void setTransform(const Matrix2x3* m);

  // A closed contour (its last point joins its first). Non-finite points are
  // skipped; coordinates further than 1e15 pixels away are pulled in to that.
  void addContour(const FloatPoint* points, std::size_t count);
  void addContour(const FixedPoint* points, std::size_t count);
  void addPolygon(PolygonView polygon);
  // One edge, in the order of its direction (it counts upward or downward).
  void addEdge(double x0, double y0, double x1, double y1);

  bool empty() const { return edges_.empty(); }

  // Hands every row with coverage to `sink`. Without antialiasing a pixel is
  // either full (at least half covered) or empty. The edges stay, so a
  // second sweep with another rule or sink is possible.
  void sweep(FillRule rule, bool antialiased, CoverageSink& sink);

 private:
  struct Edge {
    double x0, y0, y1;  // top end (x0, y0), bottom y1 > y0
    double slope;       // dx / dy
    int dir;            // +1 running down, -1 running up
  };
  struct ActiveEdge {
    double key;  // x across the middle of the current row
    const Edge* edge;
  };
  struct Crossing {
    double x;
    int dir;
  };

  bool mapPoint(double& x, double& y) const;
  template <class Point, class ToDouble>
  void addPoints(const Point* points, std::size_t count, ToDouble toDouble);
  void addStep(double x, float weight, int& minP, int& maxP);
  void emitRow(int y, int minP, int maxP, bool antialiased, CoverageSink& sink);

  IntRect clip_{};
  bool hasTransform_ = false;
  Matrix2x3 transform_{};
  std::vector<Edge> edges_;
  bool isSorted_ = true;
  std::vector<ActiveEdge> active_;
  std::vector<Crossing> crossings_;  // the current row's, a stretch for each sub-line
  std::vector<float> partial_;  // per pixel: coverage of steps inside it
  std::vector<float> run_;      // per pixel: change of the coverage carried on from the left
  std::vector<std::uint64_t> touched_;  // one bit per pixel: a step fell into it this row
  std::vector<std::uint8_t> rowBuffer_;
};

struct FillOptions {
  FillRule rule = FillRule::NonZero;
  bool antialiased = true;
  // Applied to the points before filling; nullptr for none.
  const Matrix2x3* transform = nullptr;
  CombineMode combine = CombineMode::Merge;
};

// A pattern tiled over the target: target pixel (x, y) takes pattern pixel
// ((x - offsetX) mod width, (y - offsetY) mod height), so offset (0, 0) aligns
// the pattern with the target's origin.
struct PatternFill {
  const Bitmap32* pattern = nullptr;
  int offsetX = 0;
  int offsetY = 0;
  // Scales the pattern's alpha (blended fills only).
  std::uint8_t masterAlpha = 255;
  // Copy instead of blend: each covered pixel moves towards the pattern
  // pixel, alpha included, by its coverage (a fully covered one becomes the
  // pattern pixel).
  bool copy = false;
};

// Colours per span, for fills computed on the fly. colors() writes `count`
// colours for pixels (x .. x + count - 1, y); it is called once per run of
// covered pixels, never per pixel.
class SpanSource {
 public:
  virtual ~SpanSource() = default;
  virtual void colors(int x, int y, int count, Color32* out) = 0;
};

// Fills the polygon on the bitmap, inside its clip rectangle, putting the
// colour (scaled by each pixel's coverage) over what is there.
void fillPolygon(Bitmap32& target, PolygonView polygon, Color32 color, const FillOptions& options = {});
// The same with a tiled pattern; an empty or missing pattern draws nothing.
void fillPolygon(Bitmap32& target, PolygonView polygon, const PatternFill& fill, const FillOptions& options = {});
// The same with colours from a span source.
void fillPolygon(Bitmap32& target, PolygonView polygon, SpanSource& source, const FillOptions& options = {});

// How coverage c goes into a mask value m.
enum class MaskOp {
  Over,   // m + c - m c / 255: union of shapes
  Max,    // max(m, c)
  Erase,  // m (255 - c) / 255: cut the shape out
};

void fillPolygonMask(AlphaMask& mask, PolygonView polygon, FillRule rule = FillRule::NonZero,
                     MaskOp op = MaskOp::Over, const Matrix2x3* transform = nullptr, bool antialiased = true);

}  // namespace zt::raster
