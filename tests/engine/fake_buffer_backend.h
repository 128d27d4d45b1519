/*
 * Stands in for the GPU behind TBufferBackend. Creating, uploading, reading and binding each leave
 * the named buffer bound to its target, and setVertexPointers latches the vertex binding for later
 * draws. Both draw calls go through resolve, which copies out the indices and vertices at once, so
 * later uploads or deletes do not alter a recorded draw. A call that cannot be served raises a
 * counter or a flag instead of failing, for the test to check afterwards. One mutex guards the
 * state, and the private helpers expect it to be held.
 */
#pragma once
// A buffer backend that keeps buffers in memory and records what reaches it.
// A draw is resolved as GL would: the indices come from the bound index
// buffer at the draw's offset, the vertices from the vertex buffer that was
// bound when the vertex pointers were set. Thread-safe.

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "engine/gpu/buffer_backend.h"
#include "engine/gpu/custom_vertex.h"

namespace zt::engine::testing {

class FakeBufferBackend final : public TBufferBackend {
 public:
  struct Buffer {
    TBufferTarget target = TBufferTarget::Vertex;
    std::vector<std::uint8_t> bytes;
    std::uint32_t usage = 0;
  };
  struct Draw {
    std::uint32_t mode = 0;
    bool ranged = false;
    std::uint32_t start = 0, end = 0;
    // The offset is in bytes, so a draw starting at index 3 has offset 6.
    std::size_t count = 0, offset = 0;
    std::uint32_t indexBuffer = 0, vertexBuffer = 0;
    std::vector<std::uint16_t> indices;        // as read from the index buffer
    std::vector<TCustomVertex> vertices;       // the vertex of each index
    // Also set when either buffer does not exist; indices and vertices then stay empty.
    bool outOfRange = false;                   // an index or vertex lay outside its buffer
  };

  FakeBufferBackend(std::uint32_t maxIndices = 65535, std::uint32_t maxVertices = 65535)
      : maxIndices_(maxIndices), maxVertices_(maxVertices) {}

  void queryLimits(std::uint32_t& maxIndices, std::uint32_t& maxVertices) override {
    std::lock_guard lock(mutex_);
    maxIndices = maxIndices_;
    maxVertices = maxVertices_;
  }

  std::uint32_t create(TBufferTarget target, std::size_t bytes, const void* data, std::uint32_t usage) override {
    std::lock_guard lock(mutex_);
    ++creates_;
    // Names start at 1 and are not handed out again after a destroy, so 0 can mean "nothing bound"
    // and a stale name is noticed.
    const std::uint32_t name = nextName_++;
    Buffer& buffer = buffers_[name];
    buffer.target = target;
    buffer.usage = usage;
    buffer.bytes.assign(bytes, 0xCD);  // storage without data is undefined
    // Null data still allocates the full size; only the copy is skipped.
    if (data != nullptr) std::memcpy(buffer.bytes.data(), data, bytes);
    bound(target) = name;
    return name;
  }

  void upload(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
              const void* data) override {
    std::lock_guard lock(mutex_);
    // Counted before the check, so a refused upload also shows in uploads() and uploadedBytes().
    ++uploads_;
    uploadedBytes_ += bytes;
    bound(target) = name;
    auto it = buffers_.find(name);
    // An upload may end exactly at the buffer's end: with 100 bytes, offset 60 takes 40 bytes,
    // while 41 count as a bad call and change nothing.
    if (it == buffers_.end() || offset + bytes > it->second.bytes.size()) {
      ++badCalls_;
      return;
    }
    std::memcpy(it->second.bytes.data() + offset, data, bytes);
  }

  void read(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes, void* data) override {
    std::lock_guard lock(mutex_);
    bound(target) = name;
    auto it = buffers_.find(name);
    // A refused read leaves the caller's memory as it was.
    if (it == buffers_.end() || offset + bytes > it->second.bytes.size()) {
      ++badCalls_;
      return;
    }
    std::memcpy(data, it->second.bytes.data() + offset, bytes);
  }

  void bind(TBufferTarget target, std::uint32_t name) override {
    std::lock_guard lock(mutex_);
    bound(target) = name;
  }

  void destroy(std::uint32_t name) override {
    std::lock_guard lock(mutex_);
    ++deletes_;
    // An unknown name, 0 or a second destroy of the same name counts as a bad call.
    if (buffers_.erase(name) == 0) ++badCalls_;
    // pointerBuffer_ keeps its name, so a draw before the next setVertexPointers finds no vertex
    // buffer and is marked outOfRange.
    if (boundIndex_ == name) boundIndex_ = 0;
    if (boundVertex_ == name) boundVertex_ = 0;
  }

