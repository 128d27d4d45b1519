// The drawing kinds of the masks and the shapes: one white figure on black,
// drawn in a square of -1 .. 1 stretched over the picture, its edge blurred
// by the description's softness.

#include <algorithm>
#include <cmath>
#include <vector>

#include "painting.h"
#include "picture_kinds.h"
#include "platform/raster/alpha_mask.h"
#include "platform/raster/curves.h"
#include "platform/raster/polygon_filler.h"
#include "platform/raster/shadow.h"

namespace zt::tools {

using namespace paint;

namespace {

// The figure, and what is cut out of it afterwards.
struct Figure {
  // An empty cut means that nothing is erased.
  Figure(FloatPolygon shape, FloatPolygon cut = {}) : shape(std::move(shape)), cut(std::move(cut)) {}
  // List initialization prefers this constructor, so in "return {a, b}" both contours belong to
  // the shape. A figure with a cut has to be written Figure({a}, {b}), as ring() and moon() do.
  Figure(std::initializer_list<FloatContour> contours) : shape(contours) {}
  FloatPolygon shape;
  FloatPolygon cut;
};

// Takes a start point and then three points for each curve piece, two controls and an end, so 13
// points make four pieces. Flattening happens in the units of the square, before drawFigure()
// scales to pixels.
FloatContour cubic(std::initializer_list<FloatPoint> points) {
  const std::vector<FloatPoint> p(points);
  return raster::flattenCubicBezier(p, 0.002f);
}

// Runs from the notch down the left side to the tip at (0, 0.92) and back up the right side with
// mirrored points. y grows downwards, and the last point equals the first, which closes the
// outline.
Figure heart(const PictureSpec&) {
  FloatContour c = cubic({{0, -0.45f},
                          {0, -0.95f},
                          {-0.95f, -0.95f},
                          {-0.95f, -0.3f},
                          {-0.95f, 0.2f},
                          {-0.3f, 0.5f},
                          {0, 0.92f},
                          {0.3f, 0.5f},
                          {0.95f, 0.2f},
                          {0.95f, -0.3f},
                          {0.95f, -0.95f},
                          {0, -0.95f},
                          {0, -0.45f}});
  return {c};
}

Figure starFigure(const PictureSpec& s) {
  // A count of zero or less means that none was given, and the figure falls back on its own
  // default.
  const int n = s.count > 0 ? s.count : 5;
  // More than six points get a fatter body, since deep notches would leave thin spikes: 5 points
  // have an inner radius of 0.95 * 0.42 = 0.399, 8 points one of 0.684.
  return {star(0, 0.06, 0.95, 0.95 * (n > 6 ? 0.72 : 0.42), n)};
}

Figure burst(const PictureSpec& s) { return {star(0, 0, 0.97, 0.78, s.count > 0 ? s.count : 24)}; }
Figure oval(const PictureSpec&) { return {ellipse(0, 0, 0.92, 0.92)}; }
Figure rounded(const PictureSpec& s) { return {roundedRect(-0.9, -0.9, 0.9, 0.9, 0.3 * s.scale)}; }
Figure diamond(const PictureSpec&) { return {{{0, -0.96f}, {0.96f, 0}, {0, 0.96f}, {-0.96f, 0}}}; }
Figure polygonFigure(const PictureSpec& s) { return {regularPolygon(0, 0, 0.95, s.count > 0 ? s.count : 6, 30)}; }
// The cut leaves a band of 0.95 - 0.62 = 0.33.
Figure ring(const PictureSpec&) { return Figure({circle(0, 0, 0.95)}, {circle(0, 0, 0.62)}); }
Figure cross(const PictureSpec&) {
  return {{{-0.3f, -0.92f},
           {0.3f, -0.92f},
           {0.3f, -0.3f},
           {0.92f, -0.3f},
           {0.92f, 0.3f},
           {0.3f, 0.3f},
           {0.3f, 0.92f},
           {-0.3f, 0.92f},
           {-0.3f, 0.3f},
           {-0.92f, 0.3f},
           {-0.92f, -0.3f},
           {-0.3f, -0.3f}}};
}

// The circles make the humps, and the rounded rectangle joins them below into one flat base.
Figure cloud(const PictureSpec&) {
  return {circle(-0.45, 0.15, 0.42), circle(0.0, -0.15, 0.55), circle(0.5, 0.1, 0.45), circle(0.1, 0.35, 0.45),
          roundedRect(-0.85, 0.1, 0.9, 0.75, 0.3)};
}

Figure bubble(const PictureSpec&) {
  // The tail starts at y = 0.3, inside the body that reaches down to 0.45, so no gap shows between
  // them.
  return {roundedRect(-0.95, -0.8, 0.95, 0.45, 0.3), {{-0.45f, 0.3f}, {-0.1f, 0.3f}, {-0.62f, 0.92f}}};
}

Figure arrow(const PictureSpec&) {
  return {{{-0.95f, -0.3f}, {0.2f, -0.3f}, {0.2f, -0.75f}, {0.97f, 0}, {0.2f, 0.75f}, {0.2f, 0.3f}, {-0.95f, 0.3f}}};
}

Figure lightning(const PictureSpec&) {
  return {{{0.15f, -0.97f},
           {-0.6f, 0.1f},
           {-0.05f, 0.1f},
           {-0.25f, 0.97f},
           {0.6f, -0.15f},
           {0.05f, -0.15f},
           {0.35f, -0.97f}}};
}

// The cut circle lies up and to the right of the disc and reaches past its edge there, which
// leaves a crescent at the lower left.
Figure moon(const PictureSpec&) { return Figure({circle(0, 0, 0.92)}, {circle(0.42, -0.22, 0.78)}); }

// Four curve pieces as in heart(), starting and ending at the tip on top, the right side first.
Figure drop(const PictureSpec&) {
  FloatContour c = cubic({{0, -0.97f},
                          {0.25f, -0.55f},
                          {0.75f, -0.1f},
                          {0.75f, 0.3f},
                          {0.75f, 0.75f},
                          {0.35f, 0.97f},
                          {0, 0.97f},
                          {-0.35f, 0.97f},
                          {-0.75f, 0.75f},
                          {-0.75f, 0.3f},
                          {-0.75f, -0.1f},
                          {-0.25f, -0.55f},
                          {0, -0.97f}});
  return {c};
}

Figure flower(const PictureSpec& s) {
  const int petals = s.count > 0 ? s.count : 6;
  FloatPolygon f;
  for (int i = 0; i < petals; ++i)
    f.push_back(ellipse(0.5 * std::cos(2 * kPi * i / petals), 0.5 * std::sin(2 * kPi * i / petals), 0.45, 0.3,
                        360.0 * i / petals));
  // Covers the middle, where the petals meet.
  f.push_back(circle(0, 0, 0.35));
  return Figure(f);
}

// A rectangle whose edges are torn like a brush stroke.
Figure brush(const PictureSpec& s) {
  // The noise depends on the description's seed, so the same description gives the same torn edge
  // again.
  const TileNoise noise(16, s.seed);
  FloatContour c;
  const int steps = 240;
  // The sides follow each other round the picture: top to the right, right side down, bottom to
  // the left, left side up. Another order would make the outline cross itself.
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < steps; ++i) {
      // t stays below 1, so the corner belongs to the next side and is not added twice; the
      // outline has 4 * 240 = 960 points.
      const double t = double(i) / steps;
      double x = 0, y = 0;
      // Each side reads its own stretch of 4 units of the noise, so the four sides together span
      // the 16 it was made with. The roughness moves points only across their side, never along
      // it.
      const double rough = 0.07 * noise.fractal(side * 4 + t * 4, 0.5, 4);
      switch (side) {
        case 0:
          x = -0.85 + 1.7 * t, y = -0.8 + rough;
          break;
        case 1:
          x = 0.85 + rough, y = -0.8 + 1.6 * t;
          break;
        case 2:
          x = 0.85 - 1.7 * t, y = 0.8 + rough;
          break;
        default:
          x = -0.85 + rough, y = 0.8 - 1.6 * t;
          break;
      }
      c.push_back({float(x), float(y)});
    }
  }
  return {c};
}

