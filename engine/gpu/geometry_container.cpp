/*
 * Packs meshes into blocks in main memory and mirrors each block into a GPU buffer when it is
 * drawn. After Init, Load picks or creates a block, appends the mesh and returns a batch that
 * Update, Render and Free take back later; a split mesh gets a run of consecutive new blocks.
 * Changes only raise per-block flags: buffers are made and filled in GetBuffer and released there
 * or in Frame. The containers of the two GPU slots can share a block's CPU copy, and slot 1's
 * mutex is taken before slot 0's. Release waits until Frame confirms that the buffers are gone.
 */
#include "engine/gpu/geometry_container.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/gpu/gl_buffer_backend.h"
#include "foundation/app_log.h"

namespace zt::engine {

// One entry per GPU slot. twin() pairs the containers through this table, so sharing between slots
// starts only once both entries are set. The entries are plain pointers and keep no container
// alive.
std::array<std::atomic<TGeometryContainer*>, kGpuSlotCount> GeometryContainers{};

namespace {

// Set while this thread runs the message pump of a release wait, so that a
// release started from inside the pump never pumps again.
thread_local bool tPumping = false;

std::string number(std::uint64_t value) { return std::to_string(value); }

// Room for `needed` elements: twice the old room, but no more than the
// block's capacity (unless more is needed).
template <class T>
void growWithin(std::vector<T>& v, std::size_t needed, std::size_t capacity) {
  if (needed <= v.capacity()) return;
  // With a capacity of 60000, old room 1000 and a need of 1200 reserves 2000, while old room 40000
  // and a need of 41000 reserves 60000 instead of 80000. From empty, twice the room is 0 and
  // exactly the need is reserved.
  v.reserve(std::max(needed, std::min(capacity, 2 * v.capacity())));
}

}  // namespace

// ---- TGeometryMemory

std::span<const TCustomVertex> TGeometryMemory::Vertices() const {
  // The copy can be longer than this block's part when the twin has appended more, hence the cut
  // at vertexCount_. The span points into the copy, so an append that reallocates it or a change
  // of store_ invalidates it.
  return std::span<const TCustomVertex>(store_->vertices).first(vertexCount_);
}

std::span<const std::uint16_t> TGeometryMemory::Indices() const {
  return std::span<const std::uint16_t>(store_->indices).first(indexCount_);
}

// Only records the room that FindBlock may hand out; no memory is reserved here. Append uses the
// figures to limit growth, not to refuse a mesh, so the room must be checked before appending.
void TGeometryMemory::SetAllocatedSizes(std::uint32_t vertices, std::uint32_t indices) {
  allocatedVertices_ = vertices;
  allocatedIndices_ = indices;
}

// Leaves this block as sole owner of a copy that ends exactly at its own part. Any tail the twin
// appended is cut off, and the twin keeps the old copy untouched. Call it before a write the twin
// must not see; pointers taken from store_ earlier are stale afterwards.
void TGeometryMemory::makeOwn() {
  const TSmallGeometry& shared = *store_;
  if (store_.use_count() == 1 && shared.vertices.size() == vertexCount_ && shared.indices.size() == indexCount_)
    return;
  auto own = std::make_shared<TSmallGeometry>();
  own->vertices.assign(shared.vertices.begin(), shared.vertices.begin() + vertexCount_);
  own->indices.assign(shared.indices.begin(), shared.indices.begin() + indexCount_);
  store_ = std::move(own);
}

// Tells whether the data right after this block's part already equals the given mesh range, byte
// for byte. Ranges are clamped to the source, and an empty range matches. Append uses it to adopt
// what the twin stored instead of storing it twice.
bool TGeometryMemory::holdsNext(std::span<const TCustomVertex> vertices, std::span<const std::int32_t> indices,
                                std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                                std::uint32_t indexEnd) const {
  const TSmallGeometry& shared = *store_;
  const std::size_t vEnd = std::min<std::size_t>(vertexEnd, vertices.size());
  const std::size_t iEnd = std::min<std::size_t>(indexEnd, indices.size());
  const std::size_t vertexCount = vertexBegin < vEnd ? vEnd - vertexBegin : 0;
  const std::size_t indexCount = indexBegin < iEnd ? iEnd - indexBegin : 0;
  if (shared.vertices.size() < vertexCount_ + vertexCount || shared.indices.size() < indexCount_ + indexCount)
    return false;
  if (vertexCount > 0 && std::memcmp(shared.vertices.data() + vertexCount_, vertices.data() + vertexBegin,
                                     vertexCount * sizeof(TCustomVertex)) != 0)
    return false;
  for (std::size_t i = 0; i < indexCount; ++i) {
    // Stored indices count from the start of the block, not of the mesh. Mesh index 5007 in a
    // range starting at vertex 5000 is stored as 7 in an empty block, and as 107 in a block that
    // already holds 100 vertices.
    const auto stored = std::uint16_t(std::uint32_t(indices[indexBegin + i]) + vertexCount_ - vertexBegin);
    if (shared.indices[indexCount_ + i] != stored) return false;
  }
  return true;
}

// Adds one mesh range at the end of this block's part, in one of three ways: step over data the
// twin already stored, split off an own copy when the twin stored something else, or extend the
// copy in place. The counters and placedMeshes_ advance in each case, so later ranges agree
// between the slots.
void TGeometryMemory::Append(std::span<const TCustomVertex> vertices, std::span<const std::int32_t> indices,
                             std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                             std::uint32_t indexEnd) {
  TSmallGeometry* copy = store_.get();
  // Both counts must match: extending a copy that reaches past this block's part would put the new
  // mesh behind the twin's data, where the batch does not point.
  const bool atEnd = copy->vertices.size() == vertexCount_ && copy->indices.size() == indexCount_;
  if (!atEnd) {
    // The twin sharing the copy went ahead: it may have appended this.
    if (holdsNext(vertices, indices, vertexBegin, vertexEnd, indexBegin, indexEnd)) {
      const std::size_t vEnd = std::min<std::size_t>(vertexEnd, vertices.size());
      const std::size_t iEnd = std::min<std::size_t>(indexEnd, indices.size());
      if (vertexBegin < vEnd) vertexCount_ += std::uint32_t(vEnd - vertexBegin);
      if (indexBegin < iEnd) indexCount_ += std::uint32_t(iEnd - indexBegin);
      ++placedMeshes_;
      return;
    }
    makeOwn();
    // makeOwn has replaced store_, so the earlier pointer would still lead to the twin's copy.
    copy = store_.get();
  }
  // At the end of the copy: a twin sharing it reads only its own part, which
  // appending leaves as it was. The copy grows as vectors do, but never
  // past the block's capacity, which no copy outgrows.
  const std::size_t vEnd = std::min<std::size_t>(vertexEnd, vertices.size());
  const std::size_t iEnd = std::min<std::size_t>(indexEnd, indices.size());
  growWithin(copy->vertices, copy->vertices.size() + (vertexBegin < vEnd ? vEnd - vertexBegin : 0),
             allocatedVertices_);
  growWithin(copy->indices, copy->indices.size() + (indexBegin < iEnd ? iEnd - indexBegin : 0), allocatedIndices_);
  copy->add(vertices, indices, vertexBegin, vertexEnd, indexBegin, indexEnd);
  // Taken from the copy's new size, which is right only because this block's part ended at the
  // copy's end before the append.
  vertexCount_ = std::uint32_t(copy->vertices.size());
  indexCount_ = std::uint32_t(copy->indices.size());
  ++placedMeshes_;
}

// Overwrites vertices from block position aStart on. aCount is the read position in the whole
// mesh: it is set to 0 or to the piece's cpuVertexBegin, and comes back one past the last vertex
// used. Indices stay as they are, so the mesh needs the vertex count and topology it was placed
// with.
void TGeometryMemory::UpdateVertices(std::span<const TCustomVertex> vertices, std::uint32_t aStart,
                                     std::int32_t& aCount, bool aFirst) {
  aCount = aFirst ? 0 : cpuVertexBegin;
  const std::size_t sourceCount = vertices.size();
  // Vertices written as they already are leave a shared copy shared: both
  // slots are refreshed with the same mesh one after the other, and a layer
  // placed again unchanged would otherwise part the copies of its block for
  // good (every mesh appended later is then held twice).
  if (store_.use_count() > 1 && aCount >= 0 && std::size_t(aCount) < sourceCount && aStart < vertexCount_) {
    // The comparison covers as many vertices as writeVertices would write: what is left of the
    // source or of the block, whichever is less. aCount therefore ends at the same value on both
    // paths.
    const std::size_t n = std::min(sourceCount - std::size_t(aCount), std::size_t(vertexCount_ - aStart));
    if (std::memcmp(store_->vertices.data() + aStart, vertices.data() + aCount, n * sizeof(TCustomVertex)) == 0) {
      aCount += std::int32_t(n);
      shouldUpdate.store(1, std::memory_order_release);
      return;
    }
  }
  makeOwn();
  writeVertices(vertices, aStart, aCount, aFirst);
}

// Writes straight into the copy, shared or not. The caller must either have called makeOwn or want
// the twin to see the change too, as UpdateBoth does.
void TGeometryMemory::writeVertices(std::span<const TCustomVertex> vertices, std::uint32_t aStart,
                                    std::int32_t& aCount, bool aFirst) {
  aCount = aFirst ? 0 : cpuVertexBegin;
  const std::size_t sourceCount = vertices.size();
  TSmallGeometry& copy = *store_;
  // Only this block's part: a shared copy may hold more after it.
  const std::size_t blockCount = std::min<std::size_t>(copy.vertices.size(), vertexCount_);
  // Stops at the end of the source or of this block's part, whichever comes first. For 500 source
  // vertices, a start of 200 and a block part of 600, positions 200 to 599 are written and aCount
  // goes from 0 to 400.
  for (std::size_t position = aStart;
       position < std::size_t(aStart) + sourceCount && position < blockCount && aCount >= 0 &&
       std::size_t(aCount) < sourceCount;
       ++position) {
    copy.vertices[position] = vertices[std::size_t(aCount)];
    ++aCount;
  }
  shouldUpdate.store(1, std::memory_order_release);
}

// ---- TGeometryContainer

TGeometryContainer::TGeometryContainer(std::shared_ptr<TBufferBackend> backend, TWaitClock clock)
    : backend_(backend ? std::move(backend) : std::make_shared<TGlBufferBackend>()), clock_(std::move(clock)) {}

TGeometryContainer::~TGeometryContainer() = default;

void TGeometryContainer::Init() {
  std::uint32_t maxIndices = 0, maxVertices = 0;
  backend_->queryLimits(maxIndices, maxVertices);
  Init(maxIndices, maxVertices);
}

// Sets the limits used by later placements; blocks already made keep their sizes until they are
// emptied. mMaxNumIndices stays uncapped because it decides when a mesh is split, while
// mAllocatedNumIndices is the index room of a block shared by several meshes. The vertex limit is
// capped because stored indices have 16 bits.
void TGeometryContainer::Init(std::uint32_t maxElementsIndices, std::uint32_t maxElementsVertices) {
  std::lock_guard lock(mCs);
  mMaxNumIndices = maxElementsIndices;
  mMaxNumVertices = std::min(maxElementsVertices, kMaxBlockVertices);
  mAllocatedNumIndices = std::min(maxElementsIndices, kMaxBlockVertices);
}

std::uint32_t TGeometryContainer::MaxNumIndices() const {
  std::lock_guard lock(mCs);
  return mMaxNumIndices;
}

std::uint32_t TGeometryContainer::MaxNumVertices() const {
  std::lock_guard lock(mCs);
  return mMaxNumVertices;
}

std::uint32_t TGeometryContainer::AllocatedNumIndices() const {
  std::lock_guard lock(mCs);
  return mAllocatedNumIndices;
}

// Places a mesh and returns its batch, or an invalid batch when nothing was placed, so callers
// test it with IsValidBatch. Both slots must load the same meshes in the same order, since one
// batch addresses both.
TGeometryBatch TGeometryContainer::Load(const TGeometry& aGeometry, std::uint32_t aTypeGeometry,
                                        std::uint32_t aTypeUpdate) {
  std::lock_guard lock(mCs);
  TGeometryBatch result;
  InitBatch(result);
  const std::size_t indexCount = aGeometry.indices.size();
  const std::size_t vertexCount = aGeometry.vertices.size();
  // indexEnd is inclusive, so a single index would give indexBegin == indexEnd, which IsValidBatch
  // reads as empty.
  if (indexCount < 2) return result;
  if (indexCount > std::size_t(std::numeric_limits<std::int32_t>::max()) ||
      vertexCount > std::size_t(std::numeric_limits<std::int32_t>::max())) {
    AppLog().LogW("Geometry: a mesh of " + number(vertexCount) + " vertices and " + number(indexCount) +
                  " indices is too large and was not placed");
    return result;
  }
  // Only plain triangle and line lists can be cut between groups without changing the picture.
  // Other types keep groupSize 0 and go to loadWhole whatever their size.
  std::uint32_t groupSize = 0;
  if (aTypeGeometry == GL_TRIANGLES) groupSize = 3;
  if (aTypeGeometry == GL_LINES) groupSize = 2;
  if (groupSize != 0 && (vertexCount > mMaxNumVertices || indexCount > mMaxNumIndices)) {
    return loadSplit(aGeometry, groupSize, aTypeGeometry, aTypeUpdate);
  }
  return loadWhole(aGeometry, aTypeGeometry, aTypeUpdate);
}

TGeometryBatch TGeometryContainer::loadWhole(const TGeometry& aGeometry, std::uint32_t aTypeGeometry,
                                             std::uint32_t aTypeUpdate) {
  TGeometryBatch result;
  InitBatch(result);
  const std::size_t vertexCount = aGeometry.vertices.size();
  if (vertexCount > kMaxBlockVertices) {
    AppLog().LogW("Geometry: a mesh of " + number(vertexCount) + " vertices exceeds the " +
                  number(kMaxBlockVertices) + " vertices of one block and was not placed");
    return result;
  }
  // All indices are checked before a block is reserved, so a rejected mesh leaves the blocks as
  // they were. A mesh without vertices fails at its first index.
  for (const std::int32_t index : aGeometry.indices) {
    if (index < 0 || std::size_t(index) >= vertexCount) {
      AppLog().LogW("Geometry: a mesh of " + number(vertexCount) + " vertices refers to vertex " +
                    std::to_string(index) + " and was not placed");
      return result;
    }
  }
  // The batch is read from the block's current counts, so Append must follow before anything else
  // is reserved there. The lock held by Load covers both steps.
  result = ReserveBatch(std::uint32_t(vertexCount), std::uint32_t(aGeometry.indices.size()), aTypeGeometry,
                        aTypeUpdate, true);
  if (IsValidBatch(result)) {
    TGeometryMemory& block = *blocks_[result.beginbuffer];
    block.Append(aGeometry.vertices, aGeometry.indices, 0, std::uint32_t(aGeometry.vertices.size()), 0,
                 std::uint32_t(aGeometry.indices.size()));
    block.shouldUpdate.store(1, std::memory_order_release);
  }
  return result;
}

// Cuts the index list greedily into chunks, each in a new block with just the vertex range it
// refers to. Groups that fit nowhere are skipped and reported once at the end; if none fits, the
// returned batch stays invalid.
TGeometryBatch TGeometryContainer::loadSplit(const TGeometry& aGeometry, std::uint32_t groupSize,
                                             std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate) {
  TGeometryBatch result;
  InitBatch(result);
  const std::vector<std::int32_t>& indices = aGeometry.indices;
  const std::int64_t vertexCount = std::int64_t(aGeometry.vertices.size());
  // A chunk holds fewer indices than the limit, so a limit of one group or
  // less holds nothing (the limits are 0 before Init).
  if (mMaxNumIndices <= groupSize) {
    AppLog().LogW("Geometry: an index limit of " + number(mMaxNumIndices) + " holds no group of " +
                  number(groupSize) + " indices; a mesh of " + number(indices.size()) +
                  " indices was not placed");
    return result;
  }
  // A trailing partial group forms no primitive.
  const std::size_t count = indices.size() - indices.size() % groupSize;
  if (count != indices.size()) {
    AppLog().LogW("Geometry: the last " + number(indices.size() - count) + " of " + number(indices.size()) +
                  " indices form no whole group and were dropped");
  }

  std::size_t dropped = 0;
  std::int64_t firstDroppedSpan = 0;
  bool first = true;
  std::size_t s = 0;
  while (s < count) {
    std::int64_t mn = std::numeric_limits<std::int64_t>::max(), mx = -1, span = 0;
    std::size_t p = s;
    std::int64_t groupSpan = 0;  // the span of the group that ended the chunk
    // Adds groups while the chunk stays below the index limit. The comparison is strict: with a
    // limit of 9, triangles stop after 6 indices, because a third one would make 9.
    while (p + groupSize - s < mMaxNumIndices && p < count) {
      // The range is widened on trial and taken over only if the group fits, so a rejected group
      // leaves the chunk's mn, mx and span alone.
      std::int64_t groupMin = mn, groupMax = mx;
      bool valid = true;
      std::int64_t ownMin = std::numeric_limits<std::int64_t>::max(), ownMax = -1;
      for (std::size_t k = p; k < p + groupSize; ++k) {
        const std::int64_t index = indices[k];
        if (index < 0 || index >= vertexCount) valid = false;
        groupMin = std::min(groupMin, index);
        groupMax = std::max(groupMax, index);
        ownMin = std::min(ownMin, index);
        ownMax = std::max(ownMax, index);
      }
      // Counts the whole range between the lowest and highest index, since Append copies it
      // without gaps. A triangle of vertices 10, 500 and 12 alone spans 491 vertices.
      const std::int64_t groupTakenSpan = groupMax - groupMin + 1;
      if (!valid || groupTakenSpan > std::int64_t(mMaxNumVertices)) {
        // A span of -1 marks a group with an index outside the mesh, which the warning words
        // differently. The value matters only if the group was the first of its chunk; otherwise
        // the group is tried again at the start of the next one.
        groupSpan = valid ? ownMax - ownMin + 1 : -1;
        break;
      }
      mn = groupMin;
      mx = groupMax;
      span = groupTakenSpan;
      p += groupSize;
    }
    if (p == s) {
      // The first group of the chunk cannot be placed on its own.
      if (dropped == 0) firstDroppedSpan = groupSpan;
      ++dropped;
      // Stepping over the group keeps the outer loop moving; otherwise the same group would fail
      // forever.
      s += groupSize;
      continue;
    }
    const std::uint32_t chunkIndices = std::uint32_t(p - s);
    TGeometryBatch batch =
        ReserveBatch(std::uint32_t(span), chunkIndices, aTypeGeometry, aTypeUpdate, false);
    TGeometryMemory& block = *blocks_[batch.beginbuffer];
    // splitPiece keeps other meshes out of this block, and cpuVertexBegin records which mesh
    // vertex lies at position 0. UpdateVertices needs that offset to refill the piece, because
    // chunks can overlap or leave out vertices.
    block.splitPiece = true;
    block.cpuVertexBegin = std::int32_t(mn);
    if (IsValidBatch(batch)) {
      block.Append(aGeometry.vertices, indices, std::uint32_t(mn), std::uint32_t(mn + span), std::uint32_t(s),
                   std::uint32_t(p));
      block.shouldUpdate.store(1, std::memory_order_release);
    }
    // The pieces lie in consecutive blocks because the lock is held throughout and each piece
    // appends a block. The batch thus needs only the start of the first and the end of the last:
    // pieces in blocks 4, 5 and 6 give beginbuffer 4 and endBuffer 6.
    if (first) {
      result = batch;
      first = false;
    } else {
      result.endBuffer = batch.endBuffer;
      result.vertexEnd = batch.vertexEnd;
      result.indexEnd = batch.indexEnd;
    }
    s = p;
  }
  if (dropped > 0) {
    const std::string what = firstDroppedSpan < 0
                                 ? std::string("refers to a vertex the mesh lacks")
                                 : "spans " + number(std::uint64_t(firstDroppedSpan)) + " vertices";
    AppLog().LogW("Geometry: " + number(dropped) + " index group(s) of a mesh of " + number(indices.size()) +
                  " indices could not be placed within " + number(mMaxNumVertices) +
                  " vertices and were dropped (the first " + what + ")");
  }
  return result;
}

// Works out where the next mesh will lie without advancing the block's counts. A block with 300
// indices and 200 vertices gives a mesh of 6 indices and 4 vertices the index range 300 to 305,
// inclusive, and the vertex range 200 to 204, end excluded.
TGeometryBatch TGeometryContainer::ReserveBatch(std::uint32_t numVertices, std::uint32_t numIndices,
                                                std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate,
                                                bool reuse) {
  const std::uint32_t i = FindBlock(numVertices, numIndices, aTypeGeometry, aTypeUpdate, reuse);
  const TGeometryMemory& block = *blocks_[i];
  TGeometryBatch batch;
  batch.beginbuffer = batch.endBuffer = i;
  batch.indexBegin = block.SizeOfIndices();
  batch.vertexBegin = block.SizeOfVertices();
  batch.indexEnd = numIndices > 0 ? batch.indexBegin + numIndices - 1 : batch.indexBegin;
  batch.vertexEnd = batch.vertexBegin + numVertices;
  return batch;
}

// Returns the first block of the same types with enough room, or appends a new one. The choice
// depends only on the blocks' state and the limits, which is how both slots arrive at the same
// block numbers for the same sequence of calls.
std::uint32_t TGeometryContainer::FindBlock(std::uint32_t numVertices, std::uint32_t numIndices,
                                            std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate, bool reuse) {
  if (reuse) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      const TGeometryMemory& block = *blocks_[i];
      if (block.splitPiece || block.typeGeometry != aTypeGeometry || block.typeUpdate != aTypeUpdate) continue;
      const std::uint64_t freeIndices = std::uint64_t(block.SizeOfAllocatedIndices()) - block.SizeOfIndices();
      const std::uint64_t freeVertices = std::uint64_t(block.SizeOfAllocatedVertices()) - block.SizeOfVertices();
      if (freeIndices >= numIndices && freeVertices >= numVertices) return std::uint32_t(i);
    }
  }
  auto block = std::make_unique<TGeometryMemory>();
  block->typeGeometry = aTypeGeometry;
  block->typeUpdate = aTypeUpdate;
  // A block that shares its room gets the normal capacities; a piece of a
  // split mesh takes nothing else and is sized exactly.
  if (reuse && numIndices <= mAllocatedNumIndices && numVertices <= mMaxNumVertices) {
    block->SetAllocatedSizes(mMaxNumVertices, mAllocatedNumIndices);
  } else {
    block->SetAllocatedSizes(numVertices, numIndices);
  }
  // The twin's block at the same place, made for the same meshes, lends
  // its copy.
  if (TGeometryContainer* other = twin()) {
    // Only slot 1 has a twin, so the order is slot 1's mutex and then slot 0's. Slot 0 never takes
    // the other lock here, which rules out a deadlock between the two.
    std::lock_guard twinLock(other->mCs);
    const std::size_t at = blocks_.size();
    if (at < other->blocks_.size()) {
      const TGeometryMemory& peer = *other->blocks_[at];
      if (peer.typeGeometry == aTypeGeometry && peer.typeUpdate == aTypeUpdate &&
          peer.allocatedVertices_ == block->allocatedVertices_ && peer.allocatedIndices_ == block->allocatedIndices_)
        block->store_ = peer.store_;
    }
  }
  blocks_.push_back(std::move(block));
  return std::uint32_t(blocks_.size() - 1);
}

