// The drawing kinds of the slide backgrounds. Each takes the colours of its
// description in order; seed, count and scale vary it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "painting.h"
#include "picture_kinds.h"

namespace zt::tools {

using namespace paint;

namespace {

// An index past the end gives the last colour, so a short list repeats its end. The list must hold
// at least one colour, because size() - 1 wraps round on an empty one.
Color32 colourAt(const PictureSpec& s, std::size_t i) { return s.colours[std::min(i, s.colours.size() - 1)]; }

// Darker towards the corners.
void vignette(Bitmap32& b, double strength) {
  const double w = b.width(), h = b.height();
  blendPixels(b, [&](double x, double y, Color32) {
    const double dx = (x / w - 0.5) * 2, dy = (y / h - 0.5) * 2;
    // Halved, the sum is 1 in the corners and 0.5 at the middle of an edge. Squaring it then keeps
    // the centre clear: with a strength of 0.45 the corners get 0.45 black and the middle of an
    // edge about 0.11.
    const double d = std::clamp((dx * dx + dy * dy) / 2, 0.0, 1.0);
    return withOpacity(0xFF000000u, strength * d * d);
  });
}

// Soft light rays turning out of a point above the middle.
Bitmap32 rays(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const Color32 centre = colourAt(s, 0), edge = colourAt(s, 1), ray = colourAt(s, 2);
  const double cx = w * 0.5, cy = h * (0.35 + 0.1 * std::sin(double(s.seed)));
  const int count = s.count > 0 ? s.count : 16;
  paintPixels(b, [&](double x, double y) {
    const double d = std::hypot(x - cx, y - cy) / std::hypot(w, h);
    Color32 c = mix(centre, edge, std::pow(d * 1.8, 0.9));
    const double a = std::atan2(y - cy, x - cx);
    // As count is a whole number, the beams meet without a jump where atan2 turns from pi to -pi.
    // Cutting the negative half waves leaves one beam per period, so 16 for a count of 0. The
    // sixth power narrows them: a cosine of 0.5 gives only about 0.016.
    const double beam = std::pow(std::max(0.0, std::cos(a * count + double(s.seed))), 6);
    // The beams are strongest at the centre, at 0.35, and have faded out at two thirds of the
    // diagonal.
    return mix(c, ray, beam * 0.35 * (1 - std::clamp(d * 1.5, 0.0, 1.0)));
  });
  vignette(b, 0.45);
  return b;
}

// Soft circles of light out of focus over a gradient.
Bitmap32 bokeh(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const Color32 top = colourAt(s, 0), bottom = colourAt(s, 1);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, top, w * 0.3, h, bottom);
  Random rnd(s.seed + 100);
  const int count = s.count > 0 ? s.count : 70;
  for (int i = 0; i < count; ++i) {
    // Each circle takes its numbers from rnd in this order, so a draw added or moved here shifts
    // the values of those that follow.
    const double r = h * rnd.between(0.015, 0.09) * s.scale;
    const double x = w * rnd.next(), y = h * rnd.next();
    // The first two colours belong to the gradient, so the circles choose from index 2 on. With
    // just two colours the max keeps the range at 1 and colourAt falls back to the last colour.
    const Color32 c = colourAt(s, 2 + std::size_t(rnd.below(int(std::max<std::size_t>(1, s.colours.size() - 2)))));
    const double o = rnd.between(0.12, 0.45);
    fillRadial(b, {circle(x, y, r)}, x, y, r, withOpacity(c, o * 0.6), withOpacity(c, o));
    strokePolygon(b, {circle(x, y, r)}, std::max(1.0, r * 0.06), withOpacity(shade(c, 1.4), o * 0.8));
  }
  vignette(b, 0.35);
  return b;
}

// Bands of waves from the bottom, one over the other.
Bitmap32 waves(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const Color32 sky = colourAt(s, 0);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, shade(sky, 1.2), 0, h, sky);
  const int layers = s.count > 0 ? s.count : 5;
  Random rnd(s.seed + 7);
  for (int l = 0; l < layers; ++l) {
    // The product 0.55 * l is taken first, so the division is not done in whole numbers. Five
    // layers start at 0.35, 0.46, 0.57, 0.68 and 0.79 of the height, each painted over the one
    // before.
    const double base = h * (0.35 + 0.55 * l / layers);
    const double amp = h * rnd.between(0.03, 0.08) * s.scale;
    const double freq = rnd.between(1.2, 2.6), phase = rnd.between(0, 6.28);
    FloatContour c;
    for (int i = 0; i <= 240; ++i) {
      const double x = w * i / 240.0;
      c.push_back({float(x), float(base + amp * std::sin(x / w * freq * 2 * kPi + phase) +
                                   amp * 0.4 * std::sin(x / w * freq * 5.1 * kPi + phase * 2))});
    }
    // The two bottom corners close the band for filling. They must stay the last two points, since
    // the stroke below leaves them off with end() - 2 to draw the crest alone.
    c.push_back({float(w), float(h)});
    c.push_back({0, float(h)});
    // Colour 0 is the sky, so the bands share the rest, which must not be empty. The max avoids
    // dividing by zero when there is a single layer.
    const Color32 colour =
        ramp(std::vector<Color32>(s.colours.begin() + 1, s.colours.end()), double(l) / std::max(1, layers - 1));
    fillLinear(b, {c}, 0, base - amp, shade(colour, 1.15), 0, h, shade(colour, 0.8));
    strokeLine(b, FloatContour(c.begin(), c.end() - 2), h * 0.003, withOpacity(0xFFFFFFFFu, 0.25));
  }
  return b;
}

