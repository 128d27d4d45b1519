#pragma once
// The text outliner of the 2D library: one line of text at a time turned into
// glyph contours at an insertion point on the baseline, through the glyph
// outlines of platform/raster (FreeType).
//
// The font is a family name at a whole cell height (the positive font height:
// ascent plus descent) with bold and italic. A height that rounds below 1
// gives a font without glyphs: every line then measures empty and has no
// contours.
//
// Each glyph point p, relative to the insertion point, is mapped in this
// order: mirrored (x to -x) and inverted (y to -y), scaled, skewed, turned by
// the angle (counter-clockwise on the screen). Skew is that of the upright
// font: a positive skew X leans the glyphs forward (points above the baseline
// move right), a positive skew Y lifts the baseline towards the right.
// Glyph advances are used as they are; there is no kerning.

#include <optional>
#include <string>
#include <string_view>

#include "platform/raster/glyph_outlines.h"
#include "platform/raster/polygon.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

class VrxTextOutliner {
 public:
  // The font of Family at Round(Height) (half to even).
  VrxTextOutliner(std::string_view Family, float Height, bool Bold, bool Italic);

  bool hasFont() const { return face_.has_value(); }

  void SetScale(float X, float Y) { scaleX_ = X, scaleY_ = Y; }
  void SetSkew(float X, float Y) { skewX_ = X, skewY_ = Y; }
  void SetAngle(float Degrees) { angle_ = Degrees; }
  void SetMirrored(bool Value) { mirrored_ = Value; }
  void SetInverted(bool Value) { inverted_ = Value; }

  // The box of the line's contours with the insertion point at (0, 0), with
  // the current settings, as 16.16 values turned back into floats; top is
  // negative above the baseline. All 0 for a line without contours.
  TFloatRect LineRect(std::string_view Line) const;
  // Appends the line's glyph contours with the insertion point at At, one
  // contour for each glyph contour, as 16.16 points.
  void Get(std::string_view Line, TFloatPoint At, raster::FixedPolygon& Out) const;

 private:
  raster::GlyphMatrix matrix() const;
  raster::LineOutline line(std::string_view Line, TFloatPoint At) const;

  std::optional<raster::GlyphFace> face_;
  float scaleX_ = 1, scaleY_ = 1;
  float skewX_ = 0, skewY_ = 0;
  float angle_ = 0;
  bool mirrored_ = false, inverted_ = false;
};

}  // namespace zt::vrx