// Rewrites the vertices of a placed mesh block by block, then tries after each block to go back to
// one copy with the twin. An invalid batch, or one starting past the last block, is ignored.
void TGeometryContainer::Update(const TGeometryBatch& aBatch, const TGeometry& aGeometry) {
  std::lock_guard lock(mCs);
  if (!IsValidBatch(aBatch) || aBatch.beginbuffer >= blocks_.size()) return;
  const std::span<const TCustomVertex> vertices(aGeometry.vertices);
  std::int32_t counter = 0;
  TGeometryMemory& first = *blocks_[aBatch.beginbuffer];
  // Every piece of a split mesh knows where its vertices start in the mesh,
  // the first one included (its first group need not use vertex 0), also
  // when the whole mesh landed in one piece.
  first.UpdateVertices(vertices, aBatch.vertexBegin, counter, !first.splitPiece);
  shareWithTwin(aBatch.beginbuffer, aBatch.vertexBegin, std::size_t(counter));
  if (aBatch.beginbuffer == aBatch.endBuffer) return;
  for (std::size_t i = std::size_t(aBatch.beginbuffer) + 1; i <= aBatch.endBuffer && i < blocks_.size(); ++i) {
    const std::int32_t before = counter;
    blocks_[i]->UpdateVertices(vertices, 0, counter, false);
    shareWithTwin(std::uint32_t(i), 0, std::size_t(counter - before));
  }
}