// Triangles of a jittered grid shaded across the picture.
Bitmap32 lowpoly(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // The rows follow the shape of the picture in whole numbers: 14 columns at 1920 by 1080 give 7
  // rows. The lower limit of 2 serves very wide pictures.
  const int cols = s.count > 0 ? s.count : 14, rows = std::max(2, cols * h / w);
  Random rnd(s.seed + 3);
  std::vector<FloatPoint> p(std::size_t((cols + 1) * (rows + 1)));
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      double x = double(w) * c / cols, y = double(h) * r / rows;
      // Points on the border keep their place across it, so the mesh covers the picture to its
      // edges. Inner ones move by up to 0.35 of a cell; two neighbours therefore stay at least 0.3
      // of a cell apart and cannot change order.
      if (c > 0 && c < cols) x += rnd.between(-0.35, 0.35) * w / cols;
      if (r > 0 && r < rows) y += rnd.between(-0.35, 0.35) * h / rows;
      p[std::size_t(r * (cols + 1) + c)] = {float(x), float(y)};
    }
  }
  const auto at = [&](int r, int c) { return p[std::size_t(r * (cols + 1) + c)]; };
  const auto triangle = [&](FloatPoint a, FloatPoint bb, FloatPoint c) {
    const double mx = (a.x + bb.x + c.x) / 3 / w, my = (a.y + bb.y + c.y) / 3 / h;
    Color32 colour = ramp(s.colours, std::clamp(0.6 * mx + 0.4 * my, 0.0, 1.0));
    colour = shade(colour, rnd.between(0.85, 1.12));
    // Slightly grown so that neighbours leave no seam.
    const FloatPoint m{float((a.x + bb.x + c.x) / 3), float((a.y + bb.y + c.y) / 3)};
    const auto grow = [&](FloatPoint q) { return FloatPoint{q.x + (q.x - m.x) * 0.01f, q.y + (q.y - m.y) * 0.01f}; };
    fill(b, {{grow(a), grow(bb), grow(c)}}, colour);
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // Both halves of a cell share the diagonal from its top right to its bottom left corner, so
      // they fit together however the points were moved.
      triangle(at(r, c), at(r, c + 1), at(r + 1, c));
      triangle(at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
    }
  }
  return b;
}

// Rolling hills under a sky with a sun.
Bitmap32 hills(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, colourAt(s, 0), 0, h * 0.7, colourAt(s, 1));
  // The fraction of seed * 0.37 places the sun: seed 1 gives 0.42 of the width, seed 3 about 0.27.
  const double sx = w * (0.2 + 0.6 * std::fmod(double(s.seed) * 0.37, 1.0));
  fillRadial(b, {circle(sx, h * 0.3, h * 0.35)}, sx, h * 0.3, h * 0.35, withOpacity(colourAt(s, 2), 0.6),
             withOpacity(colourAt(s, 2), 0));
  fill(b, {circle(sx, h * 0.3, h * 0.07)}, shade(colourAt(s, 2), 1.3));
  const TileNoise noise(3, s.seed);
  const int layers = 4;
  for (int l = 0; l < layers; ++l) {
    FloatContour c;
    const double base = h * (0.55 + 0.12 * l);
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0;
      // Every layer reads the one noise at another offset, 0.7 along and 0.9 down per layer, so
      // the ridges do not repeat each other.
      c.push_back({float(w * t), float(base - h * 0.12 * (0.6 + noise.fractal(t * 3 + l * 0.7, l * 0.9, 3)))});
    }
    c.push_back({float(w), float(h)});
    c.push_back({0, float(h)});
    const Color32 colour = mix(colourAt(s, 3), colourAt(s, 4), double(l) / (layers - 1));
    fillLinear(b, {c}, 0, base - h * 0.2, shade(colour, 1.1), 0, h, shade(colour, 0.75));
  }
  return b;
}

