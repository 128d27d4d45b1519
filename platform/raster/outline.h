#pragma once
// The line outliner: the outline of a polyline drawn with a pen of some
// width, as contours that the polygon filler fills.
//
// The outline of an open polyline is one contour running along its left side,
// round the end cap, back along its right side and round the start cap. A
// closed polyline gives two contours: the outer edge, then the inner edge
// running the other way, so the band between them is inside under either
// fill rule. Every piece of the outline (segment, join, cap) winds the same
// way, so filling with the non-zero rule always gives exactly the area the
// pen sweeps, even where the line crosses itself or turns back; the even-odd
// rule gives the same for lines that do not overlap themselves.
//
// Points closer together than 1e-5 pixels count as one; non-finite points
// are skipped. A polyline that shrinks to a single point draws a disc with
// round ends, a square with square ends and nothing otherwise. A closed
// polyline of two points is outlined as the open segment with round ends for
// round joins and butt ends for the others.

#include <cstddef>

#include "platform/raster/polygon.h"

namespace zt::raster {

enum class JoinStyle { Bevel, Round, Miter };
enum class EndStyle { Butt, Square, Round, Closed };

struct StrokeStyle {
  float width = 1;
  JoinStyle join = JoinStyle::Bevel;
  EndStyle end = EndStyle::Butt;
  // A miter join is used while the miter's tip lies within miterLimit half
  // widths of the corner (the miter length over the pen width is at most
  // miterLimit); sharper corners are bevelled.
  float miterLimit = 4;
  // Largest distance between a round join or cap and its straight pieces,
  // in pixels. The arcs keep the area of the true circle.
  float tolerance = 0.05f;
};

// Outline of one polyline; empty for a pen width that is not positive.
FloatPolygon outlinePolyline(const FloatPoint* points, std::size_t count, const StrokeStyle& style);
inline FloatPolygon outlinePolyline(const FloatContour& points, const StrokeStyle& style) {
  return outlinePolyline(points.data(), points.size(), style);
}

// The outlines of every contour, one after the other.
FloatPolygon outlinePolygon(const FloatPolygon& polygon, const StrokeStyle& style);

// The polygon grown by `distance` on every side (a text's contour around its
// glyphs): its own contours plus the band of width 2 distance along each
// contour, wound like the polygon's largest contour, so that filling the
// result with the non-zero rule gives the union. Corners of the grown outline
// are shaped by `join`. A distance that is not positive leaves the polygon as
// it is.
FloatPolygon growPolygon(const FloatPolygon& polygon, float distance, JoinStyle join, float miterLimit = 4,
                         float tolerance = 0.05f);

}  // namespace zt::raster