// Refreshes a mesh in both slots with one write when they share the copies of all its blocks.
// Otherwise slot 0 and then slot 1 are updated apart, which lets slot 1 take over slot 0's copy
// afterwards. Null slots are skipped.
void TGeometryContainer::UpdateBoth(TGeometryContainer* slot0, TGeometryContainer* slot1,
                                    const TGeometryBatch& aBatch, const TGeometry& aGeometry) {
  if (slot0 != nullptr && slot1 != nullptr && slot1->twin() == slot0) {
    // The locks in the order every other twin operation takes them.
    std::lock_guard lock(slot1->mCs);
    std::lock_guard twinLock(slot0->mCs);
    if (slot1->sharesBatchWith(*slot0, aBatch)) {
      const std::span<const TCustomVertex> vertices(aGeometry.vertices);
      std::int32_t counter = 0;
      for (std::size_t i = aBatch.beginbuffer; i <= aBatch.endBuffer; ++i) {
        const bool first = i == aBatch.beginbuffer;
        TGeometryMemory& block = *slot0->blocks_[i];
        // Each block starts where its vertices start in the mesh, as Update
        // does.
        block.writeVertices(vertices, first ? aBatch.vertexBegin : 0, counter, first && !block.splitPiece);
        // The vertices are already in the shared copy, but slot 1 has a GPU buffer of its own that
        // still needs the upload.
        slot1->blocks_[i]->shouldUpdate.store(1, std::memory_order_release);
      }
      return;
    }
  }
  if (slot0 != nullptr) slot0->Update(aBatch, aGeometry);
  if (slot1 != nullptr) slot1->Update(aBatch, aGeometry);
}

