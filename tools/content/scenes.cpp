/*
 * Paints six landscapes from gradients, noise outlines and scattered small figures. A scene begins
 * with the sky, which sets every pixel, and then lays nearer things over farther ones, so the
 * calls cannot be reordered freely. Positions and most sizes are fractions of the width and
 * height, which lets one scene serve different sizes. The noise and random seeds are fixed
 * numbers, so a scene repeats from run to run; an extra random draw in the middle would change
 * everything drawn after it.
 */
#include "scenes.h"

#include <algorithm>
#include <cmath>

#include "painting.h"

namespace zt::tools {

using namespace paint;

namespace {

Color32 hex(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// A sky from the top colour to the horizon colour, with soft clouds.
void sky(Bitmap32& b, Color32 top, Color32 horizon, double horizonY, double clouds, std::uint64_t seed) {
  // The picture is 8 lattice units wide, one period, and 16 high, two periods; at 1200 x 900 a
  // cell is 150 by about 56 pixels, which flattens the clouds.
  const TileNoise noise(8, seed);
  const double w = b.width(), h = b.height();
  // The rows are painted by several threads at once, so this function only reads what it captures;
  // a shared Random in here would be a data race.
  paintPixels(b, [&](double x, double y) {
    // The power holds the top colour longer: halfway to the horizon t is about 0.38. Below the
    // horizon it stays 1. horizonY is a fraction of the height and must be above 0.
    const double t = std::pow(std::clamp(y / (horizonY * h), 0.0, 1.0), 1.4);
    Color32 c = mix(top, horizon, t);
    if (clouds > 0) {
      const double n = noise.fractal(x / w * 8, y / h * 16, 5);
      // Noise up to -0.15 is clear sky and from about 0.3 full cloud, thinned to 40% at the
      // horizon. With n = 0.1 and clouds = 0.35 the top of the sky gets 0.55 * 0.35, about 0.19
      // white.
      const double cover = std::clamp((n + 0.15) * 2.2, 0.0, 1.0) * clouds * (1 - t * 0.6);
      c = mix(c, 0xFFFFFFFFu, cover);
    }
    return c;
  });
}

// A ridge line across the picture: its outline down to the bottom.
FloatContour ridge(double w, double h, double base, double amplitude, double roughness, std::uint64_t seed) {
  // The outline depends only on the arguments, so the same call gives the same ridge again; the
  // snow in mountains() needs this.
  const TileNoise noise(4, seed);
  FloatContour c;
  const int steps = 200;
  for (int i = 0; i <= steps; ++i) {
    const double x = w * i / steps;
    const double n = noise.fractal(4.0 * i / steps, 0.5, 6);
    // The absolute value folds the smooth noise at its zero crossings, which gives sharp notches
    // between the heights.
    const double peak = std::abs(noise.at(2.0 * i / steps, 1.5));
    // Smaller y is higher. With base 0.62, amplitude 0.32, roughness 0.35, peak 0.5 and n = 0.2
    // the point lies at 0.62 - 0.32 * 0.37, about 0.50 of the height.
    c.push_back({float(x), float(h * (base - amplitude * (0.6 * peak + roughness * n)))});
  }
  // The ridge runs left to right, so the right corner comes first; swapped, the outline would
  // cross itself.
  c.push_back({float(w), float(h)});
  c.push_back({0, float(h)});
  return c;
}

void sun(Bitmap32& b, double cx, double cy, double r, Color32 core, Color32 glow) {
  // The glow reaches opacity 0 just at the circle's edge, so no rim shows.
  fillRadial(b, {circle(cx, cy, r * 4)}, cx, cy, r * 4, withOpacity(glow, 0.55), withOpacity(glow, 0));
  fill(b, {circle(cx, cy, r)}, core);
}

Bitmap32 mountains(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0x3b6fb6), hex(0xf3d9b1), 0.62, 0.35, 11);
  sun(b, w * 0.72, h * 0.3, h * 0.05, hex(0xfff6d8), hex(0xffe3a0));
  const Color32 ridges[3] = {hex(0x8796b4), hex(0x56637f), hex(0x2f3a4f)};
  // From far to near: each ridge is darker and rises less than the one before, so the farther ones
  // stay visible behind it.
  for (int i = 0; i < 3; ++i) {
    fillLinear(b, {ridge(w, h, 0.62 - 0.02 * i, 0.32 - 0.07 * i, 0.35, 21 + std::uint64_t(i))}, 0, h * 0.3,
               shade(ridges[i], 1.15), 0, h * 0.7, ridges[i]);
  }
  // Snow on the far peaks.
  Bitmap32 snow(w, h);
  // Repeats the arguments of the farthest ridge (i = 0) so that the snow fits its outline; change
  // both together. The rows from 42% of the height down are then cleared, which leaves only the
  // tips white.
  fill(snow, {ridge(w, h, 0.62, 0.32, 0.35, 21)}, hex(0xf4f6fb));
  for (int y = int(h * 0.42); y < h; ++y) {
    for (int x = 0; x < w; ++x) snow.pixel(x, y) = 0;
  }
  putOver(b, snow);
  // The lake mirrors the sky.
  const double lake = 0.74;
  fillLinear(b, {rect(0, h * lake, w, h)}, 0, h * lake, hex(0x9fb7d6), 0, h, hex(0x2a4466));
  // The two remainders vary the ends of the streaks without a random source: i = 8 runs from 0.12
  // to 0.81 of the width.
  for (int i = 0; i < 40; ++i) {
    const double y = h * (lake + 0.01 + 0.25 * i / 40.0);
    fill(b, {rect(w * (0.1 + 0.02 * (i % 7)), y, w * (0.9 - 0.03 * (i % 5)), y + 1.5)}, withOpacity(0xFFFFFFFFu, 0.12));
  }
  fillLinear(b, {ridge(w, h, 0.86, 0.05, 0.5, 31)}, 0, h * 0.8, hex(0x2f5b2e), 0, h, hex(0x16301a));
  return b;
}

Bitmap32 seaSunset(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0x2b1b4f), hex(0xff8c42), 0.6, 0.18, 12);
  sun(b, w * 0.5, h * 0.56, h * 0.09, hex(0xffd27a), hex(0xff9a3c));
  fillLinear(b, {rect(0, h * 0.6, w, h)}, 0, h * 0.6, hex(0x7a3b55), 0, h, hex(0x1c1433));
  Random rnd(5);
  for (int i = 0; i < 140; ++i) {
    // The power crowds the glints towards the horizon: a draw of 0.5 lands at about 0.75 of the
    // height, not at 0.805. Below, they grow wider and spread further sideways as y increases.
    const double y = h * (0.61 + 0.39 * std::pow(rnd.next(), 1.5));
    const double half = w * (0.02 + 0.12 * (y / h - 0.6)) * rnd.between(0.3, 1.2);
    const double x = w * 0.5 + rnd.between(-1, 1) * w * 0.08 * (1 + 3 * (y / h - 0.6));
    fill(b, {rect(x - half, y, x + half, y + h * 0.004)}, withOpacity(hex(0xffc070), rnd.between(0.3, 0.8)));
  }
  // A sail far out.
  fill(b, {{{float(w * 0.2), float(h * 0.6)}, {float(w * 0.235), float(h * 0.47)}, {float(w * 0.245), float(h * 0.6)}}},
       hex(0x20152d));
  return b;
}

