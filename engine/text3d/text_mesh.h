#pragma once
// The drawn meshes of one 3D text, held once in a compact form: one pool of
// the vertices every part reads (position, colour and texture coordinates;
// the text's colours are lit on the CPU, so GL never reads a normal), each
// distinct vertex once, and the index range of each part. The parts are
// drawn from this memory as client-side arrays: no GPU buffer copies them,
// so one block serves both GPU slots and nothing is lost with a context.
//
// What a part draws is what its source mesh draws: the same vertex values
// (the source's second texture coordinates equal its first, as every text
// mesh has them) through the same primitives in the same order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gpu/geometry.h"
#include "engine/gpu/vectors.h"

namespace zt::engine {

struct TTextVertex {
  TVector3 position;
  TVector4 color;
  TVector2 texCoord;  // both texture units
  friend bool operator==(const TTextVertex&, const TTextVertex&) = default;
};

// The parts of a 3D text and the primitives each is drawn as.
enum class TTextPart : std::uint8_t {
  Faces,         // triangles
  FaceOutline,   // lines
  Walls,         // triangles
  WallOutline,   // lines
  Band,          // triangles
  BandOutline,   // lines
};
inline constexpr std::size_t kTextPartCount = 6;

class TTextMesh {
 public:
  // Takes the parts from their meshes (one per part, in TTextPart order).
  // Indices that name no vertex of their mesh are left out with the whole
  // primitive they belong to.
  void assign(const std::array<const TGeometry*, kTextPartCount>& parts);
  void clear();

  bool empty(TTextPart part) const { return indexCount(part) == 0; }
  std::size_t indexCount(TTextPart part) const;
  std::size_t vertexCount() const { return vertices_.size(); }
  // The bytes the mesh holds.
  std::size_t bytes() const;
  // A part as a mesh of its own: its vertices in the order its indices first
  // name them (the second texture coordinates equal to the first; normals
  // 0).
  TGeometry part(TTextPart part) const;

  // Render thread, context current: draws a part with the vertex, colour
  // and both texture-coordinate arrays pointed at the pool (and left so);
  // the normal array is off while it draws. The arrays' enabled states are
  // the caller's, as with the geometry containers' blocks.
  void draw(TTextPart part) const;

 private:
  std::vector<TTextVertex> vertices_;
  // 16-bit indices while the pool allows them, 32-bit ones beyond.
  std::vector<std::uint16_t> shortIndices_;
  std::vector<std::uint32_t> longIndices_;
  std::array<std::uint32_t, kTextPartCount + 1> begin_{};
};

}  // namespace zt::engine
