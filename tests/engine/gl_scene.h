#pragma once
// The GL state the render thread and the slide set up before layers draw:
// the scene camera, the client arrays of the vertex layout on both texture
// units, and both GPU slots' geometry containers and texture managers on the
// current context.

#include <GL/gl.h>

#include <cstddef>
#include <memory>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/projection.h"

namespace zt::engine::testing {

// The client arrays of the vertex layout, texture coordinates on both units.
inline void enableLayerArrays() {
  const gl::GlEntryPoints& ext = *GLExtensions();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
    ext.glClientActiveTexture(unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
}

// Blending and the alpha test the slide draws its layers with.
inline void enableLayerBlending() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0);
}

// Camera, arrays, blending and the alpha test of a frame.
inline void setUpSceneState(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(SceneProjectionMatrix(double(width) / height).data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(SceneViewMatrix().data());
  enableLayerArrays();
  enableLayerBlending();
}

// Real geometry containers and texture managers for both slots while it
// lives; made and dropped with the context current.
class GpuSlotsOnContext {
 public:
  GpuSlotsOnContext() {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      containers_[slot]->Init();
      GeometryContainers[slot] = containers_[slot].get();
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>();
      TEXTURES[slot]->Init(false);
    }
  }
  ~GpuSlotsOnContext() {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      if (TEXTURES[slot]) TEXTURES[slot]->releaseAllThisThread();
      TEXTURES[slot].reset();
      GeometryContainers[slot] = nullptr;
      containers_[slot].reset();
    }
  }
  TGeometryContainer* container(std::size_t slot) const { return containers_[slot].get(); }

  GpuSlotsOnContext(const GpuSlotsOnContext&) = delete;
  GpuSlotsOnContext& operator=(const GpuSlotsOnContext&) = delete;

 private:
  std::unique_ptr<TGeometryContainer> containers_[kGpuSlotCount];
};

}  // namespace zt::engine::testing
