#pragma once
// What the geometry container needs of the GPU: buffer objects holding
// vertices (TCustomVertex, stride 56) or 16-bit indices, and indexed draws
// from the bound pair. The GL implementation is gl_buffer_backend.h; tests use
// a recording fake. Every call is made on the render thread of the slot.

#include <cstddef>
#include <cstdint>

namespace zt::engine {

enum class TBufferTarget {
  Vertex,  // GL_ARRAY_BUFFER
  Index,   // GL_ELEMENT_ARRAY_BUFFER
};

class TBufferBackend {
 public:
  virtual ~TBufferBackend() = default;

  // GL_MAX_ELEMENTS_INDICES and GL_MAX_ELEMENTS_VERTICES of the driver.
  virtual void queryLimits(std::uint32_t& maxIndices, std::uint32_t& maxVertices) = 0;

  // Creates a buffer of `bytes` bytes, leaves it bound to its target and
  // returns its name (0 on failure). `data` may be null: storage only.
  virtual std::uint32_t create(TBufferTarget target, std::size_t bytes, const void* data,
                               std::uint32_t usage) = 0;
  // Writes `bytes` bytes at byte `offset` of the buffer, which gets bound.
  virtual void upload(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
                      const void* data) = 0;
  // Reads `bytes` bytes from byte `offset` of the buffer, which gets bound.
  virtual void read(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
                    void* data) = 0;
  virtual void bind(TBufferTarget target, std::uint32_t name) = 0;
  virtual void destroy(std::uint32_t name) = 0;

  // Points the vertex, normal, colour and both texture-coordinate arrays at
  // the bound vertex buffer (the TCustomVertex offsets, stride 56).
  virtual void setVertexPointers() = 0;
  // Draws `count` 16-bit indices from byte `indexOffset` of the bound index
  // buffer; the ranged form promises that they lie in [start, end].
  virtual void drawRange(std::uint32_t mode, std::uint32_t start, std::uint32_t end, std::size_t count,
                         std::size_t indexOffset) = 0;
  virtual void draw(std::uint32_t mode, std::size_t count, std::size_t indexOffset) = 0;
};

}  // namespace zt::engine
