#pragma once
// The geometry container and the texture manager of a GPU slot, or null for
// a slot outside the table or one not set up (as in tests without GL).

#include <cstddef>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/texture_container_group.h"

namespace zt::engine::text3d {

inline TGeometryContainer* container(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? GeometryContainers[std::size_t(aGpuNum)].load() : nullptr;
}

inline TTextureContainerGroup* textures(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? TEXTURES[std::size_t(aGpuNum)].get() : nullptr;
}

}  // namespace zt::engine::text3d
