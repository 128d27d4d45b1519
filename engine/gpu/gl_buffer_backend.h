#pragma once
// The buffer backend over OpenGL's ARB vertex-buffer objects, for the render
// thread whose context is current. The entry points come from a table given
// at construction or, by default, from the process-wide table of
// LoadGLExtensions, looked up at each call (the container that owns the
// backend is made before any render thread has loaded it). Without a
// complete table every call does nothing and create() answers 0.

#include "engine/gpu/buffer_backend.h"
#include "platform/gl/gl_entry_points.h"

namespace zt::engine {

class TGlBufferBackend final : public TBufferBackend {
 public:
  explicit TGlBufferBackend(const gl::GlEntryPoints* table = nullptr) : table_(table) {}

  void queryLimits(std::uint32_t& maxIndices, std::uint32_t& maxVertices) override;
  std::uint32_t create(TBufferTarget target, std::size_t bytes, const void* data, std::uint32_t usage) override;
  void upload(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
              const void* data) override;
  void read(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
            void* data) override;
  void bind(TBufferTarget target, std::uint32_t name) override;
  void destroy(std::uint32_t name) override;
  void setVertexPointers() override;
  void drawRange(std::uint32_t mode, std::uint32_t start, std::uint32_t end, std::size_t count,
                 std::size_t indexOffset) override;
  void draw(std::uint32_t mode, std::size_t count, std::size_t indexOffset) override;

 private:
  const gl::GlEntryPoints* table() const;

  const gl::GlEntryPoints* table_;
};

}  // namespace zt::engine
