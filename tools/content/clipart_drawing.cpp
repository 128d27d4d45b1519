/*
 * Draws one clip-art picture, fitted into a square of kClipartSide, with a shadow under it.
 * drawClipart works in two passes, because the scale is known only once all figures have been
 * built and measured. The first turns every figure into a polygon and gathers the common bounds;
 * the second moves the polygons to pixels and paints them in the order of the description, later
 * ones on top. The shadow comes last, as it is made from the finished picture. What cannot be
 * drawn is thrown as a DescriptionError with the file and line.
 */
#include "clipart_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "painting.h"
#include "platform/raster/curves.h"
#include "platform/raster/glyph_outlines.h"
#include "platform/raster/outline.h"

namespace zt::tools {

using namespace paint;

namespace {

// Figures are built at ten times the description's units, so that the
// figure helpers give round outlines enough points.
constexpr double kUnit = 10;
// The clear margin round the figure: room for the shadow.
constexpr double kMargin = 30;
// These are pixels of the finished picture, as kMargin is. A wider or further shadow needs a
// larger margin, or it is cut off at the edge.
constexpr double kShadowRadius = 9;
constexpr int kShadowDx = 6, kShadowDy = 9;
constexpr double kShadowOpacity = 0.45;

// The figure pointer refers into the spec, which must outlive this. The polygon starts in
// description units times kUnit and is changed to pixels in place by drawClipart.
struct BuiltFigure {
  FloatPolygon polygon;
  bool evenOdd = false;
  const ClipFigure* figure = nullptr;
};

// A contour ends at Z, at the next M or at the end of the path, so a missing Z still gives a
// closed shape. Contours under three points are dropped: "M 10 10 L 50 10 Z" adds nothing.
FloatPolygon pathPolygon(const ClipFigure& f) {
  FloatPolygon polygon;
  FloatContour current;
  const auto point = [](const std::vector<double>& p, std::size_t i) {
    return FloatPoint{float(p[2 * i] * kUnit), float(p[2 * i + 1] * kUnit)};
  };
  const auto close = [&] {
    if (current.size() >= 3) polygon.push_back(current);
    current.clear();
  };
  for (const PathStep& step : f.path) {
    switch (step.command) {
      case 'M':
        close();
        current.push_back(point(step.points, 0));
        break;
      case 'L':
        current.push_back(point(step.points, 0));
        break;
      case 'Q':
        raster::appendQuadraticBezier(current, current.back(), point(step.points, 0), point(step.points, 1), 0.3f);
        break;
      case 'C':
        raster::appendCubicBezier(current, current.back(), point(step.points, 0), point(step.points, 1),
                                  point(step.points, 2), 0.3f);
        break;
      default:
        close();
        break;
    }
  }
  close();
  return polygon;
}

FloatPolygon glyphPolygon(const ClipFigure& f, const std::string& file) {
  const std::optional<raster::GlyphFace> face = raster::GlyphFace::openFamily(f.family, 1000);
  if (!face || !face->hasGlyph(f.glyph)) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(f.glyph));
    throw DescriptionError(file, f.line, "the font \"" + f.family + "\" has no character " + code);
  }
  const raster::GlyphOutline outline = face->outline(f.glyph, {}, {}, 0.3f);
  const raster::FloatRect b = outline.bounds;
  const double height = b.bottom - b.top;
  if (!(height > 0)) throw DescriptionError(file, f.line, "the character draws nothing");
  // The height asked for is that of the drawn shape, not the font size. An outline 700 high and a
  // wanted height of 70 give a scale of 70 * 10 / 700 = 1. Centring also goes by the bounds, so
  // the space around the glyph in its font plays no part.
  const double scale = f.numbers[2] * kUnit / height;
  const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  FloatPolygon polygon;
  for (const raster::Contour& contour : outline.contours) {
    FloatContour c;
    for (const FloatPoint& p : contour) {
      c.push_back({float(f.numbers[0] * kUnit + (p.x - cx) * scale), float(f.numbers[1] * kUnit + (p.y - cy) * scale)});
    }
    polygon.push_back(std::move(c));
  }
  return polygon;
}