  void setVertexPointers() override {
    std::lock_guard lock(mutex_);
    // A later bind of another vertex buffer does not affect draws until this is called again.
    pointerBuffer_ = boundVertex_;
  }

  void drawRange(std::uint32_t mode, std::uint32_t start, std::uint32_t end, std::size_t count,
                 std::size_t indexOffset) override {
    std::lock_guard lock(mutex_);
    Draw d = resolve(mode, count, indexOffset);
    d.ranged = true;
    // Kept as passed for the test to compare; they do not limit which vertices resolve reads.
    d.start = start;
    d.end = end;
    draws_.push_back(std::move(d));
  }

  void draw(std::uint32_t mode, std::size_t count, std::size_t indexOffset) override {
    std::lock_guard lock(mutex_);
    draws_.push_back(resolve(mode, count, indexOffset));
  }

  // What was recorded; each reader copies under the lock.
  std::vector<Draw> draws() const {
    std::lock_guard lock(mutex_);
    return draws_;
  }
  // Drops the draws only. Buffers, bindings and counters carry on, so tests compare a counter with
  // its earlier value.
  void clearDraws() {
    std::lock_guard lock(mutex_);
    draws_.clear();
  }
  int creates() const {
    std::lock_guard lock(mutex_);
    return creates_;
  }
  int uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
  }
  std::size_t uploadedBytes() const {
    std::lock_guard lock(mutex_);
    return uploadedBytes_;
  }
  int deletes() const {
    std::lock_guard lock(mutex_);
    return deletes_;
  }
  int badCalls() const {
    std::lock_guard lock(mutex_);
    return badCalls_;
  }
  std::size_t liveBuffers() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
  }
  // Copies the contents too, so the caller can walk the result while other threads go on drawing.
  std::map<std::uint32_t, Buffer> buffers() const {
    std::lock_guard lock(mutex_);
    return buffers_;
  }

 private:
  // Returns a reference into the object, so it is used only while the lock is held.
  std::uint32_t& bound(TBufferTarget target) { return target == TBufferTarget::Index ? boundIndex_ : boundVertex_; }

  // Does not lock, because its callers already hold the mutex and std::mutex cannot be locked
  // twice by one thread.
  Draw resolve(std::uint32_t mode, std::size_t count, std::size_t indexOffset) {
    Draw d;
    d.mode = mode;
    d.count = count;
    d.offset = indexOffset;
    d.indexBuffer = boundIndex_;
    d.vertexBuffer = pointerBuffer_;
    auto indexIt = buffers_.find(boundIndex_);
    auto vertexIt = buffers_.find(pointerBuffer_);
    // Indices take two bytes each: offset 54 with count 3 needs 60 bytes, which 30 indices just
    // provide. If this fails, nothing is read.
    if (indexIt == buffers_.end() || vertexIt == buffers_.end() ||
        indexOffset + count * 2 > indexIt->second.bytes.size()) {
      d.outOfRange = true;
      return d;
    }
    for (std::size_t k = 0; k < count; ++k) {
      std::uint16_t index = 0;
      std::memcpy(&index, indexIt->second.bytes.data() + indexOffset + k * 2, 2);
      d.indices.push_back(index);
      TCustomVertex v;
      const std::size_t at = std::size_t(index) * kVertexStride;
      // With the 56-byte vertices the container tests expect, index 2 covers bytes 112 to 167 and
      // needs a buffer of at least 168. A vertex outside is not read but still takes its place, so
      // vertices[k] keeps belonging to indices[k].
      if (at + kVertexStride > vertexIt->second.bytes.size()) {
        d.outOfRange = true;
      } else {
        std::memcpy(&v, vertexIt->second.bytes.data() + at, kVertexStride);
      }
      d.vertices.push_back(v);
    }
    return d;
  }

  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::uint32_t maxIndices_, maxVertices_;
  std::map<std::uint32_t, Buffer> buffers_;
  std::uint32_t nextName_ = 1;
  std::uint32_t boundIndex_ = 0, boundVertex_ = 0, pointerBuffer_ = 0;
  std::vector<Draw> draws_;
  int creates_ = 0, uploads_ = 0, deletes_ = 0, badCalls_ = 0;
  std::size_t uploadedBytes_ = 0;
};

}  // namespace zt::engine::testing