Bitmap32 meadow(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0x2f80d1), hex(0xcfe9ff), 0.55, 0.8, 13);
  fillLinear(b, {ridge(w, h, 0.6, 0.12, 0.4, 41)}, 0, h * 0.45, hex(0x7cbf4a), 0, h, hex(0x3d7a22));
  fillLinear(b, {ridge(w, h, 0.72, 0.1, 0.5, 42)}, 0, h * 0.6, hex(0x5fae3a), 0, h, hex(0x2c6b1c));
  Random rnd(7);
  const Color32 petals[4] = {hex(0xffffff), hex(0xffd84a), hex(0xff6b8b), hex(0xc58cff)};
  for (int i = 0; i < 900; ++i) {
    const double y = h * (0.74 + 0.26 * rnd.next());
    const double x = w * rnd.next();
    // Flowers grow towards the viewer, from 0.4% of the height at the back to about 1.6% at the
    // bottom edge.
    const double r = h * 0.004 * (1 + 3 * (y / h - 0.74) * 4);
    fill(b, {circle(x, y, r)}, petals[rnd.below(4)]);
  }
  // A lone tree.
  fill(b, {rect(w * 0.79, h * 0.45, w * 0.8, h * 0.62)}, hex(0x4a3220));
  fillRadial(b, {circle(w * 0.795, h * 0.42, h * 0.09)}, w * 0.78, h * 0.38, h * 0.11, hex(0x5a9a3a), hex(0x24501a));
  return b;
}

