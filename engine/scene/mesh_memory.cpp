#include "engine/scene/mesh_memory.h"

#include <utility>

#include "engine/gpu/geometry.h"

namespace zt::engine {
namespace {

template <class T>
void keep(std::vector<std::vector<T>>& kept, std::vector<T>& buffer) {
  if (buffer.capacity() == 0) return;
  buffer.clear();
  kept.push_back(std::move(buffer));
  buffer = std::vector<T>();
}

// The last kept buffer that holds Need without wasting more than as much
// again, else a buffer reserved anew. Kept buffers that do not fit on the
// way are freed: they would have been without the memory.
template <class T>
void reserve(std::vector<std::vector<T>>& kept, std::vector<T>& buffer, std::size_t need) {
  if (buffer.capacity() >= need) return;
  if (buffer.empty()) {
    while (!kept.empty()) {
      std::vector<T> last = std::move(kept.back());
      kept.pop_back();
      if (last.capacity() >= need && last.capacity() <= 2 * need) {
        buffer.swap(last);
        return;
      }
    }
  }
  buffer.reserve(need);
}

}  // namespace

void TMeshMemory::Keep(std::size_t Slot, TGeometry& Mesh) {
  if (Slot >= kMeshes) return;
  keep(templates_[Slot], Mesh.beginVertices);
  keep(vertices_[Slot], Mesh.vertices);
  keep(indices_[Slot], Mesh.indices);
}

void TMeshMemory::Reserve(std::size_t Slot, TGeometry& Mesh, std::size_t Template, std::size_t Vertices,
                          std::size_t Indices) {
  if (Slot >= kMeshes) {
    Mesh.beginVertices.reserve(Template);
    Mesh.vertices.reserve(Vertices);
    Mesh.indices.reserve(Indices);
    return;
  }
  reserve(templates_[Slot], Mesh.beginVertices, Template);
  reserve(vertices_[Slot], Mesh.vertices, Vertices);
  reserve(indices_[Slot], Mesh.indices, Indices);
}

}  // namespace zt::engine
