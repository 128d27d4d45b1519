#pragma once
// The one vertex layout of the renderer. It is also the byte layout of every
// GPU vertex buffer (stride 56, the five attribute offsets below), so its
// fields must never be reordered or padded.

#include <cstddef>

#include "engine/gpu/vectors.h"

namespace zt::engine {

struct TCustomVertex {
  TVector3 position;   // scene units
  TVector3 normal;     // lighting normal; 0 where a builder does not set one
  TVector2 texCoord;   // texture unit 0: the picture
  TVector2 texCoord2;  // texture unit 1: the mask
  TVector4 color;      // RGBA 0..1; alpha 0 makes the vertex fully transparent
  friend bool operator==(const TCustomVertex&, const TCustomVertex&) = default;
};

inline constexpr std::size_t kVertexStride = 56;
inline constexpr std::size_t kVertexFloatCount = 14;
inline constexpr std::size_t kVertexPositionOffset = 0;
inline constexpr std::size_t kVertexNormalOffset = 12;
inline constexpr std::size_t kVertexTexCoordOffset = 24;
inline constexpr std::size_t kVertexTexCoord2Offset = 32;
inline constexpr std::size_t kVertexColorOffset = 40;

static_assert(sizeof(TCustomVertex) == kVertexStride);
static_assert(sizeof(TCustomVertex) == kVertexFloatCount * sizeof(float));
static_assert(offsetof(TCustomVertex, position) == kVertexPositionOffset);
static_assert(offsetof(TCustomVertex, normal) == kVertexNormalOffset);
static_assert(offsetof(TCustomVertex, texCoord) == kVertexTexCoordOffset);
static_assert(offsetof(TCustomVertex, texCoord2) == kVertexTexCoord2Offset);
static_assert(offsetof(TCustomVertex, color) == kVertexColorOffset);

}  // namespace zt::engine
