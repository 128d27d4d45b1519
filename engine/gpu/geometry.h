#pragma once
// The CPU-side meshes the layers and transitions build: a list of vertices
// and 32-bit indices (TGeometry) and the 16-bit copy of one GPU block
// (TSmallGeometry). A mesh knows nothing of the GPU nor of the primitive type
// it is drawn with; the caller chooses that when it hands the mesh over.
//
// Texture mapping of the ring and contour builders: a vertex at (x, y) gets
// texCoord = tc.min + (tc.max - tc.min) * ((x, y) - pos.min) / (width, height),
// texCoord2 the same with tc2. Along an axis where the template has no extent
// the fraction is 0, so the coordinate is the box's minimum.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/custom_vertex.h"

namespace zt::engine {

class TGeometry {
 public:
  std::vector<TCustomVertex> vertices;
  std::vector<std::int32_t> indices;
  int indicesSize = 0;                       // allocated index capacity (kept and copied)
  std::uint32_t verticesSize = 0;            // allocated vertex capacity (kept and copied)
  std::vector<TCustomVertex> beginVertices;  // the ring template of createRings
  TAABB2 tc;                                 // box of the template's texCoord
  TAABB2 tc2;                                // box of the template's texCoord2
  TAABB2 pos;                                // box of the template's positions
  double width = 0;
  double height = 0;
  int numRings = 0;

  void Copy(const TGeometry& el) { *this = el; }

  std::size_t sizeOfVertices() const { return vertices.size(); }
  std::size_t sizeOfIndices() const { return indices.size(); }
  std::uint32_t sizeOfAllocatedVertices() const { return verticesSize; }
  int sizeOfAllocatedIndices() const { return indicesSize; }
  void setAllocatedVerticesSize(std::uint32_t size) { verticesSize = size; }
  void setAllocatedIndicesSize(int size) { indicesSize = size; }
  static constexpr std::size_t getVertexSize() { return kVertexStride; }
  static constexpr std::size_t getFloatNum() { return kVertexFloatCount; }
  // The first float of the first vertex (nullptr when there is none).
  const float* getRealPtr() const { return vertices.empty() ? nullptr : &vertices.front().position.x; }
  float* getRealPtr() { return vertices.empty() ? nullptr : &vertices.front().position.x; }

  // Empties vertices and indices; the template, boxes and sizes stay.
  void clear();

  // Re-points every index of a vertex lying closer than 1e-5 to an earlier
  // vertex at that earlier vertex. No vertex is removed or moved.
  void optimize();

  // One ring per scale: ring r is the template with x and y times scales[r]
  // (z kept, colour white), and neighbouring rings are joined as one triangle
  // strip list of (R - 1) * (n + 1) * 2 indices.
  void createRings(std::span<const TCustomVertex> aTemplate, std::span<const double> scales);

  // A filled contour with a soft edge: a centre, the contour shrunk by k
  // (inner, own colours) and the contour itself with alpha 0 (outer);
  // 2N + 1 vertices and 9N triangle indices.
  void createWithContur(std::span<const TCustomVertex> contour, double k);

  // Ring edits; ring r is vertices r * n .. r * n + n - 1 with n the template
  // size. Nothing happens without a template or for a ring the mesh lacks.
  void SetRingColor(int ring, const TVector4& color);
  void ChangeRingScale(int ring, double ringScale) { ChangeRingScale(ring, ringScale, ringScale); }
  void ChangeRingScale(int ring, double ringScaleX, double ringScaleY);
  // Moves the ring to (ringPosX, ringPosY) of the template box (0.5, 0.5 is
  // the centre), scaled, clamped into the template box divided by `contur`;
  // the mask coordinates move with the ring but do not scale. A contur below
  // 1e-6 (0 from a document) counts as 1e-6.
  void ChangeRingPos(int ring, double ringPosX, double ringPosY, double ringScaleX, double ringScaleY,
                     double contur);

  // Appenders; each returns nothing but the single-vertex form, which returns
  // the new vertex's index.
  std::uint32_t add(const TCustomVertex& vert0);
  void add(const TCustomVertex& vert0, const TCustomVertex& vert1);  // one line
  void add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2);
  // Two triangles (0, 1, 2) and (3, 2, 0) of the new vertices.
  void add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2,
           const TCustomVertex& vert3);
  // A convex polygon as a fan (first, j - 1, j).
  void add(std::span<const TCustomVertex> polygon);
  // A whole mesh, indices rebased by the old vertex count.
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices);
  // vertices[vertexBegin, vertexEnd) and indices[indexBegin, indexEnd), each
  // index rebased by (old vertex count - vertexBegin). Ends beyond the arrays
  // are cut to them; an empty range appends nothing.
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
           std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
           std::uint32_t indexEnd);
  // Only the vertices from the smallest to the largest index of
  // indices[indexBegin, indexEnd) (bounded by the vertex count), then as
  // above; nothing when the smallest index is not below the largest.
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
           std::uint32_t indexBegin, std::uint32_t indexEnd);
  void add(const TGeometry& geom);

 private:
  void mapTexCoord(TCustomVertex& v) const;
  void mapTexCoord2(TCustomVertex& v) const;
  bool ringRange(int ring, std::size_t& first, std::size_t& n) const;
};

// The CPU copy of one GPU block: 16-bit indices. A stored index is the low 16
// bits of (source index + old vertex count - vertexBegin).
class TSmallGeometry {
 public:
  std::vector<TCustomVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::uint32_t indicesSize = 0;   // capacity of the GPU block it mirrors
  std::uint32_t verticesSize = 0;  // capacity of the GPU block it mirrors

  void Copy(const TSmallGeometry& el) { *this = el; }

  std::size_t sizeOfVertices() const { return vertices.size(); }
  std::size_t sizeOfIndices() const { return indices.size(); }
  std::uint32_t sizeOfAllocatedVertices() const { return verticesSize; }
  std::uint32_t sizeOfAllocatedIndices() const { return indicesSize; }
  void setAllocatedVerticesSize(std::uint32_t size) { verticesSize = size; }
  void setAllocatedIndicesSize(std::uint32_t size) { indicesSize = size; }
  static constexpr std::size_t getVertexSize() { return kVertexStride; }
  static constexpr std::size_t getFloatNum() { return kVertexFloatCount; }
  const float* getRealPtr() const { return vertices.empty() ? nullptr : &vertices.front().position.x; }
  float* getRealPtr() { return vertices.empty() ? nullptr : &vertices.front().position.x; }

  void clear();

  void add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices);
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices);
  void add(const TSmallGeometry& geom);
  void add(const TGeometry& geom);
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices,
           std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
           std::uint32_t indexEnd);
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
           std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
           std::uint32_t indexEnd);
  void add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices,
           std::uint32_t indexBegin, std::uint32_t indexEnd);
};

}  // namespace zt::engine