// Wide ribbons sweeping across on a plain ground.
Bitmap32 ribbons(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, colourAt(s, 0), w, h, shade(colourAt(s, 0), 0.7));
  const int count = s.count > 0 ? s.count : 4;
  Random rnd(s.seed + 9);
  for (int i = 0; i < count; ++i) {
    const double y0 = h * rnd.between(-0.1, 1.1), y1 = h * rnd.between(-0.1, 1.1);
    const double bend = h * rnd.between(-0.4, 0.4), width = h * rnd.between(0.06, 0.2) * s.scale;
    FloatContour upper, lower;
    for (int k = 0; k <= 120; ++k) {
      // The ribbon runs from 5 % left of the picture to 5 % right of it, which hides its cut ends.
      // The bend is 0 at both ends and full in the middle, where the half width also grows from
      // 0.4 to 1 times width.
      const double t = k / 120.0, x = w * (-0.05 + 1.1 * t);
      const double y = y0 + (y1 - y0) * t + bend * std::sin(t * kPi);
      const double half = width * (0.4 + 0.6 * std::sin(t * kPi));
      upper.push_back({float(x), float(y - half)});
      lower.push_back({float(x), float(y + half)});
    }
    // The lower edge is added backwards so that the outline runs round the ribbon instead of
    // crossing over itself.
    upper.insert(upper.end(), lower.rbegin(), lower.rend());
    // Colour 0 is the ground and the ribbons take turns with the others: with three colours they
    // use 1, 2, 1, 2.
    const Color32 c = colourAt(s, 1 + std::size_t(i) % std::max<std::size_t>(1, s.colours.size() - 1));
    fillLinear(b, {upper}, 0, 0, withOpacity(shade(c, 1.2), 0.75), w, 0, withOpacity(shade(c, 0.8), 0.55));
  }
  return b;
}

// Glowing curtains of light over a night sky with stars.
Bitmap32 aurora(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, colourAt(s, 0), 0, h, colourAt(s, 1));
  Random rnd(s.seed + 21);
  for (int i = 0; i < 350; ++i) {
    fill(b, {circle(w * rnd.next(), h * rnd.next(), rnd.between(0.6, 2.2))},
         withOpacity(0xFFFFFFFFu, rnd.between(0.3, 0.9)));
  }
  const TileNoise noise(4, s.seed);
  blendPixels(b, [&](double x, double y, Color32) {
    const double t = x / w;
    const double centre = h * (0.35 + 0.12 * noise.fractal(t * 2, 0.3, 3));
    const double d = (y - centre) / (h * 0.22);
    // A fully transparent colour leaves the sky as it is. The limits lie where the glow below has
    // faded to under 0.004, so the cut does not show.
    if (d < -1 || d > 2.5) return Color32(0);
    const double curtain = std::pow(std::max(0.0, std::sin(t * 40 + 5 * noise.at(t * 4, 1.7))), 2) * 0.5 + 0.5;
    // y grows downwards, so a negative d is above the centre line. The light falls off quickly
    // there and slowly below it, which gives the curtain a sharp upper edge and a long tail.
    const double glow = std::exp(-d * d * (d < 0 ? 6 : 0.9)) * curtain;
    return withOpacity(mix(colourAt(s, 2), colourAt(s, 3), std::clamp(d, 0.0, 1.0)), glow * 0.8);
  });
  // Black hills below.
  FloatContour hill;
  for (int i = 0; i <= 100; ++i)
    hill.push_back({float(w * i / 100.0), float(h * (0.86 - 0.05 * noise.at(i / 25.0, 3)))});
  hill.push_back({float(w), float(h)});
  hill.push_back({0, float(h)});
  fill(b, {hill}, shade(colourAt(s, 0), 0.4));
  return b;
}

// Fine paper with fibres, lighter in the middle.
Bitmap32 paper(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise grain(64, s.seed), fibre(16, s.seed + 1);
  const Color32 base = colourAt(s, 0), dark = colourAt(s, 1);
  paintPixels(b, [&](double x, double y) {
    const double g = grain.fractal(x / w * 64, y / h * 36, 2) * 0.5 + 0.5;
    // Taking the absolute value folds the noise at zero into thin creases. With 48 steps across
    // and 9 down, they come out about three times as long as wide on a 16:9 picture.
    const double f = std::abs(fibre.fractal(x / w * 16 * 3, y / h * 9, 3));
    const double dx = x / w - 0.5, dy = y / h - 0.5;
    return mix(base, dark, 0.15 * g + 0.2 * f + 0.6 * (dx * dx + dy * dy));
  });
  return b;
}

