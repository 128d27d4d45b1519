#pragma once
// The small painting kit the drawn content is made with, on the program's
// raster layer: colour arithmetic, the outlines of the usual figures,
// polygons filled with a colour or a linear or radial gradient, strokes,
// soft drop shadows, seamless value noise and a seeded random source.
// Coordinates are pixels, y downwards.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/raster/polygon.h"

namespace zt::tools::paint {

using raster::Bitmap32;
using raster::Color32;
using raster::FloatContour;
using raster::FloatPoint;
using raster::FloatPolygon;

inline constexpr double kPi = 3.14159265358979323846;

// a + (b - a) t per channel, alpha included; t is clamped to 0..1.
Color32 mix(Color32 a, Color32 b, double t);
// Darker (f < 1, towards black) or lighter (f > 1, towards white by f - 1).
Color32 shade(Color32 c, double f);
Color32 withOpacity(Color32 c, double opacity);
// A colour of 0..1 channels.
Color32 rgbColour(double r, double g, double b, double a = 1);
// The colour of a ramp of stops spread evenly over 0..1.
Color32 ramp(const std::vector<Color32>& stops, double t);

FloatContour circle(double cx, double cy, double r);
FloatContour ellipse(double cx, double cy, double rx, double ry, double turnDegrees = 0);
FloatContour roundedRect(double x0, double y0, double x1, double y1, double r);
FloatContour rect(double x0, double y0, double x1, double y1);
// n points on radius r1 with n between them on r2, the first point up
// turned by turnDegrees.
FloatContour star(double cx, double cy, double r1, double r2, int n, double turnDegrees = 0);
FloatContour regularPolygon(double cx, double cy, double r, int n, double turnDegrees = 0);
// A band of the width along the segment, with round or square ends.
FloatPolygon segment(double x0, double y0, double x1, double y1, double width, bool roundEnds = true);
// The contour turned about (cx, cy), moved, scaled about (cx, cy).
FloatContour turned(FloatContour c, double cx, double cy, double degrees);
FloatContour reversed(FloatContour c);

void fill(Bitmap32& target, const FloatPolygon& polygon, Color32 colour, bool evenOdd = false);
// A linear gradient from (x0, y0) in c0 to (x1, y1) in c1.
void fillLinear(Bitmap32& target, const FloatPolygon& polygon, double x0, double y0, Color32 c0, double x1, double y1,
                Color32 c1, bool evenOdd = false);
// A radial gradient from c0 at (cx, cy) to c1 at radius r and beyond.
void fillRadial(Bitmap32& target, const FloatPolygon& polygon, double cx, double cy, double r, Color32 c0, Color32 c1,
                bool evenOdd = false);
// Outlines every contour (closed) or the polyline (open) with the pen.
void strokePolygon(Bitmap32& target, const FloatPolygon& polygon, double width, Color32 colour);
void strokeLine(Bitmap32& target, const FloatContour& points, double width, Color32 colour, bool round = true);

// Every pixel of the bitmap from f(x, y) (x, y the pixel's centre), the
// rows shared among the usable processors.
void paintPixels(Bitmap32& target, const std::function<Color32(double x, double y)>& f);
// The same, f given the colour there, to put over it.
void blendPixels(Bitmap32& target, const std::function<Color32(double x, double y, Color32 under)>& f);

// A line of UTF-8 text in the family at a cell height, centred on (cx, cy)
// (or, with left, beginning at x = cx); its advance width.
double drawText(Bitmap32& target, std::string_view text, std::string_view family, double height, double cx, double cy,
                Color32 colour, bool bold = false, bool left = false);
// The width drawText would take.
double textWidth(std::string_view text, std::string_view family, double height, bool bold = false);

// A soft shadow under the picture's figure, the bitmap keeping its size.
void dropShadow(Bitmap32& picture, double radius, int dx, int dy, double opacity);
// Puts `over` on `under` (straight alpha, "over").
void putOver(Bitmap32& under, const Bitmap32& over);

// A small deterministic random source (same seed, same pictures).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // 0 <= value < 1.
  double next();
  double between(double low, double high) { return low + (high - low) * next(); }
  int below(int n) { return int(next() * n) % (n > 0 ? n : 1); }

 private:
  std::uint64_t state_;
};

// Value noise that repeats every `periodX` units in x and `periodY` in y,
// smooth between its lattice points; octaves add finer noise of half the
// weight (fractal noise), each repeating within the same periods.
class TileNoise {
 public:
  TileNoise(int period, std::uint64_t seed) : TileNoise(period, period, seed) {}
  TileNoise(int periodX, int periodY, std::uint64_t seed)
      : periodX_(periodX < 1 ? 1 : periodX), periodY_(periodY < 1 ? 1 : periodY), seed_(seed) {}
  // -1 .. 1 at (x, y) in lattice units.
  double at(double x, double y) const;
  // Fractal noise of the given octaves, about -1 .. 1.
  double fractal(double x, double y, int octaves) const;

 private:
  double lattice(int x, int y, int px, int py) const;
  double atPeriod(double x, double y, int px, int py) const;
  int periodX_, periodY_;
  std::uint64_t seed_;
};

}  // namespace zt::tools::paint
