/*
 * Builds contours, fills and strokes them, composites pixels and makes repeatable noise for drawn
 * pictures. The shape builders return plain point lists in pixel coordinates; strokes and text are
 * turned into polygons first and then go through the same fill as the shapes. Colours are packed
 * 32-bit values whose channels pass through one clamping conversion, so out-of-range arithmetic
 * saturates instead of wrapping. Gradients and per-pixel callbacks are sampled at pixel centres.
 * Random advances with each draw, so call order matters, while TileNoise depends only on its seed,
 * periods and coordinates.
 */
#include "painting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "parallel_jobs.h"
#include "platform/raster/blend.h"
#include "platform/raster/glyph_outlines.h"
#include "platform/raster/outline.h"
#include "platform/raster/polygon_filler.h"
#include "platform/raster/shadow.h"

namespace zt::tools::paint {

namespace {

std::uint8_t byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

raster::FillOptions fillOptions(bool evenOdd) {
  raster::FillOptions options;
  options.rule = evenOdd ? raster::FillRule::EvenOdd : raster::FillRule::NonZero;
  return options;
}

// Colours along a line or round a centre, for the filler's spans.
class GradientSpans final : public raster::SpanSource {
 public:
  GradientSpans(std::function<double(double, double)> position, Color32 c0, Color32 c1)
      : position_(std::move(position)), c0_(c0), c1_(c1) {}
  void colors(int x, int y, int count, Color32* out) override {
    for (int i = 0; i < count; ++i) out[i] = mix(c0_, c1_, position_(x + i + 0.5, y + 0.5));
  }