BuiltFigure build(const ClipFigure& f, const std::string& file) {
  BuiltFigure built;
  built.figure = &f;
  const std::vector<double>& n = f.numbers;
  // Lengths and positions go through u; turns and the number of points are read from n directly,
  // as they must not be scaled.
  const auto u = [&](std::size_t i) { return n[i] * kUnit; };
  switch (f.kind) {
    case FigureKind::Path:
      built.polygon = pathPolygon(f);
      built.evenOdd = true;
      break;
    case FigureKind::Points: {
      FloatContour c;
      for (std::size_t i = 0; i + 1 < n.size(); i += 2) c.push_back({float(u(i)), float(u(i + 1))});
      built.polygon = {c};
      break;
    }
    case FigureKind::Circle:
      built.polygon = {circle(u(0), u(1), u(2))};
      break;
    case FigureKind::Ellipse:
      built.polygon = {ellipse(u(0), u(1), u(2), u(3), n.size() > 4 ? n[4] : 0)};
      break;
    case FigureKind::Rect:
      built.polygon = {roundedRect(u(0), u(1), u(2), u(3), n.size() > 4 ? u(4) : 0)};
      break;
    case FigureKind::Star:
      built.polygon = {star(u(0), u(1), u(2), u(3), int(n[4]), n.size() > 5 ? n[5] : 0)};
      break;
    case FigureKind::Polygon:
      built.polygon = {regularPolygon(u(0), u(1), u(2), int(n[3]), n.size() > 4 ? n[4] : 0)};
      break;
    case FigureKind::Ring:
      // With the even-odd rule the area inside both circles stays empty, whichever radius is the
      // larger.
      built.polygon = {circle(u(0), u(1), u(2)), circle(u(0), u(1), u(3))};
      built.evenOdd = true;
      break;
    case FigureKind::Line: {
      FloatContour points;
      for (std::size_t i = 1; i + 1 < n.size(); i += 2) points.push_back({float(u(i)), float(u(i + 1))});
      raster::StrokeStyle style;
      style.width = float(u(0));
      style.join = raster::JoinStyle::Round;
      style.end = raster::EndStyle::Round;
      built.polygon = raster::outlinePolyline(points, style);
      break;
    }
    case FigureKind::Glyph:
      built.polygon = glyphPolygon(f, file);
      break;
  }
  return built;
}

}  // namespace

raster::Bitmap32 drawClipart(const ClipartSpec& spec, const std::string& file) {
  std::vector<BuiltFigure> figures;
  // The bounds start inside out so that the first figure sets them. Without any figure the width
  // stays negative and the check below throws.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const ClipFigure& f : spec.figures) {
    figures.push_back(build(f, file));
    const raster::FloatRect b = raster::polygonBounds(figures.back().polygon);
    // Half of the pen lies outside the polygon, so the bounds grow by that much to keep thick
    // outlines within the margin.
    const double pen = f.outline.on ? f.outline.width * kUnit / 2 : 0;
    left = std::min(left, b.left - pen);
    top = std::min(top, b.top - pen);
    right = std::max(right, b.right + pen);
    bottom = std::max(bottom, b.bottom + pen);
  }
  const double w = right - left, h = bottom - top;
  if (!(w > 0) || !(h > 0)) throw DescriptionError(file, spec.line, "the picture draws nothing");
  // The longer side fills the square less its margins, and the shorter follows in proportion. For
  // a drawing of 800 by 400 the width is kClipartSide and the height is half the inner length plus
  // 60.
  const double scale = (kClipartSide - 2 * kMargin) / std::max(w, h);
  const int width = w >= h ? kClipartSide : int(std::lround(w * scale + 2 * kMargin));
  const int height = h >= w ? kClipartSide : int(std::lround(h * scale + 2 * kMargin));
  // The offset takes away the scaled left and top edge and then centres the drawing, which also
  // spreads the rounding of the size over both margins.
  const double ox = (width - w * scale) / 2 - left * scale, oy = (height - h * scale) / 2 - top * scale;

  Bitmap32 picture(width, height);
  for (BuiltFigure& built : figures) {
    for (FloatContour& c : built.polygon) {
      for (FloatPoint& p : c) p = {float(p.x * scale + ox), float(p.y * scale + oy)};
    }
    const ClipFigure& f = *built.figure;
    // Measured again in pixels and for this figure alone, so each figure runs through its whole
    // shading, however small it is.
    const raster::FloatRect b = raster::polygonBounds(built.polygon);
    const double bw = b.right - b.left, bh = b.bottom - b.top;
    if (f.fill.radial) {
      fillRadial(picture, built.polygon, b.left + 0.35 * bw, b.top + 0.3 * bh, 0.85 * std::max(bw, bh), f.fill.top,
                 f.fill.bottom, built.evenOdd);
    } else {
      fillLinear(picture, built.polygon, 0, b.top, f.fill.top, 0, b.bottom, f.fill.bottom, built.evenOdd);
    }
    if (f.outline.on) strokePolygon(picture, built.polygon, f.outline.width * kUnit * scale, f.outline.colour);
  }
  dropShadow(picture, kShadowRadius, kShadowDx, kShadowDy, kShadowOpacity);
  return picture;
}

}  // namespace zt::tools
