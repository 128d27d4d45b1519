#pragma once
// One GPU buffer object of 16-bit indices (TIndexBuffer) or of vertices
// (TVertexBuffer), and the pair of them that draws one block of a geometry
// container (TGeometryBuffer). Sizes count elements: indices of 2 bytes, or
// vertices of mFloatPerVertex floats. Every call that reaches the backend is
// made on the render thread; destroying an object never calls the backend,
// so its names must have been released before.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gpu/buffer_backend.h"
#include "engine/gpu/geometry.h"

namespace zt::engine {

class TIndexBuffer {
 public:
  explicit TIndexBuffer(TBufferBackend& backend) : backend_(&backend) {}
  TIndexBuffer(const TIndexBuffer&) = delete;
  TIndexBuffer& operator=(const TIndexBuffer&) = delete;

  // Makes a buffer of `count` indices, filled from `data` when it is given
  // (storage only otherwise). A buffer that already exists is released
  // first. aTypeGeometry is not used. True when the backend made a buffer.
  bool load(const std::uint16_t* data, std::uint32_t count, std::uint32_t aTypeGeometry,
            std::uint32_t aTypeUpdate);
  // Writes `count` indices at index `aBegin`. False, writing nothing, when
  // they do not fit the allocated size.
  bool update(const std::uint16_t* data, std::uint32_t count, std::uint32_t aBegin);
  // The indices that hold data.
  void read(std::vector<std::uint16_t>& data);
  void bind();
  void release();
  void freeData() { mDataSize = 0; }
  bool isValid() const { return mId != 0; }
  std::uint32_t getSize() const { return mDataSize; }
  std::uint32_t getAllocatedSize() const { return mSize; }
  std::uint32_t getTypeOfUpdate() const { return mTypeUpdate; }
  std::uint32_t getId() const { return mId; }

 private:
  TBufferBackend* backend_;
  std::uint32_t mId = 0;
  std::uint32_t mSize = 0;
  std::uint32_t mTypeUpdate = 0;
  std::uint32_t mDataSize = 0;
};

class TVertexBuffer {
 public:
  explicit TVertexBuffer(TBufferBackend& backend) : backend_(&backend) {}
  TVertexBuffer(const TVertexBuffer&) = delete;
  TVertexBuffer& operator=(const TVertexBuffer&) = delete;

  // As TIndexBuffer::load, for `count` vertices of aFloatPerVertex floats.
  bool load(const float* data, std::uint32_t count, std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate,
            std::uint32_t aFloatPerVertex);
  bool update(const float* data, std::uint32_t count, std::uint32_t aBegin);
  // The vertices that hold data, as floats.
  void read(std::vector<float>& data);
  void bind();
  void release();
  void freeData() { mDataSize = 0; }
  bool isValid() const { return mId != 0; }
  std::uint32_t getSize() const { return mDataSize; }
  std::uint32_t getAllocatedSize() const { return mSize; }
  std::uint32_t getTypeOfUpdate() const { return mTypeUpdate; }
  std::uint32_t getId() const { return mId; }
  std::uint32_t getFloatPerVertex() const { return mFloatPerVertex; }
  std::uint32_t getTypeOfGeometry() const { return mTypeGeometry; }

 private:
  std::size_t bytesOf(std::uint32_t count) const { return std::size_t(count) * mFloatPerVertex * sizeof(float); }

  TBufferBackend* backend_;
  std::uint32_t mId = 0;
  std::uint32_t mSize = 0;
  std::uint32_t mTypeUpdate = 0;
  std::uint32_t mDataSize = 0;
  std::uint32_t mTypeGeometry = 0;  // never set
  std::uint32_t mFloatPerVertex = 0;
};

class TGeometryBuffer {
 public:
  explicit TGeometryBuffer(TBufferBackend& backend)
      : backend_(&backend), mIndexBuffer(backend), mVertexBuffer(backend) {}
  TGeometryBuffer(const TGeometryBuffer&) = delete;
  TGeometryBuffer& operator=(const TGeometryBuffer&) = delete;

  static constexpr std::uint32_t getMode() { return 1; }
  static constexpr std::uint32_t getRealPerVertex() { return 14; }

  // Storage for the given numbers of vertices and indices; the block is
  // drawn as aTypeGeometry.
  bool allocate(std::uint32_t aVerticesSize, std::uint32_t aIndicesSize, std::uint32_t aTypeGeometry,
                std::uint32_t aTypeUpdate);
  // As allocate, sized and filled from the block (indices first).
  bool load(const TSmallGeometry& aGeometry, std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate);
  // Writes all of the block's indices at aBeginIndex and all its vertices at
  // aBeginVertex. False when either does not fit.
  bool update(const TSmallGeometry& aGeometry, std::uint32_t aBeginIndex, std::uint32_t aBeginVertex);
  bool update(std::span<const TCustomVertex> vertices, std::span<const std::uint16_t> indices,
              std::uint32_t aBeginIndex, std::uint32_t aBeginVertex);
  // Binds the index buffer, then the vertex buffer.
  void bind();
  void setPointers();
  // Draws indices [aBeginInd, aEndInd) promising vertices in
  // [aBeginVert, aEndVert]; nothing when aBeginInd >= aEndInd. The end is
  // cut to the indices that hold data, so no draw reads past them.
  void render(std::uint32_t aBeginInd, std::uint32_t aEndInd, std::uint32_t aBeginVert, std::uint32_t aEndVert);
  // Every index that holds data.
  void render();
  // Draws indices [aBeginInd, aEndInd) without a vertex range.
  void renderIndex(std::uint32_t aBeginInd, std::uint32_t aEndInd);
  void release();
  void freeData();
  bool isValid() const { return mIndexBuffer.isValid() && mVertexBuffer.isValid(); }
  std::uint32_t sizeOfVertices() const { return mVertexBuffer.getSize(); }
  std::uint32_t sizeOfIndices() const { return mIndexBuffer.getSize(); }
  std::uint32_t sizeOfAllocatedVertices() const { return mVertexBuffer.getAllocatedSize(); }
  std::uint32_t sizeOfAllocatedIndices() const { return mIndexBuffer.getAllocatedSize(); }
  std::uint32_t getTypeOfGeomtery() const { return mType; }
  std::uint32_t getTypeOfUpdate() const { return mVertexBuffer.getTypeOfUpdate(); }

  TIndexBuffer& indexBuffer() { return mIndexBuffer; }
  TVertexBuffer& vertexBuffer() { return mVertexBuffer; }

 private:
  TBufferBackend* backend_;
  TIndexBuffer mIndexBuffer;
  TVertexBuffer mVertexBuffer;
  std::uint32_t mType = 0;
};

}  // namespace zt::engine
