// The drawing kinds of the seamless textures. Every pattern here repeats
// exactly over the picture: whole numbers of its periods fit across it, its
// noise repeats with the picture, and so a tile's right edge continues its
// left one and its bottom edge its top one.

#include <algorithm>
#include <cmath>
#include <vector>

#include "painting.h"
#include "picture_kinds.h"

namespace zt::tools {

using namespace paint;

namespace {

// An index past the end answers the last colour, so a kind asking for a colour that was not given
// still paints. The list must hold at least one colour.
Color32 colourAt(const PictureSpec& s, std::size_t i) { return s.colours[std::min(i, s.colours.size() - 1)]; }

// Stays at or above 0 for negative values too: frac(-0.25) is -0.25 - (-1) = 0.75. Wood relies on
// it, since its bend can push the ring position below 0.
double frac(double v) { return v - std::floor(v); }

// A whole number of periods of at least 1.
int periods(double wanted) { return std::max(1, int(std::lround(wanted))); }

// A number for each cell of a wrapped grid.
double cellRandom(int x, int y, int columns, int rows, std::uint64_t seed) {
  // The second % brings negative cells back into the grid: with 4 columns, -1 % 4 is -1, plus 4 is
  // 3. Cells just outside one edge thus share the number of those inside the opposite edge.
  x = ((x % columns) + columns) % columns;
  y = ((y % rows) + rows) % rows;
  // A fresh generator for each call makes the number depend on the cell and the seed alone, so
  // every pixel of a cell gets the same one in whatever order pixels are painted.
  Random r(seed * 1000003ull + std::uint64_t(x) * 7919ull + std::uint64_t(y) * 104729ull);
  return r.next();
}

Bitmap32 wood(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // The streak noise has 32 cells across but 4 down, which draws its spots out into long fibres
  // along the grain.
  const TileNoise warp(4, s.seed), streak(32, 4, s.seed + 1);
  const int rings = periods((s.count > 0 ? s.count : 9) / s.scale);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    // Noise of period 4 is sampled over u * 4, exactly one period across the picture. The factor
    // and the period must change together, or a seam appears.
    const double bend = 0.35 * warp.fractal(u * 4, v * 4, 3);
    const double ring = frac(u * rings + bend);
    // 0 at both edges of a ring and 1 in its middle. The power below 1 widens the light part and
    // leaves a narrow dark line: a sine of 0.5 becomes about 0.66.
    const double band = std::pow(std::sin(ring * kPi), 0.6);
    const double fine = 0.5 + 0.5 * streak.fractal(u * 32, v * 4, 2);
    return mix(colourAt(s, 1), colourAt(s, 0), 0.25 + 0.6 * band + 0.15 * fine);
  });
  return b;
}

Bitmap32 marble(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise turbulence(4, s.seed);
  // Being whole, a and c bring the sine below back to the same phase at the opposite edge. A scale
  // of 1 gives 2 turns across and 1 down, hence slanting veins.
  const int a = periods(2 * s.scale), c = periods(1 * s.scale);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    const double t = std::sin(2 * kPi * (u * a + v * c) + 5 * turbulence.fractal(u * 4, v * 4, 6));
    // A vein runs where the sine crosses zero, and the high power keeps it thin: at t = 0.1 it is
    // about 0.35, at t = 0.5 only 0.001.
    const double vein = std::pow(1 - std::abs(t), 10);
    // The offsets read the same noise elsewhere, so the clouds do not follow the veins; a constant
    // shift keeps the wrap.
    const double cloud = 0.5 + 0.5 * turbulence.fractal(u * 4 + 1.3, v * 4 + 2.1, 4);
    Color32 colour = mix(colourAt(s, 0), colourAt(s, 1), 0.35 * cloud);
    return mix(colour, colourAt(s, 2), vein * 0.85);
  });
  return b;
}

