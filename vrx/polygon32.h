#pragma once
// The polygon that fills, strokes and shapes of the 2D library hand to one
// another: contours of 16.16 fixed-point points, with the fill settings that
// travel with them (antialiasing, fill rule, closed or open contours).

#include <cstdint>

#include "platform/raster/polygon.h"

namespace zt::vrx {

using TFixedPoint = raster::FixedPoint;
using TArrayOfFixedPoint = raster::FixedContour;
using TArrayOfArrayOfFixedPoint = raster::FixedPolygon;

enum TPolyFillMode : std::uint8_t { pfAlternate, pfWinding };

class TPolygon32 {
 public:
  // Contours, each implicitly closed when the polygon is filled.
  TArrayOfArrayOfFixedPoint& Points() { return points_; }
  const TArrayOfArrayOfFixedPoint& Points() const { return points_; }

  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool Value) { antialiased_ = Value; }
  // Kept for the callers that choose one; the filler has a single quality.
  int AntialiasMode() const { return antialiasMode_; }
  void SetAntialiasMode(int Value) { antialiasMode_ = Value; }
  // Whether the contours are outlines of areas (true) or open polylines.
  bool Closed() const { return closed_; }
  void SetClosed(bool Value) { closed_ = Value; }
  TPolyFillMode FillMode() const { return fillMode_; }
  void SetFillMode(TPolyFillMode Value) { fillMode_ = Value; }
  raster::FillRule fillRule() const {
    return fillMode_ == pfWinding ? raster::FillRule::NonZero : raster::FillRule::EvenOdd;
  }

  // Drops every contour; the settings stay.
  void Clear() { points_.clear(); }
  // Starts a new contour (an empty last contour is reused).
  void NewLine() {
    if (points_.empty() || !points_.back().empty()) points_.emplace_back();
  }
  // Appends to the last contour (a first contour is started when none is).
  void Add(TFixedPoint P) {
    if (points_.empty()) points_.emplace_back();
    points_.back().push_back(P);
  }
  void Add(raster::FloatPoint P) { Add(raster::toFixed(P)); }
  // The settings of Other, not its contours.
  void CopySettings(const TPolygon32& Other) {
    antialiased_ = Other.antialiased_;
    antialiasMode_ = Other.antialiasMode_;
    closed_ = Other.closed_;
    fillMode_ = Other.fillMode_;
  }

 private:
  TArrayOfArrayOfFixedPoint points_;
  bool antialiased_ = true;
  int antialiasMode_ = 0;
  bool closed_ = true;
  TPolyFillMode fillMode_ = pfAlternate;
};

}  // namespace zt::vrx