// Equal store_ pointers are not enough: writeVertices works with slot 0's counts and piece offset,
// so these must be the same in slot 1 for one write to serve both.
bool TGeometryContainer::sharesBatchWith(const TGeometryContainer& other, const TGeometryBatch& aBatch) const {
  if (!IsValidBatch(aBatch) || aBatch.endBuffer < aBatch.beginbuffer || aBatch.endBuffer >= blocks_.size() ||
      aBatch.endBuffer >= other.blocks_.size())
    return false;
  for (std::size_t i = aBatch.beginbuffer; i <= aBatch.endBuffer; ++i) {
    const TGeometryMemory& mine = *blocks_[i];
    const TGeometryMemory& peer = *other.blocks_[i];
    if (mine.store_ != peer.store_ || mine.vertexCount_ != peer.vertexCount_ ||
        mine.indexCount_ != peer.indexCount_ || mine.cpuVertexBegin != peer.cpuVertexBegin ||
        mine.splitPiece != peer.splitPiece)
      return false;
  }
  return true;
}

// A mesh placed again is refreshed in slot 0 and then in slot 1 with the same
// vertices: slot 0's block made a copy of its own to write, and once slot 1
// has written the same, the two copies are equal again. Slot 1 then takes
// slot 0's copy, so that the block and the meshes appended to it later are
// held once. The vertices just written are compared first: when the slots
// were refreshed apart (each slot's own frame), they differ there and the
// comparison stops at once.
void TGeometryContainer::shareWithTwin(std::uint32_t aBlock, std::uint32_t aStart, std::size_t aCount) {
  TGeometryContainer* other = twin();
  if (other == nullptr) return;
  std::lock_guard twinLock(other->mCs);
  if (aBlock >= other->blocks_.size()) return;
  TGeometryMemory& mine = *blocks_[aBlock];
  const TGeometryMemory& peer = *other->blocks_[aBlock];
  // Cheap field checks come before any bytes are compared. Blocks that differ in room or counts
  // would take different paths at the next placement, so they stay apart.
  if (mine.store_ == peer.store_ || mine.vertexCount_ != peer.vertexCount_ || mine.indexCount_ != peer.indexCount_ ||
      mine.typeGeometry != peer.typeGeometry || mine.allocatedVertices_ != peer.allocatedVertices_ ||
      mine.allocatedIndices_ != peer.allocatedIndices_ || mine.cpuVertexBegin != peer.cpuVertexBegin)
    return;
  // The peer's copy may hold more than its part only when it is shared
  // again (with an older twin copy): it must end where both parts end.
  if (peer.store_->vertices.size() != peer.vertexCount_ || peer.store_->indices.size() != peer.indexCount_) return;
  const std::span<const TCustomVertex> a = mine.Vertices(), b = peer.Vertices();
  const std::span<const std::uint16_t> ai = mine.Indices(), bi = peer.Indices();
  // The count only chooses what to compare first and is clamped to the block. With start 200,
  // count 50 and 1000 vertices, the order is 200 to 249, 0 to 199, 250 to 999 and then the
  // indices, so everything is checked whatever count is passed.
  const std::size_t start = std::min<std::size_t>(aStart, a.size());
  const std::size_t count = std::min(aCount, a.size() - start);
  const auto same = [](const auto* x, const auto* y, std::size_t n) {
    // An empty vector may return a null pointer, which memcmp must not be given even for zero
    // bytes.
    return n == 0 || std::memcmp(x, y, n * sizeof(*x)) == 0;
  };
  if (!same(a.data() + start, b.data() + start, count) || !same(a.data(), b.data(), start) ||
      !same(a.data() + start + count, b.data() + start + count, a.size() - start - count) ||
      !same(ai.data(), bi.data(), ai.size()))
    return;
  mine.store_ = peer.store_;
}

