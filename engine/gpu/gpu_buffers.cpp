/*
 * Keeps 16-bit indices and float vertices in backend buffers and draws from the pair. The index
 * and vertex buffers work alike: load replaces the storage, update writes a range inside it, and
 * read returns the part filled so far. TGeometryBuffer drives both together and, before a draw,
 * binds them and then sets the vertex pointers, which refer to the bound vertex buffer.
 */
#include "engine/gpu/gpu_buffers.h"

#include <algorithm>

#include "engine/gpu/custom_vertex.h"

namespace zt::engine {

namespace {

constexpr std::size_t kIndexBytes = sizeof(std::uint16_t);

// Adds in 64 bits so that the sum cannot wrap: begin 4294967295 with count 1 gives 4294967296 and
// is refused, where a 32-bit sum would give 0 and pass.
bool fits(std::uint32_t begin, std::uint32_t count, std::uint32_t size) {
  return std::uint64_t(begin) + count <= size;
}

}  // namespace

// ---- TIndexBuffer

bool TIndexBuffer::load(const std::uint16_t* data, std::uint32_t count, std::uint32_t /*aTypeGeometry*/,
                        std::uint32_t aTypeUpdate) {
  // Frees the old buffer and clears its sizes first, so a failed create does not leave the former
  // counts beside an id of 0.
  release();
  mId = backend_->create(TBufferTarget::Index, std::size_t(count) * kIndexBytes, data, aTypeUpdate);
  if (mId == 0) return false;
  mSize = count;
  mTypeUpdate = aTypeUpdate;
  // mSize is the room reserved and mDataSize the part filled; storage created without data counts
  // as empty until update writes to it.
  mDataSize = data != nullptr ? count : 0;
  return true;
}

bool TIndexBuffer::update(const std::uint16_t* data, std::uint32_t count, std::uint32_t aBegin) {
  if (!fits(aBegin, count, mSize)) return false;
  if (mId != 0 && count > 0 && data != nullptr) {
    backend_->upload(TBufferTarget::Index, mId, std::size_t(aBegin) * kIndexBytes, std::size_t(count) * kIndexBytes,
                     data);
  }
  // A high-water mark: writing 10 entries at 20 raises it from 0 to 30, and a later write of 5 at
  // 0 leaves it at 30.
  mDataSize = std::max(mDataSize, aBegin + count);
  return true;
}

void TIndexBuffer::read(std::vector<std::uint16_t>& data) {
  // The result is sized by the filled part, not the capacity, and stays zeroed when there is no
  // buffer to read from.
  data.assign(mDataSize, 0);
  if (mId != 0 && mDataSize > 0) {
    backend_->read(TBufferTarget::Index, mId, 0, std::size_t(mDataSize) * kIndexBytes, data.data());
  }
}

void TIndexBuffer::bind() { backend_->bind(TBufferTarget::Index, mId); }

void TIndexBuffer::release() {
  if (mId == 0) return;
  backend_->destroy(mId);
  mId = 0;
  mDataSize = 0;
  mSize = 0;
}

// ---- TVertexBuffer

bool TVertexBuffer::load(const float* data, std::uint32_t count, std::uint32_t /*aTypeGeometry*/,
                         std::uint32_t aTypeUpdate, std::uint32_t aFloatPerVertex) {
  release();
  mFloatPerVertex = aFloatPerVertex;
  mId = backend_->create(TBufferTarget::Vertex, bytesOf(count), data, aTypeUpdate);
  if (mId == 0) return false;
  mSize = count;
  mTypeUpdate = aTypeUpdate;
  mDataSize = data != nullptr ? count : 0;
  return true;
}

bool TVertexBuffer::update(const float* data, std::uint32_t count, std::uint32_t aBegin) {
  if (!fits(aBegin, count, mSize)) return false;
  if (mId != 0 && count > 0 && data != nullptr) {
    backend_->upload(TBufferTarget::Vertex, mId, bytesOf(aBegin), bytesOf(count), data);
  }
  mDataSize = std::max(mDataSize, aBegin + count);
  return true;
}

void TVertexBuffer::read(std::vector<float>& data) {
  // Counts are kept in vertices, so the float vector needs them multiplied by the floats per
  // vertex.
  data.assign(std::size_t(mDataSize) * mFloatPerVertex, 0.0f);
  if (mId != 0 && !data.empty()) backend_->read(TBufferTarget::Vertex, mId, 0, bytesOf(mDataSize), data.data());
}

void TVertexBuffer::bind() { backend_->bind(TBufferTarget::Vertex, mId); }

void TVertexBuffer::release() {
  if (mId == 0) return;
  backend_->destroy(mId);
  mId = 0;
  mDataSize = 0;
  mSize = 0;
}

// ---- TGeometryBuffer

bool TGeometryBuffer::allocate(std::uint32_t aVerticesSize, std::uint32_t aIndicesSize,
                               std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate) {
  mType = aTypeGeometry;
  // Both loads run before the results are combined, so a failure of one does not skip the other.
  // After a false result one of the buffers may still exist, and release frees it.
  const bool vertices =
      mVertexBuffer.load(nullptr, aVerticesSize, aTypeGeometry, aTypeUpdate, std::uint32_t(kVertexFloatCount));
  const bool indices = mIndexBuffer.load(nullptr, aIndicesSize, aTypeGeometry, aTypeUpdate);
  return vertices && indices;
}

bool TGeometryBuffer::load(const TSmallGeometry& aGeometry, std::uint32_t aTypeGeometry,
                           std::uint32_t aTypeUpdate) {
  mType = aTypeGeometry;
  const bool indices = mIndexBuffer.load(aGeometry.indices.empty() ? nullptr : aGeometry.indices.data(),
                                         std::uint32_t(aGeometry.indices.size()), aTypeGeometry, aTypeUpdate);
  const bool vertices = mVertexBuffer.load(aGeometry.getRealPtr(), std::uint32_t(aGeometry.vertices.size()),
                                           aTypeGeometry, aTypeUpdate, std::uint32_t(kVertexFloatCount));
  return indices && vertices;
}

bool TGeometryBuffer::update(const TSmallGeometry& aGeometry, std::uint32_t aBeginIndex,
                             std::uint32_t aBeginVertex) {
  return update(aGeometry.vertices, aGeometry.indices, aBeginIndex, aBeginVertex);
}

bool TGeometryBuffer::update(std::span<const TCustomVertex> vertices, std::span<const std::uint16_t> indices,
                             std::uint32_t aBeginIndex, std::uint32_t aBeginVertex) {
  // As the two updates are independent, a false result does not mean that nothing was written: the
  // indices may be in place while the vertex range was refused.
  const bool wroteIndices =
      mIndexBuffer.update(indices.empty() ? nullptr : indices.data(), std::uint32_t(indices.size()), aBeginIndex);
  const bool wroteVertices = mVertexBuffer.update(vertices.empty() ? nullptr : &vertices.front().position.x,
                                                  std::uint32_t(vertices.size()), aBeginVertex);
  return wroteIndices && wroteVertices;
}

void TGeometryBuffer::bind() {
  mIndexBuffer.bind();
  mVertexBuffer.bind();
}

void TGeometryBuffer::setPointers() { backend_->setVertexPointers(); }

void TGeometryBuffer::render(std::uint32_t aBeginInd, std::uint32_t aEndInd, std::uint32_t aBeginVert,
                             std::uint32_t aEndVert) {
  // Cuts the range to the index buffer's size; an empty or reversed range then draws nothing. With
  // a size of 100, a request for 90 to 120 draws 10 indices starting at byte 180.
  aEndInd = std::min(aEndInd, mIndexBuffer.getSize());
  if (aBeginInd >= aEndInd) return;
  bind();
  setPointers();
  backend_->drawRange(mType, aBeginVert, aEndVert, aEndInd - aBeginInd, std::size_t(aBeginInd) * kIndexBytes);
}

void TGeometryBuffer::render() { render(0, mIndexBuffer.getSize(), 0, mVertexBuffer.getSize()); }

// Same clamping as render, but for callers that have no vertex range to give the driver, hence the
// plain draw call.
void TGeometryBuffer::renderIndex(std::uint32_t aBeginInd, std::uint32_t aEndInd) {
  aEndInd = std::min(aEndInd, mIndexBuffer.getSize());
  if (aBeginInd >= aEndInd) return;
  bind();
  setPointers();
  backend_->draw(mType, aEndInd - aBeginInd, std::size_t(aBeginInd) * kIndexBytes);
}

void TGeometryBuffer::release() {
  mIndexBuffer.release();
  mVertexBuffer.release();
}

void TGeometryBuffer::freeData() {
  mIndexBuffer.freeData();
  mVertexBuffer.freeData();
}

}  // namespace zt::engine