// Threads over and under each other: linen, canvas, hessian.
Bitmap32 weave(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // An even number of threads: over and under alternate across the wrap.
  const int threads = 2 * periods((s.count > 0 ? s.count : 48) / s.scale / 2);
  const TileNoise slub(threads, s.seed);
  paintPixels(b, [&](double x, double y) {
    // The tile's edges run through the middle of threads, as any line
    // between two threads' middles does.
    const double u = x / w * threads + 0.5, v = y / h * threads + 0.5;
    const int column = int(std::floor(u)), row = int(std::floor(v));
    const double across = std::sin(frac(u) * kPi), down = std::sin(frac(v) * kPi);
    // At the right edge column reaches threads, which is even like column 0, so the same thread
    // lies on top on both sides of the seam.
    const bool warpOnTop = ((column + row) & 1) == 0;
    const double lift = warpOnTop ? across : down;
    // The thread on top is sampled along its length at the fixed middle of its width, so its
    // thickness varies along it but not across it.
    const double thick = 0.8 + 0.2 * slub.at(warpOnTop ? column + 0.5 : u, warpOnTop ? v : row + 0.5);
    const double light = std::clamp(0.35 + 0.65 * lift * thick, 0.0, 1.0);
    return mix(colourAt(s, 1), colourAt(s, 0), light);
  });
  return b;
}

Bitmap32 bricks(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // An even number of rows, since every other row is offset by half a brick.
  const int rows = 2 * periods((s.count > 0 ? s.count : 8) / s.scale / 2), columns = std::max(1, rows / 2);
  const TileNoise grit(64, s.seed);
  paintPixels(b, [&](double x, double y) {
    const double v = y / h * rows;
    const int row = int(std::floor(v));
    // In shifted rows the brick cut by the right edge has the number columns, which cellRandom
    // wraps to 0: both halves get one tone. With 8 rows and 4 columns, u runs there from 0.5 to
    // 4.5.
    const double u = x / w * columns + (row % 2 == 0 ? 0 : 0.5);
    const int column = int(std::floor(u));
    const double fu = frac(u), fv = frac(v);
    // The scaled distance to the nearest joint. Below 0.35 it is mortar, which vertically means
    // 0.35 / 5 = 0.07 of a row on each side; from there up to 0.7 the brick's rim is darkened.
    const double mortar = std::min({fu * columns * 2.2, (1 - fu) * columns * 2.2, fv * 5.0, (1 - fv) * 5.0});
    const double g = grit.fractal(x / w * 64, y / h * 64, 2);
    if (mortar < 0.35) return shade(colourAt(s, 2), 0.9 + 0.2 * g);
    const double tone = cellRandom(column, row, columns, rows, s.seed);
    Color32 brick = mix(colourAt(s, 0), colourAt(s, 1), tone);
    brick = shade(brick, 0.92 + 0.16 * g + (mortar < 0.7 ? -0.12 : 0));
    return brick;
  });
  return b;
}

// Speckles of several minerals.
Bitmap32 granite(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise n1(64, s.seed), n2(32, s.seed + 1), n3(128, s.seed + 2);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    Color32 c = mix(colourAt(s, 0), shade(colourAt(s, 0), 0.85), 0.5 + 0.5 * n2.fractal(u * 32, v * 32, 2));
    // The order matters: each later mineral covers the ones before it where their speckles meet.
    if (n1.at(u * 64, v * 64) > 0.45) c = colourAt(s, 1);
    if (n3.at(u * 128, v * 128) > 0.62) c = colourAt(s, 2);
    // Without the size test colourAt would answer the third colour again and add speckles nobody
    // described.
    if (s.colours.size() > 3 && n2.at(u * 32 + 7, v * 32 + 3) > 0.7) c = colourAt(s, 3);
    return c;
  });
  return b;
}