bool TGeometryContainer::holdsBatch(const TGeometryBatch& aBatch) const {
  return IsValidBatch(aBatch) && aBatch.beginbuffer <= aBatch.endBuffer && aBatch.endBuffer < blocks_.size();
}

// Takes one mesh off the block's count and reports only the step from 1 to 0. With three meshes
// placed, the first two calls return false and the third true; on an empty block it returns false,
// so the block is not emptied twice.
bool TGeometryContainer::freeIn(std::uint32_t i) {
  TGeometryMemory& block = *blocks_[i];
  if (block.placedMeshes_ == 0) return false;
  return --block.placedMeshes_ == 0;
}

// Makes a block ready for new meshes of the same types. The GPU buffer is only flagged here,
// because freeing may happen on a thread that must not touch it; Frame or GetBuffer releases it.
void TGeometryContainer::emptyBlock(std::uint32_t i, std::shared_ptr<TSmallGeometry> copy) {
  TGeometryMemory& block = *blocks_[i];
  // The store is replaced, not cleared, since the twin may still be using the old copy.
  block.store_ = copy ? std::move(copy) : std::make_shared<TSmallGeometry>();
  block.vertexCount_ = block.indexCount_ = 0;
  block.placedMeshes_ = 0;
  block.cpuVertexBegin = 0;
  block.splitPiece = false;
  // A former split piece was sized exactly; with the normal room it can take several meshes again.
  block.SetAllocatedSizes(mMaxNumVertices, mAllocatedNumIndices);
  block.shouldUpdate.store(0, std::memory_order_release);
  block.shouldRelease.store(1, std::memory_order_release);
  mEmptied.store(1, std::memory_order_release);
}

