#pragma once
// The geometry container of one GPU slot: meshes packed into shared blocks of
// at most 65535 vertices with 16-bit indices. Every block keeps a CPU copy;
// its GPU buffers are made or refreshed lazily on the render thread when the
// block is first drawn after a change. Callers keep the TGeometryBatch that
// Load returns, refresh the vertices in place with Update and draw with
// Render.
//
// Placing a mesh. Lines and triangle lists that exceed the driver's limits
// (GL_MAX_ELEMENTS_INDICES, GL_MAX_ELEMENTS_VERTICES capped to 65535) are cut
// into chunks of whole groups (2 or 3 indices), each holding fewer indices
// than the index limit and spanning at most the vertex limit, and every chunk
// gets a new block of its own; such blocks take no other mesh, so a split
// mesh's batch always covers exactly its own indices. A group that alone
// spans more vertices than the limit (or references a vertex the mesh lacks)
// cannot be placed: it is dropped with a warning. Every other mesh goes whole
// into the first block of its primitive type and usage with room for it, or
// into a new one; such a mesh must not exceed 65535 vertices (16-bit indices
// could not address the rest) nor reference a vertex it lacks, and is refused
// with an invalid batch and a warning otherwise. A mesh of fewer than two
// indices gets an invalid batch.
//
// Releasing the GPU buffers is a handshake: Release (UI thread) raises a
// request and waits, with a time limit, until the render thread's Frame has
// freed every buffer; until CanBind nothing is drawn and no buffer is made.
// The CPU copies survive, so the next draws after CanBind re-create the
// buffers.
//
// Both containers of the two slots must receive the same sequence of Load
// calls with the same limits, so that one batch serves both.
//
// Freeing a mesh. A layer whose slide nobody is about to draw frees its
// meshes (Free, or FreeBoth for the two slots, which must free the same
// batches as they loaded the same meshes) and places them again before it is
// drawn. A block counts the meshes placed in it; when the last of them is
// freed the block lets go of its CPU copy and its GPU buffers (the render
// thread's next Frame frees those) and takes new meshes from its start.
// Meshes still placed never move, so the batches their layers hold stay
// valid and drawing costs the same; a block with a mesh still placed keeps
// the room of its freed ones until that one goes too. Since meshes are
// placed in the order slides come to be drawn, a block holds neighbouring
// slides and empties as the play position leaves them behind.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/base/bounded_wait.h"
#include "engine/gpu/buffer_backend.h"
#include "engine/gpu/geometry.h"
#include "engine/gpu/geometry_batch.h"
#include "engine/gpu/gpu_buffers.h"
#include "engine/base/playback_clock.h"

namespace zt::engine {

// The largest vertex count of one block: what 16-bit indices address.
inline constexpr std::uint32_t kMaxBlockVertices = 65535;

// One block: its CPU copy, the primitive type and usage of every mesh in it,
// and its GPU buffers (none until first drawn and after a release).
//
// The two slots' containers get the same meshes at the same places, so the
// CPU copy of a block of slot 1 starts out shared with its twin of slot 0
// (same index, type, usage and capacities): each block reads its own part
// of the shared copy, the twin that appends a mesh first appends it for
// both, the other finds it there, and a block makes a copy of its own (of
// its part) before it writes vertices, or before it appends anything else.
// The containers' users keep both slots' meshes under the show's lock (see
// the Part's concurrency), which is what the sharing relies on.
class TGeometryMemory {
 public:
  TGeometryMemory() = default;
  TGeometryMemory(const TGeometryMemory&) = delete;
  TGeometryMemory& operator=(const TGeometryMemory&) = delete;

  std::uint32_t typeGeometry = 0;
  std::uint32_t typeUpdate = 0;
  std::unique_ptr<TGeometryBuffer> buffer;
  // For a block holding a piece of a split mesh: the index, in the caller's
  // mesh, of the first vertex copied into it.
  std::int32_t cpuVertexBegin = 0;
  // The block holds a piece of a split mesh and takes nothing else.
  bool splitPiece = false;
  std::atomic<int> shouldUpdate{0};   // the CPU copy changed since the last upload
  std::atomic<int> shouldRelease{0};  // drop the buffers at the next use
  // Meshes placed in the block and not freed.
  std::uint32_t PlacedMeshes() const { return placedMeshes_; }