// Fine grain of sand, plaster or paper.
Bitmap32 grain(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const int period = periods(16 / s.scale);
  const TileNoise coarse(period, s.seed), fine(256, s.seed + 1);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    // The weights 0.35 and 0.25 add up to 0.6, so two noises near 1 would give 1.1; the clamp
    // below keeps the ramp's position within 0..1.
    const double t = 0.5 + 0.35 * coarse.fractal(u * period, v * period, 5) + 0.25 * fine.at(u * 256, v * 256);
    return ramp(s.colours, std::clamp(t, 0.0, 1.0));
  });
  return b;
}

// Cells with creases between them (leather, crackle).
Bitmap32 cells(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const int n = periods((s.count > 0 ? s.count : 16) / s.scale);
  const TileNoise tone(8, s.seed);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w * n, v = y / h * n;
    const int cu = int(std::floor(u)), cv = int(std::floor(v));
    // Start values larger than the distances met in the nine cells, so the first two points always
    // replace them.
    double first = 9, second = 9;
    for (int j = -1; j <= 1; ++j) {
      for (int i = -1; i <= 1; ++i) {
        // The random offset comes from the wrapped cell but the position keeps the unwrapped one.
        // A point of the last column therefore also stands just left of column 0, and cells
        // continue across the edge.
        const double px = cu + i + cellRandom(cu + i, cv + j, n, n, s.seed);
        const double py = cv + j + cellRandom(cu + i, cv + j, n, n, s.seed + 17);
        const double d = std::hypot(u - px, v - py);
        if (d < first) {
          second = first;
          first = d;
        } else if (d < second) {
          second = d;
        }
      }
    }
    // On the border between two cells both nearest points are equally far, so the difference is 0
    // and the crease is darkest. From a difference of 0.25 on, the cell has its full colour.
    const double crease = std::clamp((second - first) * 4, 0.0, 1.0);
    const double t = 0.5 + 0.5 * tone.fractal(x / w * 8, y / h * 8, 3);
    return mix(colourAt(s, 1), mix(colourAt(s, 0), shade(colourAt(s, 0), 1.1), t), std::pow(crease, 0.5));
  });
  return b;
}

// Diagonal ribs of a twill cloth such as denim.
Bitmap32 twill(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const int n = periods((s.count > 0 ? s.count : 64) / s.scale);
  const TileNoise fade(8, s.seed), fleck(n, s.seed + 1);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    // The phase is constant along u + v, which makes the ribs diagonal, and grows by n whole turns
    // over either side of the picture.
    const double rib = 0.5 + 0.5 * std::sin(2 * kPi * (u + v) * n);
    const double wear = 0.5 + 0.5 * fade.fractal(u * 8, v * 8, 4);
    // Three whole periods down against one across: the flecks are a third as high as wide and
    // still wrap.
    const double f = fleck.at(u * n, v * n * 3);
    return mix(mix(colourAt(s, 1), colourAt(s, 0), 0.3 + 0.5 * rib), colourAt(s, 2), 0.35 * wear + (f > 0.6 ? 0.3 : 0));
  });
  return b;
}

// Glazed ceramic tiles with grout between them.
Bitmap32 tiles(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const int n = periods((s.count > 0 ? s.count : 4) / s.scale);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w * n, v = y / h * n;
    const int cu = int(std::floor(u)), cv = int(std::floor(v));
    const double fu = frac(u), fv = frac(v);
    // The distance to the nearest side, in tiles. Grout takes 0.03 from each tile, so a joint is
    // 0.06 wide and half of it lies at each edge of the picture.
    const double edge = std::min({fu, 1 - fu, fv, 1 - fv});
    if (edge < 0.03) return colourAt(s, 2);
    const double tone = cellRandom(cu, cv, n, n, s.seed);
    Color32 c = mix(colourAt(s, 0), colourAt(s, 1), tone);
    // A highlight round the point (0.3, 0.3) that fades out at 1 / 1.6 = 0.625 of a tile. The max
    // stops the cube from going negative beyond that.
    const double gloss = std::pow(std::max(0.0, 1 - std::hypot(fu - 0.3, fv - 0.3) * 1.6), 3);
    c = mix(c, 0xFFFFFFFFu, gloss * 0.35);
    if (edge < 0.06) c = shade(c, 0.85);
    return c;
  });
  return b;
}