// Room comes back only when the last mesh of a block is freed; until then a freed range stays
// occupied. Blocks count meshes, not batches, so each placement must be freed just once.
void TGeometryContainer::Free(const TGeometryBatch& aBatch) {
  std::lock_guard lock(mCs);
  if (!holdsBatch(aBatch)) return;
  for (std::uint32_t i = aBatch.beginbuffer; i <= aBatch.endBuffer; ++i) {
    if (freeIn(i)) emptyBlock(i, nullptr);
  }
}

// Frees the mesh in both slots under both locks. Two separate Free calls would give each emptied
// block a fresh copy of its own, and meshes placed there later would be held twice.
void TGeometryContainer::FreeBoth(TGeometryContainer* slot0, TGeometryContainer* slot1,
                                  const TGeometryBatch& aBatch) {
  if (slot0 == nullptr || slot1 == nullptr || slot1->twin() != slot0) {
    if (slot0 != nullptr) slot0->Free(aBatch);
    if (slot1 != nullptr) slot1->Free(aBatch);
    return;
  }
  // The locks in the order every other twin operation takes them.
  std::lock_guard lock(slot1->mCs);
  std::lock_guard twinLock(slot0->mCs);
  const bool in0 = slot0->holdsBatch(aBatch), in1 = slot1->holdsBatch(aBatch);
  for (std::uint32_t i = aBatch.beginbuffer; i <= aBatch.endBuffer; ++i) {
    const bool emptied0 = in0 && slot0->freeIn(i);
    const bool emptied1 = in1 && slot1->freeIn(i);
    if (emptied0 && emptied1) {
      // One empty copy goes to both slots, so they share from the first mesh placed here again.
      auto copy = std::make_shared<TSmallGeometry>();
      slot0->emptyBlock(i, copy);
      slot1->emptyBlock(i, copy);
    } else {
      if (emptied0) slot0->emptyBlock(i, nullptr);
      if (emptied1) slot1->emptyBlock(i, nullptr);
    }
  }
}

