/*
 * Computes the transition masks from formulas instead of stored pictures. Each mask is a small
 * function from a point of the unit square to a brightness, kept in a table whose position is the
 * mask's number. drawTransitionMask picks one, samples it at the pixel centres, stretches the
 * samples over the full grey range and paints them. The helpers measure distances in the fixed
 * mask shape, not in the requested size, so another aspect ratio gives a distorted picture. The
 * noise is a hash of position and seed, so a mask comes out the same on every run.
 */
#include "transition_mask_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster/color.h"

namespace zt::tools {

namespace {

// The masks' shape (their aspect); a mask is drawn at any size of it.
constexpr int kMaskWidth = kTransitionMaskWidth;
constexpr int kMaskHeight = kTransitionMaskHeight;
constexpr int kMaskCount = kTransitionMaskCount;
constexpr double kPi = 3.14159265358979323846;

// A mask as a grey value in 0..1 of a point in 0..1 x 0..1 (y downwards).
using MaskShape = std::function<double(double x, double y)>;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Uses floor, so negative values wrap into 0..1 as well: -0.25 gives 0.75. The second spiral needs
// this.
double fract(double v) { return v - std::floor(v); }

// A fixed pseudo-random value in 0..1 of a lattice point.
double latticeValue(int x, int y, int seed) {
  // Unsigned arithmetic wraps around by definition, so the large products are well defined and
  // give the same hash everywhere.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps the low 24 bits; dividing by the largest such value makes both 0 and 1 reachable.
  return double(h & 0xFFFFFFu) / double(0xFFFFFF);
}

// Value noise with smoothed interpolation between lattice points `cells`
// apart across the picture's width.
double smoothNoise(double x, double y, double cells, int seed) {
  // `cells` counts the lattice cells across the width; the height gets 3/4 of them, so 8 across
  // means 6 down and the cells are square. The product starts with a double, so no integer
  // division occurs.
  const double fx = x * cells, fy = y * cells * kMaskHeight / kMaskWidth;
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  // Smoothstep weights, flat at both ends, so no creases show along the lattice lines: 0.25
  // becomes 0.15625, 0.5 stays 0.5.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = latticeValue(ix, iy, seed), b = latticeValue(ix + 1, iy, seed);
  const double c = latticeValue(ix, iy + 1, seed), d = latticeValue(ix + 1, iy + 1, seed);
  // Blends along the upper edge (a to b) and the lower edge (c to d), then between the two results
  // by sy.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Two octaves of noise.
double cloudy(double x, double y, double cells, int seed) {
  // The weights 2 and 1 divided by 3 keep the sum in 0..1; the other seed gives the finer octave
  // its own lattice.
  return (smoothNoise(x, y, cells, seed) * 2 + smoothNoise(x, y, cells * 2.5, seed + 7)) / 3;
}

// Distance from the centre, 1 at the corners; aspect-correct.
double radius(double x, double y, double cx = 0.5, double cy = 0.5) {
  const double dx = (x - cx) * kMaskWidth, dy = (y - cy) * kMaskHeight;
  // Half the diagonal, 250 for 400 x 300, so the middle of the left edge has radius 200 / 250 =
  // 0.8. Around another centre the result can exceed 1.
  const double corner = std::hypot(0.5 * kMaskWidth, 0.5 * kMaskHeight);
  return std::hypot(dx, dy) / corner;
}

// The angle about the centre in 0..1, from the top, clockwise.
double sweepAngle(double x, double y) {
  // With x first and y negated, the angle is 0 at the top and grows clockwise: the middle of the
  // right edge gives 0.25, that of the left edge -0.25, which wraps to 0.75.
  const double a = std::atan2((x - 0.5) * kMaskWidth, -(y - 0.5) * kMaskHeight);
  return fract(a / (2 * kPi) + 1);
}

// The order is part of the result: the position is the mask number and also the number in the file
// name, so an entry inserted in between renumbers all later masks. The table is built on the first
// call.
const std::array<MaskShape, kMaskCount>& shapes() {
  static const std::array<MaskShape, kMaskCount> table = {
      // Linear in eight directions.
      [](double x, double) { return 1 - x; },
      [](double x, double) { return x; },
      [](double, double y) { return 1 - y; },
      [](double, double y) { return y; },
      [](double x, double y) { return 1 - (x + y) / 2; },
      [](double x, double y) { return (x + 1 - y) / 2; },
      [](double x, double y) { return (1 - x + y) / 2; },
      [](double x, double y) { return (x + y) / 2; },
      // Radial and diamond, from the middle and from the edges.
      [](double x, double y) { return 1 - clamp01(radius(x, y)); },
      [](double x, double y) { return clamp01(radius(x, y)); },
      [](double x, double y) { return 1 - (std::fabs(x - 0.5) + std::fabs(y - 0.5)); },
      [](double x, double y) { return std::fabs(x - 0.5) + std::fabs(y - 0.5); },
      // Sweeps.
      [](double x, double y) { return 1 - sweepAngle(x, y); },
      [](double x, double y) { return sweepAngle(x, y); },
      [](double x, double y) { return 1 - fract(sweepAngle(x, y) * 2); },
      [](double x, double y) { return 1 - fract(sweepAngle(x, y) * 4); },
      // Spirals.
      [](double x, double y) { return 1 - fract(sweepAngle(x, y) + radius(x, y) * 1.5); },
      [](double x, double y) { return fract(sweepAngle(x, y) - radius(x, y) * 2.5); },
      // Bars and blinds.
      [](double x, double) { return 1 - fract(x * 8); },
      [](double, double y) { return 1 - fract(y * 6); },
      [](double x, double y) { return 1 - fract((x + y) * 5); },
      [](double x, double) { return fract(x * 10) * 0.6 + (1 - x) * 0.4; },
      // Checkers.
      [](double x, double y) {
        // 8 x 6 cells are square in the 4:3 shape. Even cells stay in the upper half of the range
        // and odd ones in the lower, so one colour of the board finishes before the other starts.
        const int cx = int(x * 8), cy = int(y * 6);
        return (cx + cy) % 2 == 0 ? 0.5 + 0.5 * (1 - fract(x * 8)) : 0.5 * (1 - fract(x * 8));
      },
      [](double x, double y) {
        const int cx = int(x * 8), cy = int(y * 6);
        // The cell's random value decides the order; the small second part makes each cell open
        // from its middle.
        return latticeValue(cx, cy, 3) * 0.85 + 0.15 * (1 - radius(fract(x * 8), fract(y * 6)));
      },
      [](double x, double y) {
        // The + 1 keeps v from going negative, so int() rounds both diagonals down alike.
        const double u = (x + y) * 6, v = (x - y + 1) * 6;
        return (int(u) + int(v)) % 2 == 0 ? 1 - fract(u) * 0.5 : 0.5 - fract(u) * 0.5;
      },
      // Smoothed noise, coarse to fine, and noise over a ramp.
      [](double x, double y) { return cloudy(x, y, 3, 1); },
      [](double x, double y) { return cloudy(x, y, 6, 2); },
      [](double x, double y) { return cloudy(x, y, 14, 3); },
      [](double x, double y) { return clamp01(0.6 * (1 - x) + 0.4 * cloudy(x, y, 8, 4)); },
      [](double x, double y) { return clamp01(0.6 * (1 - radius(x, y)) + 0.4 * cloudy(x, y, 5, 5)); },
      // Rings, splits, cross and corners.
      [](double x, double y) { return 0.5 + 0.5 * std::cos(radius(x, y) * 6 * kPi); },
      [](double x, double) { return 1 - 2 * std::fabs(x - 0.5); },
      [](double, double y) { return 1 - 2 * std::fabs(y - 0.5); },
      [](double x, double y) { return 1 - 2 * std::min(std::fabs(x - 0.5), std::fabs(y - 0.5)); },
      [](double x, double y) {
        // Distances to the nearest vertical and horizontal edge, which together give the distance
        // to the nearest corner. The divisor is 255 and the centre lies 250 away, so the centre is
        // almost black.
        const double dx = std::min(x, 1 - x), dy = std::min(y, 1 - y);
        return 1 - clamp01(std::hypot(dx * kMaskWidth, dy * kMaskHeight) / (0.5 * kMaskHeight * 1.7));
      },
      // A five-pointed star and waves.
      [](double x, double y) {
        // The factor on the radius swings between 1.65 and 0.75. Brightness reaches farthest where
        // it is smallest, at 36 degrees from the top and every 72 degrees on, so one point of the
        // star faces down.
        const double a = sweepAngle(x, y) * 2 * kPi;
        return 1 - clamp01(radius(x, y) * (1.2 + 0.45 * std::cos(5 * a)) / 1.3);
      },
      [](double x, double y) { return clamp01(1 - y + 0.12 * std::sin(x * 6 * kPi) - 0.06); },
      [](double x, double y) { return clamp01(1 - x + 0.1 * std::sin(y * 10 * kPi)); },
      // Cells in random order, rain, bricks.
      [](double x, double y) { return latticeValue(int(x * 16), int(y * 12), 9); },
      [](double x, double y) { return clamp01(1 - y * 0.7 - latticeValue(int(x * 40), 0, 11) * 0.3); },
      [](double x, double y) {
        const int row = int(y * 10);
        // Every second row is moved by half a brick.
        const double shifted = x * 6 + (row % 2 == 0 ? 0 : 0.5);
        return latticeValue(int(shifted), row, 13) * 0.8 + 0.2 * (1 - fract(shifted));
      },
      // Ellipse, radial from an edge, polar checker.
      [](double x, double y) { return 1 - clamp01(std::hypot((x - 0.5) * 1.2, (y - 0.5) * 2.4)); },
      [](double x, double y) { return 1 - clamp01(radius(x, y, 0, 0.5) / 1.8); },
      [](double x, double y) {
        // Twelve sectors, an even number, so the pattern also alternates across the top, where
        // sector 11 meets sector 0.
        const int ring = int(radius(x, y) * 6), sector = int(sweepAngle(x, y) * 12);
        return (ring + sector) % 2 == 0 ? 1 - sweepAngle(x, y) * 0.5 : 0.5 - sweepAngle(x, y) * 0.5;
      },
  };
  return table;
}

}  // namespace

zt::raster::Bitmap32 drawTransitionMask(int index, int width, int height) {
  // A number out of range gives the first or last mask instead of reading past the table.
  const MaskShape& shape = shapes()[std::size_t(std::clamp(index, 0, kMaskCount - 1))];
  // At least one pixel each way, so the minimum and maximum below exist.
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::vector<double> values(std::size_t(width) * height);
  for (int py = 0; py < height; ++py) {
    // Pixel centres never reach 0 or 1, so int(x * 8) in the shapes stays within 0..7.
    const double y = (py + 0.5) / height;
    for (int px = 0; px < width; ++px) {
      values[std::size_t(py) * width + px] = clamp01(shape((px + 0.5) / width, y));
    }
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  // Stretches the samples to 0..1: with a lowest of 0.25 and a highest of 0.75, 0.5 becomes 0.5
  // and then grey 128. An almost constant mask, such as a single pixel, uses 1 to avoid dividing
  // by zero and turns out black.
  const double lowest = *low, range = *high - *low > 1e-9 ? *high - *low : 1;
  zt::raster::Bitmap32 bitmap(width, height);
  for (int py = 0; py < height; ++py) {
    zt::raster::Color32* row = bitmap.scanLine(py);
    for (int px = 0; px < width; ++px) {
      const double v = (values[std::size_t(py) * width + px] - lowest) / range;
      const auto grey = std::uint8_t(std::lround(v * 255));
      row[px] = zt::raster::color32(grey, grey, grey);
    }
  }
  return bitmap;
}

}  // namespace zt::tools