  // The CPU copy: vertices and 16-bit indices (a stored index is the low 16
  // bits of the source index + the block's old vertex count - the first
  // vertex copied).
  std::span<const TCustomVertex> Vertices() const;
  std::span<const std::uint16_t> Indices() const;
  std::uint32_t SizeOfVertices() const { return vertexCount_; }
  std::uint32_t SizeOfIndices() const { return indexCount_; }
  // The capacities of the GPU block it mirrors.
  std::uint32_t SizeOfAllocatedVertices() const { return allocatedVertices_; }
  std::uint32_t SizeOfAllocatedIndices() const { return allocatedIndices_; }
  void SetAllocatedSizes(std::uint32_t vertices, std::uint32_t indices);
  std::uint32_t GetTypeOfGeometry() const { return typeGeometry; }
  std::uint32_t GetTypeOfUpdate() const { return typeUpdate; }
  // Whether the CPU copy is shared with the twin block of the other slot.
  bool SharesCopy() const { return store_.use_count() > 1; }
  // Appends vertices[vertexBegin, vertexEnd) and indices[indexBegin,
  // indexEnd), rebased (TSmallGeometry::add).
  void Append(std::span<const TCustomVertex> vertices, std::span<const std::int32_t> indices,
              std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin, std::uint32_t indexEnd);

  // Copies source vertices into block positions aStart, aStart + 1, ... while
  // the position is below aStart + vertices.size() and the block's vertex
  // count and the source counter aCount is below vertices.size(). The counter
  // starts at 0 when aFirst, else at cpuVertexBegin, and is left one past the
  // last vertex copied. Marks the block for upload.
  void UpdateVertices(std::span<const TCustomVertex> vertices, std::uint32_t aStart, std::int32_t& aCount,
                      bool aFirst);

 private:
  friend class TGeometryContainer;
  // The copying loop of UpdateVertices, into the copy as it is (shared or
  // not).
  void writeVertices(std::span<const TCustomVertex> vertices, std::uint32_t aStart, std::int32_t& aCount,
                     bool aFirst);
  // The copy holds exactly this block's part, not shared: copied when not.
  void makeOwn();
  // The copy holds, right after this block's part, what appending the range
  // would add.
  bool holdsNext(std::span<const TCustomVertex> vertices, std::span<const std::int32_t> indices,
                 std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                 std::uint32_t indexEnd) const;

  std::shared_ptr<TSmallGeometry> store_ = std::make_shared<TSmallGeometry>();
  std::uint32_t vertexCount_ = 0, indexCount_ = 0;
  std::uint32_t allocatedVertices_ = 0, allocatedIndices_ = 0;
  std::uint32_t placedMeshes_ = 0;
};

class TGeometryContainer {
 public:
  // How long Release waits for the render thread, and its polling step.
  static constexpr std::chrono::nanoseconds kDefaultReleaseWaitLimit = std::chrono::seconds(5);
  static constexpr std::chrono::nanoseconds kReleasePollStep = std::chrono::milliseconds(50);

  // A null backend means OpenGL (TGlBufferBackend on the process-wide entry
  // points).
  explicit TGeometryContainer(std::shared_ptr<TBufferBackend> backend = nullptr,
                              TWaitClock clock = SteadyWaitClock());
  ~TGeometryContainer();
  TGeometryContainer(const TGeometryContainer&) = delete;
  TGeometryContainer& operator=(const TGeometryContainer&) = delete;

  // Render thread, context current: reads the driver's limits.
  void Init();
  // The same with given limits (what Init does with the driver's answers).
  void Init(std::uint32_t maxElementsIndices, std::uint32_t maxElementsVertices);
  std::uint32_t MaxNumIndices() const;
  std::uint32_t MaxNumVertices() const;
  std::uint32_t AllocatedNumIndices() const;

  // Places a mesh drawn as aTypeGeometry (GL_LINES, GL_TRIANGLES,
  // GL_TRIANGLE_STRIP, ...) with usage aTypeUpdate; uploads nothing.
  TGeometryBatch Load(const TGeometry& aGeometry, std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate);
  // Rewrites the vertices of a placed mesh in its blocks' CPU copies and
  // marks them for upload; indices are not touched.
  void Update(const TGeometryBatch& aBatch, const TGeometry& aGeometry);
  // The same in the containers of both slots (either may be null), as
  // slot0->Update and then slot1->Update would: where slot 1's blocks of the
  // mesh share their copies with slot 0's (slot 1's container being slot 0's
  // twin), the vertices are written once into the shared copy for both,
  // instead of slot 0 first parting from it with a copy of the whole block.
  static void UpdateBoth(TGeometryContainer* slot0, TGeometryContainer* slot1, const TGeometryBatch& aBatch,
                         const TGeometry& aGeometry);

  // Frees a placed mesh: the batch must not be drawn, updated or freed
  // again (callers mark it with InitBatch). A block whose every mesh was
  // freed is emptied (see the top of this file). An invalid batch or one
  // outside the container frees nothing.
  void Free(const TGeometryBatch& aBatch);
  // The same in the containers of both slots (either may be null): blocks
  // emptied in both start again sharing one copy, as new blocks do.
  static void FreeBoth(TGeometryContainer* slot0, TGeometryContainer* slot1, const TGeometryBatch& aBatch);
  // The vertices the blocks' CPU copies have room for, over every block
  // (what the placed meshes, and the freed ones their blocks keep, cost).
  std::size_t HeldVertices() const;