// Counts reserved room, not vertices in use. A copy shared by both slots counts in full in each
// container, so adding up the two results counts it twice.
std::size_t TGeometryContainer::HeldVertices() const {
  std::lock_guard lock(mCs);
  std::size_t total = 0;
  for (const auto& block : blocks_) total += block->store_->vertices.capacity();
  return total;
}

// Returns slot 0's container when asked from slot 1, and null in every other case. This one-way
// view is what fixes the lock order.
TGeometryContainer* TGeometryContainer::twin() const {
  if (GeometryContainers[1].load(std::memory_order_acquire) != this) return nullptr;
  TGeometryContainer* first = GeometryContainers[0].load(std::memory_order_acquire);
  return first != this ? first : nullptr;
}

// Brings a block's GPU buffer up to date and returns it, or null when there is nothing to draw,
// the upload failed or a release is under way. The caller holds mCs and has checked i. The
// container keeps ownership, and a later call may replace the buffer.
TGeometryBuffer* TGeometryContainer::GetBuffer(std::uint32_t i) {
  if (mShouldRelease.load(std::memory_order_acquire) != 0) return nullptr;
  TGeometryMemory& block = *blocks_[i];
  // Handles a block emptied and perhaps refilled before Frame got to it. The exchange clears the
  // request even if no buffer exists.
  if (block.shouldRelease.exchange(0, std::memory_order_acq_rel) != 0 && block.buffer) {
    block.buffer->release();
    block.buffer.reset();
  }
  // The GPU copy holds what the block holds, not the room the block may
  // still fill: a block that outgrew its buffer gets one of its new size.
  if (block.buffer && (block.SizeOfVertices() > block.buffer->sizeOfAllocatedVertices() ||
                       block.SizeOfIndices() > block.buffer->sizeOfAllocatedIndices())) {
    block.buffer->release();
    block.buffer.reset();
  }
  if (!block.buffer) {
    if (block.Indices().empty() || block.Vertices().empty()) return nullptr;
    auto buffer = std::make_unique<TGeometryBuffer>(*backend_);
    // Cleared before the upload, so that a change flagged meanwhile stays pending. A failed upload
    // raises it again and leaves no buffer, and the next call starts over.
    block.shouldUpdate.store(0, std::memory_order_release);
    if (!buffer->allocate(block.SizeOfVertices(), block.SizeOfIndices(), block.typeGeometry, block.typeUpdate) ||
        !buffer->update(block.Vertices(), block.Indices(), 0, 0)) {
      buffer->release();
      block.shouldUpdate.store(1, std::memory_order_release);
      return nullptr;
    }
    block.buffer = std::move(buffer);
  } else if (block.shouldUpdate.exchange(0, std::memory_order_acq_rel) == 1) {
    block.buffer->update(block.Vertices(), block.Indices(), 0, 0);
  }
  return block.buffer.get();
}

// Draws a split mesh as the tail of its first block, all of the blocks between and the head of the
// last. The calls below take mCs again on the same thread, so the mutex has to be recursive.
void TGeometryContainer::Render(const TGeometryBatch& aBatch) {
  std::lock_guard lock(mCs);
  if (!IsValidBatch(aBatch)) return;
  if (aBatch.beginbuffer == aBatch.endBuffer) {
    // renderIndex takes one past the last index while indexEnd is inclusive: a batch from 300 to
    // 305 is drawn as 300 to 306.
    RenderIndex(aBatch.beginbuffer, aBatch.indexBegin, aBatch.indexEnd + 1);
    return;
  }
  RenderIndex(aBatch.beginbuffer, aBatch.indexBegin);
  for (std::uint32_t i = aBatch.beginbuffer + 1; i < aBatch.endBuffer; ++i) Render(i);
  RenderIndex(aBatch.endBuffer, 0, aBatch.indexEnd + 1);
}

void TGeometryContainer::Render(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aIndexEnd,
                                std::uint32_t aVertexBegin, std::uint32_t aVertexEnd) {
  std::lock_guard lock(mCs);
  if (num >= blocks_.size()) return;
  if (TGeometryBuffer* buffer = GetBuffer(num)) buffer->render(aIndexBegin, aIndexEnd, aVertexBegin, aVertexEnd);
}

void TGeometryContainer::Render(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aVertexBegin) {
  std::lock_guard lock(mCs);
  if (num >= blocks_.size()) return;
  const TGeometryMemory& block = *blocks_[num];
  if (TGeometryBuffer* buffer = GetBuffer(num)) {
    // The ends come from the block's current counts, so everything from the given starts to the
    // end of the block is drawn, including meshes appended later.
    buffer->render(aIndexBegin, block.SizeOfIndices(), aVertexBegin, block.SizeOfVertices());
  }
}

void TGeometryContainer::Render(std::uint32_t num) {
  std::lock_guard lock(mCs);
  if (num >= blocks_.size()) return;
  const TGeometryMemory& block = *blocks_[num];
  if (TGeometryBuffer* buffer = GetBuffer(num)) buffer->renderIndex(0, block.SizeOfIndices());
}

void TGeometryContainer::RenderIndex(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aIndexEnd) {
  std::lock_guard lock(mCs);
  if (num >= blocks_.size()) return;
  if (TGeometryBuffer* buffer = GetBuffer(num)) buffer->renderIndex(aIndexBegin, aIndexEnd);
}

void TGeometryContainer::RenderIndex(std::uint32_t num, std::uint32_t aIndexBegin) {
  std::lock_guard lock(mCs);
  if (num >= blocks_.size()) return;
  const TGeometryMemory& block = *blocks_[num];
  if (TGeometryBuffer* buffer = GetBuffer(num)) buffer->renderIndex(aIndexBegin, block.SizeOfIndices());
}