// A screen of dots growing from one corner to the other.
Bitmap32 halftone(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  fillLinear(b, {rect(0, 0, w, h)}, 0, 0, colourAt(s, 0), w, h, colourAt(s, 1));
  const double step = h / double(s.count > 0 ? s.count : 24);
  FloatPolygon dots;
  // The grid runs past the right and bottom edges so that dots cut by them are still drawn.
  for (double y = step / 2; y < h + step; y += step) {
    for (double x = step / 2; x < w + step; x += step) {
      const double t = std::clamp((x / w + y / h) / 2, 0.0, 1.0);
      // At a scale of 1 the largest dot is 0.9 of a step across, so neighbours do not touch. With
      // 24 rows on a height of 1080, dots start to show at a t of about 0.1.
      const double r = step * 0.45 * std::pow(t, 1.5) * s.scale;
      if (r > 0.6) dots.push_back(circle(x, y, r));
    }
  }
  fill(b, dots, withOpacity(colourAt(s, 2), 0.55));
  return b;
}

// Rings spreading from a few centres, thin lines of light.
Bitmap32 rings(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  fillRadial(b, {rect(0, 0, w, h)}, w * 0.3, h * 0.4, std::hypot(w, h) * 0.8, colourAt(s, 0), colourAt(s, 1));
  Random rnd(s.seed + 5);
  const int centres = s.count > 0 ? s.count : 3;
  for (int c = 0; c < centres; ++c) {
    const double cx = w * rnd.next(), cy = h * rnd.next();
    // The opacity falls from 0.265 to 0.085 at ring 13. It would drop below zero from ring 19 on,
    // so a longer loop needs a gentler fall.
    for (int r = 1; r < 14; ++r) {
      const double radius = h * 0.06 * r * s.scale;
      strokePolygon(b, {circle(cx, cy, radius)}, h * 0.004 * (1 + r % 3),
                    withOpacity(colourAt(s, 2), 0.28 - 0.015 * r));
    }
  }
  return b;
}

// A sky of fluffy clouds.
Bitmap32 clouds(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  const TileNoise noise(6, s.seed);
  paintPixels(b, [&](double x, double y) {
    Color32 c = mix(colourAt(s, 0), colourAt(s, 1), y / h);
    const double n = noise.fractal(x / w * 6, y / h * 6 * h / w * 1.8, 6);
    // At a scale of 1 clouds begin where n is -0.1 and are solid from 0.3. At a scale of 2 they
    // begin at 0.15, so a larger scale means fewer clouds.
    const double cover = std::clamp((n + 0.1 - 0.25 * s.scale + 0.25) * 2.5, 0.0, 1.0);
    const Color32 cloud = mix(colourAt(s, 2), shade(colourAt(s, 2), 0.82), std::clamp(n * 2 + 0.3, 0.0, 1.0));
    return mix(c, cloud, cover);
  });
  return b;
}

// Flowing silk: colour bands bent by slow waves.
Bitmap32 silk(const PictureSpec& s, int w, int h) {
  Bitmap32 b(w, h);
  // The seed enters only here, by its remainder: seeds 2 and 7 both give a k of 1.6 and the same
  // picture.
  const double k = 1 + double(s.seed % 5) * 0.3;
  paintPixels(b, [&](double x, double y) {
    const double u = x / w, v = y / h;
    const double warp = 0.18 * std::sin(u * 5 * k + v * 3) + 0.1 * std::sin(u * 11 - v * 7 * k);
    const double t = 0.5 + 0.5 * std::sin((u * 1.2 + v + warp) * 3.2 * s.scale);
    const double sheen = std::pow(0.5 + 0.5 * std::sin((u + warp * 2) * 9), 8);
    return mix(ramp(s.colours, t), 0xFFFFFFFFu, sheen * 0.25);
  });
  return b;
}

// The static list is built on the first call and lives until the program ends, so the span from
// backgroundKinds stays valid. The numbers beside a name fit the colours its function reads: hills
// uses indices 0 to 4 and has 5.
const std::vector<DrawingKind>& kinds() {
  static const std::vector<DrawingKind> list = {
      {{"rays", 3, 3}, rays},       {{"bokeh", 3, 8}, bokeh},   {{"waves", 3, 8}, waves},
      {{"lowpoly", 2, 6}, lowpoly}, {{"hills", 5, 5}, hills},   {{"ribbons", 2, 6}, ribbons},
      {{"aurora", 4, 4}, aurora},   {{"paper", 2, 2}, paper},   {{"halftone", 3, 3}, halftone},
      {{"rings", 3, 3}, rings},     {{"clouds", 3, 3}, clouds}, {{"silk", 2, 6}, silk},
  };
  return list;
}

}  // namespace

std::span<const DrawingKind> backgroundKinds() { return kinds(); }

std::vector<PictureKind> kindsOf(std::span<const DrawingKind> list) {
  std::vector<PictureKind> names;
  for (const DrawingKind& kind : list) names.push_back(kind.kind);
  return names;
}

}  // namespace zt::tools