  // Render thread: draws the mesh's index ranges block by block.
  void Render(const TGeometryBatch& aBatch);
  void Render(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aIndexEnd, std::uint32_t aVertexBegin,
              std::uint32_t aVertexEnd);
  void Render(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aVertexBegin);
  void Render(std::uint32_t num);
  void RenderIndex(std::uint32_t num, std::uint32_t aIndexBegin, std::uint32_t aIndexEnd);
  void RenderIndex(std::uint32_t num, std::uint32_t aIndexBegin);

  // How many indices and vertices the batch covers (0 for an invalid batch
  // or one outside the container). Equal counts to a rebuilt mesh mean it
  // can be refreshed with Update; different ones mean Load anew.
  int SizeOfIndices(const TGeometryBatch& aBatch) const;
  int SizeOfVertices(const TGeometryBatch& aBatch) const;

  // Render thread, once per frame: performs a requested release.
  void Frame();
  // UI thread: asks the render thread to free every GPU buffer and waits for
  // it, pumping window messages between polls (never re-entered), up to the
  // wait limit. True when the render thread acknowledged; a wait that runs
  // out logs a warning and answers false (the request stays raised).
  bool Release();
  // UI thread: ends the release state so that buffers are made again.
  void CanBind();

  // UI thread: the application's "process pending window messages" step for
  // Release, and the wait's limit (kDefaultReleaseWaitLimit until set).
  void SetMessagePump(std::function<void()> pump);
  void SetReleaseWaitLimit(std::chrono::nanoseconds limit);

  std::size_t Count() const;
  // The block at a list position (nullptr beyond the list). Blocks live as
  // long as the container.
  TGeometryMemory* GetItems(std::size_t Index) const;
  void SetItems(std::size_t Index, std::unique_ptr<TGeometryMemory> Value);

 private:
  TGeometryBatch loadSplit(const TGeometry& aGeometry, std::uint32_t groupSize, std::uint32_t aTypeGeometry,
                           std::uint32_t aTypeUpdate);
  TGeometryBatch loadWhole(const TGeometry& aGeometry, std::uint32_t aTypeGeometry, std::uint32_t aTypeUpdate);
  TGeometryBatch ReserveBatch(std::uint32_t numVertices, std::uint32_t numIndices, std::uint32_t aTypeGeometry,
                              std::uint32_t aTypeUpdate, bool reuse);
  std::uint32_t FindBlock(std::uint32_t numVertices, std::uint32_t numIndices, std::uint32_t aTypeGeometry,
                          std::uint32_t aTypeUpdate, bool reuse);
  TGeometryBuffer* GetBuffer(std::uint32_t i);
  // The container of slot 0 when this is the one of slot 1 (the twin whose
  // blocks' copies new blocks share), else null.
  TGeometryContainer* twin() const;
  // Whether every block of the batch shares its copy with the twin's block
  // at the same place, both blocks holding parts of the same size.
  bool sharesBatchWith(const TGeometryContainer& other, const TGeometryBatch& aBatch) const;
  // After aCount vertices from aStart of block aBlock were written: takes
  // the twin block's copy when it holds the same (see the definition).
  void shareWithTwin(std::uint32_t aBlock, std::uint32_t aStart, std::size_t aCount);
  // The blocks of a batch, when it lies inside the container.
  bool holdsBatch(const TGeometryBatch& aBatch) const;
  // One mesh fewer in block i; true when that emptied it.
  bool freeIn(std::uint32_t i);
  // Empties block i, which then holds the given copy (a fresh one when
  // null) and has the normal capacities again.
  void emptyBlock(std::uint32_t i, std::shared_ptr<TSmallGeometry> copy);

  std::shared_ptr<TBufferBackend> backend_;
  TWaitClock clock_;
  mutable std::recursive_mutex mCs;
  std::vector<std::unique_ptr<TGeometryMemory>> blocks_;
  std::uint32_t mMaxNumIndices = 0;
  std::uint32_t mMaxNumVertices = 0;
  std::uint32_t mAllocatedNumIndices = 0;
  std::atomic<int> mShouldRelease{0};
  std::atomic<int> mWasRelease{0};
  std::atomic<int> mEmptied{0};  // a block was emptied: Frame frees its buffers
  std::function<void()> pump_;
  std::chrono::nanoseconds releaseWaitLimit_ = kDefaultReleaseWaitLimit;
};

// The containers of the two GPU slots (0 the main preview, 1 the slide
// editor). The table owns nothing: whoever creates a slot's container stores
// it here and clears the entry before freeing it, after that slot's render
// thread ended.
extern std::array<std::atomic<TGeometryContainer*>, kGpuSlotCount> GeometryContainers;

}  // namespace zt::engine
