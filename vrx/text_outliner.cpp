/*
 * Turns a line of text into glyph contours by folding the mirror, scale, skew and angle settings
 * into one 2x2 matrix and handing it to the raster layout. LineRect and Get both go through
 * line(), so the measured box and the appended contours come from the same layout.
 */
#include "vrx/text_outliner.h"

#include <cmath>
#include <numbers>

namespace zt::vrx {

VrxTextOutliner::VrxTextOutliner(std::string_view Family, float Height, bool Bold, bool Italic) {
  const double cell = std::nearbyint(double(Height));
  // A NaN height fails the comparison and an infinite one the finite test, so both leave face_
  // empty; 0.5 rounds to 0 and does too, while 1.5 opens cell height 2.
  if (cell >= 1 && std::isfinite(cell)) face_ = raster::GlyphFace::openFamily(Family, float(cell), Bold, Italic);
}

raster::GlyphMatrix VrxTextOutliner::matrix() const {
  // Mirror and invert, then scale: a diagonal map.
  const double sx = (mirrored_ ? -1.0 : 1.0) * double(scaleX_);
  const double sy = (inverted_ ? -1.0 : 1.0) * double(scaleY_);
  // Then skew, written for y downwards: x' = x - kx y, y' = y - ky x.
  const double kx = skewX_, ky = skewY_;
  // The product of skew and diagonal. With kx 0.5 and sy 1, xy is -0.5, so a point 10 above the
  // baseline (y = -10) moves 5 to the right.
  double xx = sx, xy = -kx * sy, yx = -ky * sx, yy = sy;
  if (angle_ != 0) {
    // Counter-clockwise on the screen: x' = x c + y s, y' = -x s + y c.
    const double a = double(angle_) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double rxx = c * xx + s * yx, rxy = c * xy + s * yy;
    const double ryx = -s * xx + c * yx, ryy = -s * xy + c * yy;
    xx = rxx, xy = rxy, yx = ryx, yy = ryy;
  }
  return {float(xx), float(xy), float(yx), float(yy)};
}

raster::LineOutline VrxTextOutliner::line(std::string_view Line, TFloatPoint At) const {
  if (!face_ || Line.empty()) return {};
  raster::LineLayoutOptions options;
  options.matrix = matrix();
  return raster::layoutLine(*face_, Line, At, options);
}

TFloatRect VrxTextOutliner::LineRect(std::string_view Line) const {
  const raster::LineOutline outline = line(Line, {0, 0});
  if (outline.contours.empty()) return {};
  const auto fixed = [](float v) { return raster::fixedToFloat(raster::fixedFromFloat(v)); };
  return {fixed(outline.bounds.left), fixed(outline.bounds.top), fixed(outline.bounds.right),
          fixed(outline.bounds.bottom)};
}

void VrxTextOutliner::Get(std::string_view Line, TFloatPoint At, raster::FixedPolygon& Out) const {
  raster::LineOutline outline = line(Line, At);
  for (const raster::Contour& c : outline.contours) {
    raster::FixedContour& fixed = Out.emplace_back();
    fixed.reserve(c.size());
    for (const raster::FloatPoint& p : c) fixed.push_back(raster::toFixed(p));
  }
}

}  // namespace zt::vrx