// Draws the figure white on black over width x height, blurred by softness.
raster::Bitmap32 drawFigure(const Figure& figure, const PictureSpec& s, int w, int h) {
  // A softer figure is drawn smaller to leave room for its blur. At softness 0.5 the margin is
  // 0.215, so in a picture 512 wide x = 1 lands at 456.96, about 55 pixels from the edge, with a
  // blur value of 30.72.
  const double margin = 0.04 + s.softness * 0.35;
  const double scale = (1 - margin);
  // x is scaled by the width and y by the height, so a circle becomes an oval in a picture that is
  // not square. The polygon comes by value, which leaves the figure itself unchanged.
  const auto place = [&](FloatPolygon polygon) {
    for (FloatContour& c : polygon) {
      for (FloatPoint& p : c) p = {float((p.x * scale + 1) * 0.5 * w), float((p.y * scale + 1) * 0.5 * h)};
    }
    return polygon;
  };
  raster::AlphaMask mask(w, h);
  raster::fillPolygonMask(mask, place(figure.shape));
  if (!figure.cut.empty())
    raster::fillPolygonMask(mask, place(figure.cut), raster::FillRule::NonZero, raster::MaskOp::Erase);
  // Blurring after the cut softens the inner edges as well as the outer ones. The shorter side
  // sets the amount, so a long picture is not blurred more than a square one of the same height.
  if (s.softness > 0) raster::blurMask(mask, float(s.softness * std::min(w, h) * 0.12));
  raster::Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = mask.at(x, y);
      // The coverage becomes the grey value: 0 outside is black, 255 inside is white, and the edge
      // lies between.
      b.pixel(x, y) = raster::color32(v, v, v);
    }
  }
  return b;
}

