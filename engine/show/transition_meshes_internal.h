#pragma once
// Helpers shared by the transition mesh sources; not for other callers.

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/custom_vertex.h"
#include "engine/gpu/geometry.h"
#include "engine/show/transition_meshes.h"

namespace zt::engine::transition_detail {

inline constexpr float kPlaneZ = -5.0f;
inline constexpr double kPi = 3.14159265358979323846;

// The mesh state installed by SetMeshRenderState, or OpenGL.
TMeshRenderState& renderState();

// (value - from) / (to - from), 0 when the range is empty.
inline double fraction(double value, double from, double to) {
  const double extent = to - from;
  return extent == 0 ? 0.0 : (value - from) / extent;
}

// A parameter read from a document: `fallback` when it is not a number,
// otherwise held in [lo, hi].
inline double paramIn(double value, double fallback, double lo, double hi) {
  if (std::isnan(value)) return fallback;
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

inline TCustomVertex planeVertex(double x, double y, const TVector4& color) {
  TCustomVertex v;
  v.position = {float(x), float(y), kPlaneZ};
  v.color = color;
  return v;
}

// The standard mapping of the captured picture onto the box.
inline void setStandardTexCoord(TCustomVertex& v, const TAABB2& box, double tw, double th) {
  v.texCoord.x = float(tw * fraction(v.position.x, box.min.x, box.max.x));
  v.texCoord.y = float(th - th * fraction(v.position.y, box.min.y, box.max.y));
}

// Appends index triples, each offset by `base`.
inline void addTriangles(TGeometry& g, std::int32_t base, std::initializer_list<std::int32_t> triangles) {
  for (std::int32_t index : triangles) g.indices.push_back(base + index);
}

}  // namespace zt::engine::transition_detail