// Light caught by rippling water.
Bitmap32 water(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise bend(4, s.seed);
  const int k = periods(3 * s.scale);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    const double du = 0.08 * bend.fractal(u * 4, v * 4, 3), dv = 0.08 * bend.fractal(u * 4 + 3, v * 4 + 1, 3);
    double sum = 0;
    // Three crossing waves, each with whole multiples of k in u and v so that it wraps. With k = 3
    // their turns across and down are (6, 3), (-3, 6) and (9, -3).
    sum += std::sin(2 * kPi * ((u + du) * k * 2 + (v + dv) * k));
    sum += std::sin(2 * kPi * ((u + du) * -k + (v + dv) * k * 2));
    sum += std::sin(2 * kPi * ((u + du) * k * 3 - (v + dv) * k));
    // The sum lies within -3..3, so the base stays within 0..1. Light gathers where the waves
    // cancel: a sum of 0 gives 1, a sum of 1.5 only about 0.016.
    const double caustic = std::pow(1 - std::abs(sum) / 3, 6);
    return mix(mix(colourAt(s, 1), colourAt(s, 0), 0.5 + 0.15 * std::sin(2 * kPi * v)), colourAt(s, 2), caustic);
  });
  return b;
}

// Pressed cork: grains of several tones with dark pores.
Bitmap32 cork(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise grains(48, s.seed), pores(96, s.seed + 1);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    const double g = grains.fractal(u * 48, v * 48, 2);
    Color32 c = ramp(s.colours, std::clamp(0.5 + g * 0.9, 0.0, 1.0));
    // Applied after the ramp, so a pore darkens whatever tone its grain has.
    if (pores.at(u * 96, v * 96) > 0.55) c = shade(c, 0.55);
    return c;
  });
  return b;
}

// A woven check of small squares (carbon cloth, basket).
Bitmap32 basket(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // An even number of squares: the strands alternate across the wrap.
  const int n = 2 * periods((s.count > 0 ? s.count : 16) / s.scale / 2);
  paintPixels(b, [&](double x, double y) {
    const double u = x / w * n + 0.5, v = y / h * n + 0.5;
    const int cu = int(std::floor(u)), cv = int(std::floor(v));
    const bool across = ((cu + cv) & 1) == 0;
    // f runs across the strand on top and gives it three periods of threads; bulge runs along it
    // and falls to 0 where it dips under its neighbours.
    const double f = across ? frac(v) : frac(u);
    const double strand = 0.5 + 0.5 * std::cos(2 * kPi * f * 3);
    const double bulge = std::sin((across ? frac(u) : frac(v)) * kPi);
    // The weights add up to 1 at the top of a strand. Multiplying strand by bulge lets the threads
    // fade out towards its ends, leaving 0.25.
    return mix(colourAt(s, 1), colourAt(s, 0), 0.25 + 0.45 * bulge + 0.3 * strand * bulge);
  });
  return b;
}

const std::vector<DrawingKind>& kinds() {
  // The numbers agree with the colours each function reads: granite takes a fourth only when
  // given, while grain and cork hand the whole list to ramp. Change them together with the
  // function.
  static const std::vector<DrawingKind> list = {
      {{"wood", 2, 2}, wood},       {{"marble", 3, 3}, marble}, {{"weave", 2, 2}, weave}, {{"bricks", 3, 3}, bricks},
      {{"granite", 3, 4}, granite}, {{"grain", 2, 5}, grain},   {{"cells", 2, 2}, cells}, {{"twill", 3, 3}, twill},
      {{"tiles", 3, 3}, tiles},     {{"water", 3, 3}, water},   {{"cork", 2, 5}, cork},   {{"basket", 2, 2}, basket},
  };
  return list;
}

}  // namespace

// The span points into a static list, so it stays valid after the call.
std::span<const DrawingKind> textureKinds() { return kinds(); }

}  // namespace zt::tools