 private:
  std::function<double(double, double)> position_;
  Color32 c0_, c1_;
};

}  // namespace

// Alpha is mixed like the other channels, without weighting colour by it. Clamping t here is what
// lets gradient positions run past both ends: a channel going from 0 to 255 gives 64 at t = 0.25,
// and stays 255 for t = 3.
Color32 mix(Color32 a, Color32 b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto ch = [&](int shift) {
    const double x = double((a >> shift) & 0xFFu), y = double((b >> shift) & 0xFFu);
    return Color32(byte(x + (y - x) * t)) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

// Factors up to 1 scale the channels towards black; from 1 to 2 they move towards white, so a
// channel of 100 at f = 1.5 becomes 178. The lightening mixes opaque colours so that alpha does
// not drift towards white's, then puts the old alpha back.
Color32 shade(Color32 c, double f) {
  const std::uint8_t a = raster::alphaOf(c);
  if (f <= 1) {
    return raster::color32(byte(raster::redOf(c) * f), byte(raster::greenOf(c) * f), byte(raster::blueOf(c) * f), a);
  }
  return withOpacity(mix(c | 0xFF000000u, 0xFFFFFFFFu, f - 1), a / 255.0);
}

Color32 withOpacity(Color32 c, double opacity) { return raster::withAlpha(c, byte(opacity * 255)); }

Color32 rgbColour(double r, double g, double b, double a) {
  return raster::color32(byte(r * 255), byte(g * 255), byte(b * 255), byte(a * 255));
}

Color32 ramp(const std::vector<Color32>& stops, double t) {
  if (stops.empty()) return 0;
  if (stops.size() == 1) return stops.front();
  // Stops are evenly spaced. With three of them t = 0.75 becomes 1.5, halfway between the second
  // and third. At t = 1 the index is held at the last pair, whose fraction is then 1, so stops[i +
  // 1] stays in range.
  t = std::clamp(t, 0.0, 1.0) * double(stops.size() - 1);
  const std::size_t i = std::min(std::size_t(t), stops.size() - 2);
  return mix(stops[i], stops[i + 1], t - double(i));
}

FloatContour ellipse(double cx, double cy, double rx, double ry, double turnDegrees) {
  // The point count follows the larger radius: 100 gives 80 points, and the limits keep tiny
  // ellipses round and huge ones cheap. The first point is not repeated at the end.
  const int steps = std::clamp(int(std::max(rx, ry) * 0.8), 24, 720);
  const double turn = turnDegrees * kPi / 180;
  FloatContour c;
  c.reserve(std::size_t(steps));
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * kPi * i / steps;
    const double x = rx * std::cos(a), y = ry * std::sin(a);
    c.push_back(
        {float(cx + x * std::cos(turn) - y * std::sin(turn)), float(cy + x * std::sin(turn) + y * std::cos(turn))});
  }
  return c;
}

FloatContour circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

FloatContour rect(double x0, double y0, double x1, double y1) {
  return {{float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(y1)}, {float(x0), float(y1)}};
}

FloatContour roundedRect(double x0, double y0, double x1, double y1, double r) {
  // The radius is held to half the shorter side, so opposite arcs can meet but not cross.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  if (r <= 0) return rect(x0, y0, x1, y1);
  const int steps = std::clamp(int(r * 0.5), 4, 90);
  FloatContour c;
  const double corners[4][3] = {
      {x1 - r, y0 + r, -90}, {x1 - r, y1 - r, 0}, {x0 + r, y1 - r, 90}, {x0 + r, y0 + r, 180}};
  // Each arc includes both its ends, and the straight sides are simply the joins between one arc's
  // last point and the next one's first. A radius of 40 gives 20 steps, hence 21 points per
  // corner.
  for (const auto& corner : corners) {
    for (int i = 0; i <= steps; ++i) {
      const double a = (corner[2] + 90.0 * i / steps) * kPi / 180;
      c.push_back({float(corner[0] + r * std::cos(a)), float(corner[1] + r * std::sin(a))});
    }
  }
  return c;
}

// Outer and inner radius alternate over 2n points; n = 5 places them 36 degrees apart. The -90
// puts the first tip straight up when there is no turn.
FloatContour star(double cx, double cy, double r1, double r2, int n, double turnDegrees) {
  FloatContour c;
  for (int i = 0; i < 2 * n; ++i) {
    const double a = (turnDegrees - 90) * kPi / 180 + kPi * i / n;
    const double r = i % 2 == 0 ? r1 : r2;
    c.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
  return c;
}

FloatContour regularPolygon(double cx, double cy, double r, int n, double turnDegrees) {
  FloatContour c;
  for (int i = 0; i < n; ++i) {
    const double a = (turnDegrees - 90) * kPi / 180 + 2 * kPi * i / n;
    c.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
  return c;
}

FloatPolygon segment(double x0, double y0, double x1, double y1, double width, bool roundEnds) {
  raster::StrokeStyle style;
  style.width = float(width);
  // Without round ends this uses Square, whereas strokeLine uses Butt, so the two are not
  // interchangeable.
  style.end = roundEnds ? raster::EndStyle::Round : raster::EndStyle::Square;
  const FloatContour line = {{float(x0), float(y0)}, {float(x1), float(y1)}};
  return raster::outlinePolyline(line, style);
}

FloatContour turned(FloatContour c, double cx, double cy, double degrees) {
  const double a = degrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  for (FloatPoint& p : c) {
    const double x = p.x - cx, y = p.y - cy;
    p = {float(cx + x * ca - y * sa), float(cy + x * sa + y * ca)};
  }
  return c;
}

// The closed shapes built above run in the same direction, so nesting two leaves the inner one
// filled under the non-zero rule. Reversing the inner contour makes the windings cancel and cuts a
// hole.
FloatContour reversed(FloatContour c) {
  std::reverse(c.begin(), c.end());
  return c;
}

void fill(Bitmap32& target, const FloatPolygon& polygon, Color32 colour, bool evenOdd) {
  raster::fillPolygon(target, polygon, colour, fillOptions(evenOdd));
}

void fillLinear(Bitmap32& target, const FloatPolygon& polygon, double x0, double y0, Color32 c0, double x1, double y1,
                Color32 c1, bool evenOdd) {
  // The position is the projection onto the line from c0 to c1, divided by its squared length. The
  // lower bound avoids dividing by zero: if both ends coincide, the whole polygon gets c0.
  const double dx = x1 - x0, dy = y1 - y0, length2 = std::max(dx * dx + dy * dy, 1e-9);
  GradientSpans spans([=](double x, double y) { return ((x - x0) * dx + (y - y0) * dy) / length2; }, c0, c1);
  raster::fillPolygon(target, polygon, spans, fillOptions(evenOdd));
}

void fillRadial(Bitmap32& target, const FloatPolygon& polygon, double cx, double cy, double r, Color32 c0, Color32 c1,
                bool evenOdd) {
  const double radius = std::max(r, 1e-6);
  GradientSpans spans([=](double x, double y) { return std::hypot(x - cx, y - cy) / radius; }, c0, c1);
  raster::fillPolygon(target, polygon, spans, fillOptions(evenOdd));
}

void strokePolygon(Bitmap32& target, const FloatPolygon& polygon, double width, Color32 colour) {
  raster::StrokeStyle style;
  style.width = float(width);
  style.join = raster::JoinStyle::Round;
  style.end = raster::EndStyle::Closed;
  fill(target, raster::outlinePolygon(polygon, style), colour);
}

void strokeLine(Bitmap32& target, const FloatContour& points, double width, Color32 colour, bool round) {
  raster::StrokeStyle style;
  style.width = float(width);
  style.join = raster::JoinStyle::Round;
  style.end = round ? raster::EndStyle::Round : raster::EndStyle::Butt;
  fill(target, raster::outlinePolyline(points, style), colour);
}

// Overwrites each pixel, alpha included. Rows are handed to runInParallel, so f must not rely on
// row order or change shared state, such as drawing from one Random.
void paintPixels(Bitmap32& target, const std::function<Color32(double, double)>& f) {
  runInParallel(std::size_t(std::max(0, target.height())), [&](std::size_t y) {
    Color32* row = target.scanLine(int(y));
    for (int x = 0; x < target.width(); ++x) row[x] = f(x + 0.5, double(y) + 0.5);
  });
}

// f receives the pixel's present colour and its result is merged over that same pixel. The rule
// for paintPixels about shared state holds here too.
void blendPixels(Bitmap32& target, const std::function<Color32(double, double, Color32)>& f) {
  runInParallel(std::size_t(std::max(0, target.height())), [&](std::size_t y) {
    Color32* row = target.scanLine(int(y));
    for (int x = 0; x < target.width(); ++x) row[x] = raster::mergeColor(f(x + 0.5, double(y) + 0.5, row[x]), row[x]);
  });
}

double drawText(Bitmap32& target, std::string_view text, std::string_view family, double height, double cx, double cy,
                Color32 colour, bool bold, bool left) {
  const std::optional<raster::GlyphFace> face = raster::GlyphFace::openFamily(family, float(height), bold);
  if (!face) return 0;
  const raster::LineOutline line = raster::layoutLine(*face, text);
  const raster::FontMetrics& m = face->metrics();
  const double x = left ? cx : cx - line.advance / 2;
  // Centres the font's ascent and descent around cy, not the actual letters, so different texts of
  // one size share a baseline. Ascent 40 and descent 10 with cy = 100 put it at 115.
  const double baseline = cy + (m.ascent - m.descent) / 2;
  FloatPolygon polygon;
  for (const raster::Contour& c : line.contours) {
    FloatContour moved;
    for (const FloatPoint& p : c) moved.push_back({float(p.x + x), float(p.y + baseline)});
    polygon.push_back(std::move(moved));
  }
  fill(target, polygon, colour);
  return line.advance;
}

// Uses the same face and layout as drawText, so it matches the advance drawText returns; both give
// 0 when the family cannot be opened.
double textWidth(std::string_view text, std::string_view family, double height, bool bold) {
  const std::optional<raster::GlyphFace> face = raster::GlyphFace::openFamily(family, float(height), bold);
  return face ? raster::layoutLine(*face, text).advance : 0;
}

void dropShadow(Bitmap32& picture, double radius, int dx, int dy, double opacity) {
  raster::ShadowStyle style;
  style.radius = float(radius);
  style.offsetX = dx;
  style.offsetY = dy;
  style.opacity = float(opacity);
  (void)raster::applyDropShadow(picture, style, false);
}

void putOver(Bitmap32& under, const Bitmap32& over) {
  // Both pictures are aligned at their first pixel and only the common area is touched.
  const int w = std::min(under.width(), over.width()), h = std::min(under.height(), over.height());
  for (int y = 0; y < h; ++y) {
    Color32* dst = under.scanLine(y);
    const Color32* src = over.scanLine(y);
    for (int x = 0; x < w; ++x) dst[x] = raster::mergeColor(src[x], dst[x]);
  }
}

// The state must not be zero, since the shifts and xors would keep it there. The top 53 bits of
// the product fill a double exactly, giving values from 0 up to but excluding 1.
double Random::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

double TileNoise::lattice(int x, int y, int px, int py) const {
  // The second remainder brings negative coordinates into range: -1 with a period of 8 becomes 7.
  // This wrapping makes the noise tile; periods must be positive.
  x = ((x % px) + px) % px;
  y = ((y % py) + py) % py;
  std::uint64_t h = seed_ * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(x) * 0xC2B2AE3D27D4EB4Full) ^
                    (std::uint64_t(y) * 0x165667B19E3779F9ull) ^ (std::uint64_t(px) << 40) ^ (std::uint64_t(py) << 20);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  // 53 bits divided by 2 to the power 52 give 0 to below 2, shifted to -1 to below 1.
  return double(h >> 11) / double(1ull << 52) - 1.0;
}

double TileNoise::atPeriod(double x, double y, int px, int py) const {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  // The fade curve has zero slope at both ends, so neighbouring cells join without visible
  // creases; 0.25 becomes about 0.104 and 0.5 stays 0.5.
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = lattice(ix, iy, px, py), b = lattice(ix + 1, iy, px, py);
  const double c = lattice(ix, iy + 1, px, py), d = lattice(ix + 1, iy + 1, px, py);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double TileNoise::at(double x, double y) const { return atPeriod(x, y, periodX_, periodY_); }

// Coordinates and periods double together, so each octave still repeats over the original tile.
// Dividing by the summed weights, 1.75 for three octaves, keeps the range of a single one. At
// least one octave is needed, or this divides zero by zero.
double TileNoise::fractal(double x, double y, int octaves) const {
  double sum = 0, weight = 1, total = 0;
  int px = periodX_, py = periodY_;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * atPeriod(x, y, px, py);
    total += weight;
    weight *= 0.5;
    x *= 2;
    y *= 2;
    px *= 2;
    py *= 2;
  }
  return sum / total;
}

}  // namespace zt::tools::paint