// Gives the number of indices the batch draws, or 0 for one this container cannot hold. For a
// split mesh with 6000 indices in each of its first two blocks and indexEnd 2999 in the third, it
// is 6000 + 6000 + 3000 = 15000. Groups dropped when splitting are not included.
int TGeometryContainer::SizeOfIndices(const TGeometryBatch& aBatch) const {
  std::lock_guard lock(mCs);
  if (!IsValidBatch(aBatch) || aBatch.endBuffer >= blocks_.size() || aBatch.beginbuffer > aBatch.endBuffer) {
    return 0;
  }
  if (aBatch.beginbuffer == aBatch.endBuffer) return int(aBatch.indexEnd - aBatch.indexBegin + 1);
  std::int64_t total = std::int64_t(blocks_[aBatch.beginbuffer]->SizeOfIndices()) - aBatch.indexBegin;
  for (std::size_t i = std::size_t(aBatch.beginbuffer) + 1; i < aBatch.endBuffer; ++i) {
    total += blocks_[i]->SizeOfIndices();
  }
  total += std::int64_t(aBatch.indexEnd) + 1;
  return int(total);
}

int TGeometryContainer::SizeOfVertices(const TGeometryBatch& aBatch) const {
  std::lock_guard lock(mCs);
  if (!IsValidBatch(aBatch) || aBatch.endBuffer >= blocks_.size() || aBatch.beginbuffer > aBatch.endBuffer) {
    return 0;
  }
  // A split mesh, even one that landed in one piece, covers its vertices up
  // to one past the last one its last piece references.
  const TGeometryMemory& last = *blocks_[aBatch.endBuffer];
  if (aBatch.beginbuffer == aBatch.endBuffer && !last.splitPiece) {
    return int(aBatch.vertexEnd - aBatch.vertexBegin);
  }
  // Pieces may repeat vertices at their borders, so adding their sizes would count some twice. If
  // the last piece starts at mesh vertex 50000 and holds 1200 vertices, the result is 51200.
  return int(std::int64_t(last.cpuVertexBegin) + aBatch.vertexEnd);
}

// To be called regularly by the render thread. It releases the buffers of emptied blocks and, when
// Release has asked for it, all buffers.
void TGeometryContainer::Frame() {
  // The flag is tested before locking, so a frame without emptied blocks skips the walk. It is
  // cleared before the walk, so a block emptied afterwards raises it again for the next frame.
  if (mEmptied.exchange(0, std::memory_order_acq_rel) != 0) {
    std::lock_guard lock(mCs);
    for (const auto& block : blocks_) {
      // A block refilled since it was emptied is left alone here; its shouldRelease flag makes
      // GetBuffer replace the old buffer.
      if (block->placedMeshes_ != 0 || !block->buffer) continue;
      block->buffer->release();
      block->buffer.reset();
      block->shouldRelease.store(0, std::memory_order_release);
    }
  }
  if (mShouldRelease.load(std::memory_order_acquire) != 1) return;
  {
    std::lock_guard lock(mCs);
    for (const auto& block : blocks_) {
      if (!block->buffer) continue;
      block->buffer->release();
      block->buffer.reset();
    }
  }
  // Set last, because Release returns as soon as it sees this and its caller then counts on the
  // buffers being gone.
  mWasRelease.store(1, std::memory_order_release);
}

// Asks the render thread to free all GPU buffers and waits for Frame to confirm. mCs is not held
// while waiting, since Frame needs it. On a timeout it returns false but the request stands: a
// later Frame still frees the buffers, and nothing is drawn until CanBind.
bool TGeometryContainer::Release() {
  // The old confirmation is cleared before the request goes out. The other way round, a quick
  // answer from Frame could be wiped and the wait would run to its limit.
  mWasRelease.store(0, std::memory_order_release);
  mShouldRelease.store(1, std::memory_order_release);
  const auto pump = [this] {
    if (!pump_ || tPumping) return;
    tPumping = true;
    // The destructor resets the flag even if the pump throws; otherwise this thread would never
    // pump again.
    struct Reset {
      ~Reset() { tPumping = false; }
    } reset;
    pump_();
  };
  const bool acknowledged = WaitWithLimit([this] { return mWasRelease.load(std::memory_order_acquire) == 1; },
                                          kReleasePollStep, releaseWaitLimit_, clock_, pump);
  if (!acknowledged) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(releaseWaitLimit_).count();
    AppLog().LogW("Geometry: the render thread did not free the GPU buffers within " +
                  number(std::uint64_t(ms)) + " ms");
  }
  return acknowledged;
}

// Ends the block on drawing that Release set up. The CPU copies were kept, so GetBuffer builds
// each buffer anew when its block is next drawn.
void TGeometryContainer::CanBind() { mShouldRelease.store(0, std::memory_order_release); }

// Release reads pump_ without a lock, so set it while no release is running. An empty function
// means waiting without pumping.
void TGeometryContainer::SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

void TGeometryContainer::SetReleaseWaitLimit(std::chrono::nanoseconds limit) { releaseWaitLimit_ = limit; }

std::size_t TGeometryContainer::Count() const {
  std::lock_guard lock(mCs);
  return blocks_.size();
}

// The pointer stays owned by the container and is used outside the lock. New placements do not
// move the block, but SetItems at the same index destroys it.
TGeometryMemory* TGeometryContainer::GetItems(std::size_t Index) const {
  std::lock_guard lock(mCs);
  return Index < blocks_.size() ? blocks_[Index].get() : nullptr;
}

// Replaces an existing block and never adds one. With an index past the end the given block is
// destroyed with the parameter, and a null Value leaves the old block in place.
void TGeometryContainer::SetItems(std::size_t Index, std::unique_ptr<TGeometryMemory> Value) {
  std::lock_guard lock(mCs);
  if (Index < blocks_.size() && Value) blocks_[Index] = std::move(Value);
}

}  // namespace zt::engine