// Wraps a figure function in the signature the table needs. The function is a template argument,
// so each figure gets a plain function of its own.
template <Figure (*F)(const PictureSpec&)>
raster::Bitmap32 figureKind(const PictureSpec& s, int w, int h) {
  return drawFigure(F(s), s, w, h);
}

// The list is built on the first call and lives until the program ends, which keeps the span
// handed out by figureKinds() valid. A new figure needs its function above and an entry here.
const std::vector<DrawingKind>& kinds() {
  static const std::vector<DrawingKind> list = {
      {{"heart", 0, 0}, figureKind<heart>},
      {{"star", 0, 0}, figureKind<starFigure>},
      {{"burst", 0, 0}, figureKind<burst>},
      {{"oval", 0, 0}, figureKind<oval>},
      {{"rounded", 0, 0}, figureKind<rounded>},
      {{"diamond", 0, 0}, figureKind<diamond>},
      {{"polygon", 0, 0}, figureKind<polygonFigure>},
      {{"ring", 0, 0}, figureKind<ring>},
      {{"cross", 0, 0}, figureKind<cross>},
      {{"cloud", 0, 0}, figureKind<cloud>},
      {{"bubble", 0, 0}, figureKind<bubble>},
      {{"arrow", 0, 0}, figureKind<arrow>},
      {{"lightning", 0, 0}, figureKind<lightning>},
      {{"moon", 0, 0}, figureKind<moon>},
      {{"drop", 0, 0}, figureKind<drop>},
      {{"flower", 0, 0}, figureKind<flower>},
      {{"brush", 0, 0}, figureKind<brush>},
  };
  return list;
}

}  // namespace

std::span<const DrawingKind> figureKinds() { return kinds(); }

}  // namespace zt::tools
