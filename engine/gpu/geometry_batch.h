#pragma once
// The address of one mesh inside a geometry container: the blocks it spans
// and its vertex and index ranges in the first and the last of them. Layers
// keep one batch for both GPU slots, since both containers receive the same
// sequence of placements.

#include <cstdint>

namespace zt::engine {

struct TGeometryBatch {
  std::uint32_t beginbuffer = 0;  // first block holding the mesh
  std::uint32_t vertexBegin = 0;  // first vertex of the mesh in that block
  std::uint32_t indexBegin = 0;   // first index of the mesh in that block
  std::uint32_t endBuffer = 0;    // last block holding the mesh (beginbuffer when unsplit)
  std::uint32_t vertexEnd = 0;    // one past the last vertex in the last block
  std::uint32_t indexEnd = 0;     // last index in the last block (inclusive)
  friend bool operator==(const TGeometryBatch&, const TGeometryBatch&) = default;
};

// A batch holds geometry when indexBegin < indexEnd; a zero-filled batch,
// which is how layers start, holds none.
inline bool IsValidBatch(const TGeometryBatch& aBatch) { return aBatch.indexBegin < aBatch.indexEnd; }

// Marks a batch as not placed: every field 0 but indexBegin 10000; endBuffer
// keeps its value.
inline void InitBatch(TGeometryBatch& aBatch) {
  aBatch.beginbuffer = 0;
  aBatch.vertexBegin = 0;
  aBatch.indexBegin = 10000;
  aBatch.vertexEnd = 0;
  aBatch.indexEnd = 0;
}

}  // namespace zt::engine
