#pragma once
// The buffers of picture meshes taken from layers about to be freed, kept
// for the meshes of new layers: a show being replaced by another of the
// same make gives its buffers, already allocated and sized, to the layers
// read in its place, instead of freeing them one by one while the new ones
// are allocated one by one.
//
// The buffers are kept by mesh (the seven of a picture layer, in the order
// of TLayerImage's kPictureMeshes) and by kind; a buffer serves again only
// a need it holds without wasting more than as much again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gpu/custom_vertex.h"

namespace zt::engine {

class TGeometry;

class TMeshMemory {
 public:
  static constexpr std::size_t kMeshes = 7;

  // Moves the mesh's three buffers (emptied) into the memory of mesh Slot,
  // leaving the mesh without them.
  void Keep(std::size_t Slot, TGeometry& Mesh);

  // Gives the mesh of Slot (without vertices or indices yet) room for
  // Template template vertices, Vertices vertices and Indices indices: kept
  // buffers that fit where there are any, else reserved.
  void Reserve(std::size_t Slot, TGeometry& Mesh, std::size_t Template, std::size_t Vertices,
               std::size_t Indices);

 private:
  template <class T>
  using TBuffers = std::vector<std::vector<T>>;

  std::array<TBuffers<TCustomVertex>, kMeshes> templates_;
  std::array<TBuffers<TCustomVertex>, kMeshes> vertices_;
  std::array<TBuffers<std::int32_t>, kMeshes> indices_;
};

}  // namespace zt::engine