Bitmap32 cityNight(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0x070b24), hex(0x37306b), 0.75, 0, 14);
  Random rnd(9);
  for (int i = 0; i < 160; ++i) {
    fill(b, {circle(w * rnd.next(), h * 0.55 * rnd.next(), rnd.between(0.6, 1.8))},
         withOpacity(0xFFFFFFFFu, rnd.between(0.4, 1)));
  }
  fillRadial(b, {circle(w * 0.18, h * 0.18, h * 0.2)}, w * 0.18, h * 0.18, h * 0.2, withOpacity(hex(0xd8e0ff), 0.35),
             0);
  fill(b, {circle(w * 0.18, h * 0.18, h * 0.055)}, hex(0xf2f4ff));
  // Starts left of the picture so that the first building is cut by the edge. A step is 5.4% to
  // 11.4% of the width, which makes 9 to 19 buildings.
  double x = -w * 0.02;
  while (x < w) {
    const double bw = w * rnd.between(0.05, 0.11), top = h * rnd.between(0.3, 0.62);
    const Color32 body = mix(hex(0x141a33), hex(0x232a4a), rnd.next());
    fill(b, {rect(x, top, x + bw, h)}, body);
    for (double wy = top + h * 0.02; wy < h - h * 0.02; wy += h * 0.03) {
      // Five columns, at 0.12, 0.30, 0.48, 0.66 and 0.84 of the building's width. About 45% of the
      // windows are lit; the others are not drawn.
      for (double wx = x + bw * 0.12; wx < x + bw * 0.85; wx += bw * 0.18) {
        if (rnd.next() < 0.45)
          fill(b, {rect(wx, wy, wx + bw * 0.09, wy + h * 0.015)}, mix(hex(0xffd37a), hex(0xfff1c2), rnd.next()));
      }
    }
    x += bw + w * 0.004;
  }
  fillLinear(b, {rect(0, h * 0.9, w, h)}, 0, h * 0.9, hex(0x1a1d2e), 0, h, hex(0x05060c));
  return b;
}

