#pragma once
// Small vector fonts made by the tests: a square glyph with a square hole,
// and the font file bytes of a whole family built from it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text3d/vector_fonts.h"

namespace zt::engine::testing {

// A closed contour as a line list over its points in order.
inline TFontGeometry contourOf(std::vector<TVector2> points) {
  TFontGeometry g;
  g.Vertices = std::move(points);
  const auto n = std::uint16_t(g.Vertices.size());
  for (std::uint16_t i = 0; i < n; ++i) {
    g.Indices.push_back(i);
    g.Indices.push_back(std::uint16_t((i + 1) % n));
  }
  return g;
}

// A 10 x 10 square (clockwise with y up, as outer contours are), advance 12;
// with a hole, a 4 x 4 square hole in its middle (counter-clockwise).
inline TSymbol squareGlyph(bool withHole = false) {
  TSymbol s;
  s.Metrics.gmCellIncX = 12;
  s.Metrics.gmBlackBoxX = s.Metrics.gmBlackBoxY = 10;
  s.PlusPolygons.push_back(contourOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  s.Triangles.Vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  s.Triangles.Indices = {0, 1, 2, 0, 2, 3};
  if (withHole) s.MinusPolygons.push_back(contourOf({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
  return s;
}

// A style of the given name with the square at 'A', 'B' and 'C' and the
// holed square at 'O'.
inline TVectorFont squareFont(const std::string& name) {
  TVectorFont f;
  f.Name = name;
  f.FontSize = 64;
  f.NumPerSpline = 6;
  for (std::uint32_t c : {'A', 'B', 'C'}) f.Symbols.push_back({c, squareGlyph()});
  f.Symbols.push_back({'O', squareGlyph(true)});
  return f;
}

inline TVectorFontFull squareFamily(const std::string& name) {
  TVectorFontFull full{squareFont(name), squareFont(name), squareFont(name), squareFont(name)};
  full.BoldFont.Bold = full.BoldItalicFont.Bold = true;
  full.ItalicFont.Italic = full.BoldItalicFont.Italic = true;
  // Tell the styles apart by their spline steps.
  full.BoldFont.NumPerSpline = 7;
  full.ItalicFont.NumPerSpline = 8;
  full.BoldItalicFont.NumPerSpline = 9;
  return full;
}

}  // namespace zt::engine::testing