Bitmap32 forest(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0xa9c8c0), hex(0xf1efe0), 0.7, 0.2, 15);
  Random rnd(11);
  const Color32 layers[4] = {hex(0x9bb5a8), hex(0x6f9283), hex(0x44685a), hex(0x1f3d31)};
  for (int l = 0; l < 4; ++l) {
    const double base = h * (0.55 + 0.12 * l);
    FloatPolygon trees;
    // Nearer layers have taller trees, set further apart: in the last one heights are multiplied
    // by 1.75 and steps by 1.9.
    for (double x = -w * 0.05; x < w * 1.05; x += w * rnd.between(0.025, 0.05) * (1 + l * 0.3)) {
      const double th = h * rnd.between(0.18, 0.3) * (1 + l * 0.25), tw = th * 0.32;
      trees.push_back(
          {{float(x), float(base - th)}, {float(x + tw / 2), float(base)}, {float(x - tw / 2), float(base)}});
    }
    // The ground starts one pixel above the trees' feet, so no seam opens between them.
    trees.push_back(rect(0, base - 1, w, h));
    fill(b, trees, layers[l]);
    // The haze covers all that is painted so far, so it adds up with distance: the farthest trees
    // get it three times and keep about 55% of their colour, the nearest none.
    if (l < 3) fill(b, {rect(0, 0, w, h)}, withOpacity(hex(0xe8efe6), 0.18));
  }
  // A path into the wood.
  fill(b,
       {{{float(w * 0.46), float(h)},
         {float(w * 0.5), float(h * 0.83)},
         {float(w * 0.52), float(h * 0.83)},
         {float(w * 0.66), float(h)}}},
       hex(0x8a7356));
  return b;
}

Bitmap32 beach(int w, int h) {
  Bitmap32 b(w, h);
  sky(b, hex(0x1f9bd7), hex(0xbdeaff), 0.5, 0.45, 16);
  fillLinear(b, {rect(0, h * 0.5, w, h * 0.68)}, 0, h * 0.5, hex(0x1aa6b7), 0, h * 0.68, hex(0x5fd3c8));
  FloatContour shore = {{0, float(h * 0.7)}};
  for (int i = 0; i <= 60; ++i) shore.push_back({float(w * i / 60.0), float(h * (0.68 + 0.015 * std::sin(i * 0.7)))});
  shore.push_back({float(w), float(h)});
  shore.push_back({0, float(h)});
  fillLinear(b, {shore}, 0, h * 0.68, hex(0xf6e3b4), 0, h, hex(0xdcb97f));
  // Leaves out the first point and the two bottom corners, so only the 61 points of the wavy
  // waterline are stroked; points added to the shore would shift this range.
  strokeLine(b, FloatContour(shore.begin() + 1, shore.end() - 2), h * 0.008, withOpacity(0xFFFFFFFFu, 0.8));
  // A palm: a curved trunk and its fronds.
  FloatContour trunk;
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    // The square bends the trunk: halfway up it has moved only a quarter of its way to the right.
    // Its last point carries the fronds.
    trunk.push_back({float(w * (0.16 + 0.1 * t * t)), float(h * (0.95 - 0.6 * t))});
  }
  strokeLine(b, trunk, h * 0.028, hex(0x6b4a2b));
  const FloatPoint top = trunk.back();
  for (int f = 0; f < 7; ++f) {
    // Angles from -170 to 10 degrees; with y downwards the negative ones point up. The t * t term
    // below lets each frond droop more towards its tip.
    const double a = (-170 + f * 30) * kPi / 180;
    FloatContour frond;
    for (int i = 0; i <= 12; ++i) {
      const double t = i / 12.0, r = h * 0.2 * t;
      frond.push_back({float(top.x + r * std::cos(a)), float(top.y + r * std::sin(a) + h * 0.08 * t * t)});
    }
    strokeLine(b, frond, h * 0.02, hex(0x2f7a2c));
  }
  return b;
}

}  // namespace

raster::Bitmap32 drawScene(Scene scene, int width, int height) {
  switch (scene) {
    case Scene::Mountains:
      return mountains(width, height);
    case Scene::SeaSunset:
      return seaSunset(width, height);
    case Scene::Meadow:
      return meadow(width, height);
    case Scene::CityNight:
      return cityNight(width, height);
    case Scene::Forest:
      return forest(width, height);
    case Scene::Beach:
      return beach(width, height);
  }
  // Reached only by a value that is none of the named scenes, which gives a plain grey picture.
  return raster::Bitmap32(width, height, 0xFF808080u);
}

}  // namespace zt::tools
