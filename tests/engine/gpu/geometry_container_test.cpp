#include "engine/gpu/geometry_container.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_buffer_backend.h"
#include "log_capture.h"

namespace zt::engine {
namespace {

using testing::FakeBufferBackend;
using testing::LogCapture;
using namespace std::chrono_literals;

// Vertex i of a test mesh sits at x = i, so a drawn vertex tells which
// vertex of the mesh it is.
std::vector<TCustomVertex> numberedVertices(std::size_t count) {
  std::vector<TCustomVertex> v(count);
  for (std::size_t i = 0; i < count; ++i) {
    v[i].position = {float(i), 0, -5};
    v[i].color = {1, 1, 1, 1};
  }
  return v;
}

// Triangles of their own vertices: (0, 1, 2), (3, 4, 5), ...
TGeometry separateTriangles(std::size_t vertexCount) {
  TGeometry g;
  g.vertices = numberedVertices(vertexCount);
  for (std::size_t i = 0; i + 2 < vertexCount; i += 3) {
    g.indices.insert(g.indices.end(), {std::int32_t(i), std::int32_t(i + 1), std::int32_t(i + 2)});
  }
  return g;
}

// Triangles of neighbouring vertices: (i, i + 1, i + 2) for every i.
TGeometry neighbourTriangles(std::size_t vertexCount, std::size_t firstVertex = 0) {
  TGeometry g;
  g.vertices = numberedVertices(vertexCount);
  for (std::size_t i = firstVertex; i + 2 < vertexCount; ++i) {
    g.indices.insert(g.indices.end(), {std::int32_t(i), std::int32_t(i + 1), std::int32_t(i + 2)});
  }
  return g;
}

TGeometry strip(std::size_t vertexCount, std::size_t indexCount) {
  TGeometry g;
  g.vertices = numberedVertices(vertexCount);
  for (std::size_t i = 0; i < indexCount; ++i) g.indices.push_back(std::int32_t(i % vertexCount));
  return g;
}

// The mesh with every vertex moved along x.
TGeometry movedBy(const TGeometry& mesh, float dx) {
  TGeometry moved = mesh;
  for (TCustomVertex& v : moved.vertices) v.position.x += dx;
  return moved;
}

// The vertex numbers the indices draw once their vertices moved along x.
std::vector<std::int32_t> shiftedBy(std::vector<std::int32_t> indices, std::int32_t dx) {
  for (std::int32_t& i : indices) i += dx;
  return indices;
}

// The mesh vertices (their x) that the recorded draws reached, in order.
std::vector<std::int32_t> drawnVertexNumbers(const FakeBufferBackend& fake, bool* outOfRange = nullptr) {
  std::vector<std::int32_t> out;
  for (const auto& d : fake.draws()) {
    if (d.outOfRange && outOfRange != nullptr) *outOfRange = true;
    for (const TCustomVertex& v : d.vertices) out.push_back(std::int32_t(v.position.x));
  }
  return out;
}

struct Fixture {
  explicit Fixture(std::uint32_t maxIndices = 65535, std::uint32_t maxVertices = 65535)
      : fake(std::make_shared<FakeBufferBackend>(maxIndices, maxVertices)), container(fake) {
    container.Init();
  }
  std::shared_ptr<FakeBufferBackend> fake;
  TGeometryContainer container;
};

TEST(GeometryBatch, ValidOnlyWhenIndexBeginIsBelowIndexEnd) {
  TGeometryBatch zero;
  EXPECT_FALSE(IsValidBatch(zero));
  TGeometryBatch b{.beginbuffer = 3, .vertexBegin = 4, .indexBegin = 5, .endBuffer = 7, .vertexEnd = 8,
                   .indexEnd = 9};
  EXPECT_TRUE(IsValidBatch(b));
  InitBatch(b);
  EXPECT_EQ(b, (TGeometryBatch{.beginbuffer = 0, .vertexBegin = 0, .indexBegin = 10000, .endBuffer = 7,
                               .vertexEnd = 0, .indexEnd = 0}));
  EXPECT_FALSE(IsValidBatch(b));
}

TEST(GeometryContainer, InitCapsTheVertexLimitAndTheBlockIndexCapacity) {
  struct Case {
    std::uint32_t indices, vertices, wantIndices, wantVertices, wantAllocated;
  };
  for (const Case& c : {Case{3000, 3000, 3000, 3000, 3000}, Case{65535, 65535, 65535, 65535, 65535},
                        Case{1u << 20, 1u << 20, 1u << 20, 65535, 65535}}) {
    Fixture f(c.indices, c.vertices);
    EXPECT_EQ(f.container.MaxNumIndices(), c.wantIndices);
    EXPECT_EQ(f.container.MaxNumVertices(), c.wantVertices);
    EXPECT_EQ(f.container.AllocatedNumIndices(), c.wantAllocated);
  }
}

TEST(GeometryContainer, TriangleListsShareABlockWhileTheyFit) {
  Fixture f;
  const TGeometry mesh = separateTriangles(30000);
  const TGeometryBatch a = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch b = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch c = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  EXPECT_EQ(a, (TGeometryBatch{0, 0, 0, 0, 30000, 29999}));
  EXPECT_EQ(b, (TGeometryBatch{0, 30000, 30000, 0, 60000, 59999}));
  EXPECT_EQ(c, (TGeometryBatch{1, 0, 0, 1, 30000, 29999}));
  ASSERT_EQ(f.container.Count(), 2u);
  EXPECT_EQ(f.container.GetItems(0)->SizeOfAllocatedVertices(), 65535u);
  EXPECT_EQ(f.container.GetItems(0)->SizeOfAllocatedIndices(), 65535u);
  for (const TGeometryBatch& batch : {a, b, c}) {
    EXPECT_EQ(f.container.SizeOfIndices(batch), 30000);
    EXPECT_EQ(f.container.SizeOfVertices(batch), 30000);
    // The second mesh is rebased inside block 0 and still draws its own
    // vertices.
    f.fake->clearDraws();
    f.container.Render(batch);
    EXPECT_EQ(drawnVertexNumbers(*f.fake), mesh.indices);
  }
  EXPECT_EQ(f.fake->badCalls(), 0);
}

TEST(GeometryContainer, AtMesaLimitsTriangleListsSplitIntoConsecutiveBlocks) {
  Fixture f(3000, 3000);
  const TGeometry mesh = separateTriangles(30000);
  std::uint32_t nextBlock = 0;
  for (int round = 0; round < 3; ++round) {
    const TGeometryBatch batch = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    ASSERT_TRUE(IsValidBatch(batch));
    // 999 triangles (2997 indices, fewer than 3000) per block: 11 blocks.
    EXPECT_EQ(batch.beginbuffer, nextBlock);
    EXPECT_EQ(batch.endBuffer, nextBlock + 10);
    EXPECT_EQ(batch.vertexBegin, 0u);
    EXPECT_EQ(batch.indexBegin, 0u);
    EXPECT_EQ(f.container.SizeOfIndices(batch), 30000);
    EXPECT_EQ(f.container.SizeOfVertices(batch), 30000);
    for (std::uint32_t i = batch.beginbuffer; i <= batch.endBuffer; ++i) {
      EXPECT_LT(f.container.GetItems(i)->SizeOfIndices(), 3000u);
      EXPECT_LE(f.container.GetItems(i)->SizeOfVertices(), 3000u);
      EXPECT_EQ(f.container.GetItems(i)->SizeOfIndices() % 3, 0u);
    }
    f.fake->clearDraws();
    f.container.Render(batch);
    EXPECT_EQ(drawnVertexNumbers(*f.fake), mesh.indices);
    nextBlock = batch.endBuffer + 1;
  }
  EXPECT_EQ(f.container.Count(), 33u);
}

TEST(GeometryContainer, ALargeTriangleListSplitsAndCoversItsWholeMesh) {
  struct Case {
    std::uint32_t limit;
    std::size_t firstVertex;  // the mesh's first triangle starts here
  };
  for (const Case& c : {Case{3000, 0}, Case{65535, 0}, Case{3000, 10}, Case{65535, 10}}) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", first vertex " + std::to_string(c.firstVertex));
    Fixture f(c.limit, c.limit);
    const TGeometry mesh = neighbourTriangles(100000, c.firstVertex);
    const TGeometryBatch batch = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    ASSERT_TRUE(IsValidBatch(batch));
    EXPECT_EQ(batch.beginbuffer, 0u);
    EXPECT_EQ(batch.endBuffer + 1, f.container.Count());
    EXPECT_GT(batch.endBuffer, 0u);
    EXPECT_EQ(f.container.SizeOfIndices(batch), int(mesh.indices.size()));
    EXPECT_EQ(f.container.SizeOfVertices(batch), 99999 + 1);
    for (std::uint32_t i = 0; i <= batch.endBuffer; ++i) {
      EXPECT_LT(f.container.GetItems(i)->SizeOfIndices(), c.limit);
      EXPECT_LE(f.container.GetItems(i)->SizeOfVertices(), c.limit);
    }
    f.container.Render(batch);
    bool outOfRange = false;
    EXPECT_EQ(drawnVertexNumbers(*f.fake, &outOfRange), mesh.indices);
    EXPECT_FALSE(outOfRange);

    // Moving every vertex reaches every piece, each from its own place in
    // the mesh.
    f.container.Update(batch, movedBy(mesh, 200000));
    f.fake->clearDraws();
    f.container.Render(batch);
    EXPECT_EQ(drawnVertexNumbers(*f.fake), shiftedBy(mesh.indices, 200000));
  }
}

TEST(GeometryContainer, ASplitMeshInOnePieceIsUpdatedFromItsFirstVertex) {
  // More vertices than the limit, so the mesh is split, but its 300
  // triangles over vertices 1000..1899 fit one piece.
  Fixture f(3000, 3000);
  TGeometry mesh;
  mesh.vertices = numberedVertices(4000);
  for (std::int32_t i = 1000; i < 1900; i += 3) mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
  const TGeometryBatch batch = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  ASSERT_TRUE(IsValidBatch(batch));
  ASSERT_EQ(batch.beginbuffer, batch.endBuffer);
  EXPECT_EQ(f.container.SizeOfIndices(batch), 900);
  EXPECT_EQ(f.container.SizeOfVertices(batch), 1900) << "one past the last vertex used, as for any split mesh";
  f.container.Render(batch);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), mesh.indices);

  f.container.Update(batch, movedBy(mesh, 100000));
  f.fake->clearDraws();
  f.container.Render(batch);
  const std::vector<std::int32_t> drawn = drawnVertexNumbers(*f.fake);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 101000);
  EXPECT_EQ(drawn, shiftedBy(mesh.indices, 100000));
}

TEST(GeometryContainer, LinesSplitInWholePairs) {
  Fixture f(3000, 3000);
  TGeometry mesh;
  mesh.vertices = numberedVertices(5000);
  for (std::int32_t i = 0; i + 1 < 5000; ++i) mesh.indices.insert(mesh.indices.end(), {i, i + 1});
  const TGeometryBatch batch = f.container.Load(mesh, GL_LINES, GL_DYNAMIC_DRAW);
  ASSERT_TRUE(IsValidBatch(batch));
  EXPECT_GT(batch.endBuffer, batch.beginbuffer);
  for (std::uint32_t i = batch.beginbuffer; i <= batch.endBuffer; ++i) {
    EXPECT_EQ(f.container.GetItems(i)->SizeOfIndices() % 2, 0u);
    EXPECT_EQ(f.container.GetItems(i)->GetTypeOfGeometry(), std::uint32_t(GL_LINES));
  }
  f.container.Render(batch);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), mesh.indices);
  for (const auto& d : f.fake->draws()) EXPECT_EQ(d.mode, std::uint32_t(GL_LINES));
}

TEST(GeometryContainer, SplitPiecesTakeNoOtherMesh) {
  Fixture f(3000, 3000);
  const TGeometry big = separateTriangles(3300);  // 1100 triangles: 999 + 101
  const TGeometry small = separateTriangles(30);
  const TGeometryBatch bigBatch = f.container.Load(big, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  ASSERT_EQ(bigBatch.endBuffer, 1u);
  const TGeometryBatch smallBatch = f.container.Load(small, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  EXPECT_EQ(smallBatch.beginbuffer, 2u);
  EXPECT_EQ(f.container.SizeOfIndices(bigBatch), int(big.indices.size()));
  f.container.Render(bigBatch);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), big.indices);
}

TEST(GeometryContainer, MeshesOfOtherTypesAndUsagesGetTheirOwnBlocks) {
  Fixture f;
  const TGeometry mesh = separateTriangles(30);
  const TGeometryBatch triangles = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch stripBatch = f.container.Load(mesh, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  const TGeometryBatch staticBatch = f.container.Load(mesh, GL_TRIANGLES, GL_STATIC_DRAW);
  const TGeometryBatch again = f.container.Load(mesh, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  EXPECT_EQ(triangles.beginbuffer, 0u);
  EXPECT_EQ(stripBatch.beginbuffer, 1u);
  EXPECT_EQ(staticBatch.beginbuffer, 2u);
  EXPECT_EQ(again.beginbuffer, 1u);
  EXPECT_EQ(again.vertexBegin, 30u);
  f.container.Render(again);
  ASSERT_EQ(f.fake->draws().size(), 1u);
  EXPECT_EQ(f.fake->draws()[0].mode, std::uint32_t(GL_TRIANGLE_STRIP));
  EXPECT_EQ(drawnVertexNumbers(*f.fake), mesh.indices);
}

TEST(GeometryContainer, UnsplitMeshesBeyondOneBlockAreRefused) {
  LogCapture log;
  Fixture f;
  // A 70000-vertex strip is never split, and 16-bit indices cannot address
  // it: refused, no block.
  const TGeometryBatch refused = f.container.Load(strip(70000, 70000), GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  EXPECT_FALSE(IsValidBatch(refused));
  EXPECT_EQ(f.container.Count(), 0u);
  const auto warnings = log.linesStartingWith("W: ");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("70000 vertices"), std::string::npos) << warnings[0];

  // At the limit it is placed; more indices than a block's capacity get a
  // block of exactly the mesh's size.
  const TGeometry atLimit = strip(65535, 70000);
  const TGeometryBatch placed = f.container.Load(atLimit, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  ASSERT_TRUE(IsValidBatch(placed));
  ASSERT_EQ(f.container.Count(), 1u);
  EXPECT_EQ(f.container.GetItems(0)->SizeOfAllocatedVertices(), 65535u);
  EXPECT_EQ(f.container.GetItems(0)->SizeOfAllocatedIndices(), 70000u);
  EXPECT_EQ(f.container.SizeOfVertices(placed), 65535);
  f.container.Render(placed);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), atLimit.indices);
  EXPECT_EQ(log.linesStartingWith("W: ").size(), 1u);
}

TEST(GeometryContainer, UnplaceableGroupsAreDroppedWithAWarning) {
  struct Case {
    const char* name;
    std::uint32_t limit;
    std::int32_t farVertex;  // the middle triangle reaches from 0 to here
    std::size_t vertexCount;
    const char* logged;
  };
  const Case cases[] = {
      {"span beyond 65535", 65535, 70000, 100000, "spans 70001 vertices"},
      {"span beyond 3000", 3000, 5000, 10000, "spans 5001 vertices"},
      {"missing vertex", 3000, 12000, 10000, "refers to a vertex the mesh lacks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Fixture f(c.limit, c.limit);
    TGeometry mesh = neighbourTriangles(c.vertexCount);
    const std::size_t middle = (mesh.indices.size() / 3 / 2) * 3;
    mesh.indices[middle] = 0;
    mesh.indices[middle + 1] = 1;
    mesh.indices[middle + 2] = c.farVertex;
    const TGeometryBatch batch = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    ASSERT_TRUE(IsValidBatch(batch));
    EXPECT_EQ(f.container.SizeOfIndices(batch), int(mesh.indices.size()) - 3);
    std::vector<std::int32_t> want = mesh.indices;
    want.erase(want.begin() + std::ptrdiff_t(middle), want.begin() + std::ptrdiff_t(middle) + 3);
    f.container.Render(batch);
    bool outOfRange = false;
    EXPECT_EQ(drawnVertexNumbers(*f.fake, &outOfRange), want);
    EXPECT_FALSE(outOfRange);
    const auto warnings = log.linesStartingWith("W: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("1 index group(s)"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.logged), std::string::npos) << warnings[0];
  }
}

TEST(GeometryContainer, MeshesThatCannotFormAPrimitiveGetNoPlace) {
  LogCapture log;
  Fixture f;
  struct Case {
    const char* name;
    TGeometry mesh;
    std::uint32_t type;
  };
  TGeometry oneIndex = separateTriangles(3);
  oneIndex.indices.resize(1);
  TGeometry badIndex = separateTriangles(3);
  badIndex.indices[2] = 3;
  TGeometry negative = separateTriangles(3);
  negative.indices[0] = -1;
  Case cases[] = {{"no indices", TGeometry{}, GL_TRIANGLES},
                  {"one index", oneIndex, GL_TRIANGLE_STRIP},
                  {"index past the vertices", badIndex, GL_TRIANGLE_STRIP},
                  {"negative index", negative, GL_TRIANGLES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TGeometryBatch batch = f.container.Load(c.mesh, c.type, GL_DYNAMIC_DRAW);
    EXPECT_FALSE(IsValidBatch(batch));
    EXPECT_EQ(f.container.SizeOfIndices(batch), 0);
    f.container.Render(batch);
  }
  EXPECT_EQ(f.container.Count(), 0u);
  EXPECT_TRUE(f.fake->draws().empty());
  EXPECT_EQ(log.linesStartingWith("W: ").size(), 2u);  // the two bad references

  // Before Init the limits are 0 and a triangle list cannot be split.
  auto fake = std::make_shared<FakeBufferBackend>();
  TGeometryContainer uninitialised(fake);
  EXPECT_FALSE(IsValidBatch(uninitialised.Load(separateTriangles(30), GL_TRIANGLES, GL_DYNAMIC_DRAW)));
  EXPECT_EQ(log.linesStartingWith("W: ").size(), 3u);
}

TEST(GeometryContainer, BuffersAreMadeAtTheFirstDrawAndRefreshedAfterAnUpdate) {
  Fixture f;
  const TGeometry mesh = separateTriangles(300);
  const TGeometryBatch batch = f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  EXPECT_EQ(f.fake->creates(), 0);  // Load uploads nothing

  f.container.Render(batch);
  EXPECT_EQ(f.fake->creates(), 2);
  EXPECT_EQ(f.fake->uploads(), 2);  // one for all indices, one for all vertices
  // The buffers hold what the block holds, not the room it may still fill.
  for (const auto& [name, buffer] : f.fake->buffers()) {
    EXPECT_EQ(buffer.usage, std::uint32_t(GL_DYNAMIC_DRAW));
    const bool vertices = buffer.target == TBufferTarget::Vertex;
    EXPECT_EQ(buffer.bytes.size(), vertices ? 300u * 56 : mesh.indices.size() * 2);
  }
  f.container.Render(batch);
  EXPECT_EQ(f.fake->uploads(), 2);  // nothing changed, nothing sent

  TGeometry recoloured = mesh;
  for (TCustomVertex& v : recoloured.vertices) v.color = {0.25f, 0.5f, 0.75f, 1};
  f.container.Update(batch, recoloured);
  EXPECT_EQ(f.fake->uploads(), 2);  // deferred to the next draw
  f.fake->clearDraws();
  f.container.Render(batch);
  EXPECT_EQ(f.fake->uploads(), 4);
  EXPECT_EQ(f.fake->creates(), 2);
  const auto draws = f.fake->draws();
  ASSERT_EQ(draws.size(), 1u);
  for (const TCustomVertex& v : draws[0].vertices) EXPECT_EQ(v.color, (TVector4{0.25f, 0.5f, 0.75f, 1}));
}

// A block drawn once and then given another mesh gets buffers of its new
// size: both meshes draw whole, and the old buffers are gone.
TEST(GeometryContainer, ABlockThatOutgrowsItsBuffersGetsLargerOnes) {
  Fixture f;
  const TGeometry first = separateTriangles(30);
  const TGeometry second = separateTriangles(60);
  const TGeometryBatch a = f.container.Load(first, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  f.container.Render(a);
  EXPECT_EQ(f.fake->liveBuffers(), 2u);
  const TGeometryBatch b = f.container.Load(second, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  ASSERT_EQ(b.beginbuffer, a.beginbuffer) << "the second mesh shares the block";
  f.fake->clearDraws();
  f.container.Render(b);
  bool outOfRange = false;
  EXPECT_EQ(drawnVertexNumbers(*f.fake, &outOfRange), second.indices);
  EXPECT_FALSE(outOfRange);
  f.fake->clearDraws();
  f.container.Render(a);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), first.indices);
  EXPECT_EQ(f.fake->liveBuffers(), 2u);
  EXPECT_EQ(f.fake->badCalls(), 0);
  for (const auto& [name, buffer] : f.fake->buffers()) {
    const bool vertices = buffer.target == TBufferTarget::Vertex;
    EXPECT_EQ(buffer.bytes.size(), vertices ? 90u * 56 : (first.indices.size() + second.indices.size()) * 2);
  }
}

TEST(GeometryContainer, UpdateOfTheSecondMeshInABlockLeavesTheFirstAlone) {
  Fixture f;
  const TGeometry first = separateTriangles(30);
  const TGeometry second = separateTriangles(60);
  const TGeometryBatch a = f.container.Load(first, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch b = f.container.Load(second, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  f.container.Update(b, movedBy(second, 1000));
  f.container.Render(a);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), first.indices);
  f.fake->clearDraws();
  f.container.Render(b);
  EXPECT_EQ(drawnVertexNumbers(*f.fake), shiftedBy(second.indices, 1000));
}

// The vertex numbers (their x) a container's CPU copy of a block holds.
std::vector<std::int32_t> copyOf(const TGeometryContainer& c, std::size_t block) {
  std::vector<std::int32_t> out;
  for (const TCustomVertex& v : c.GetItems(block)->Vertices()) out.push_back(std::int32_t(v.position.x));
  return out;
}

// The two slots' containers in the process's table, as the program has them.
struct TwoSlots {
  TwoSlots() {
    GeometryContainers[0] = &slot0.container;
    GeometryContainers[1] = &slot1.container;
  }
  ~TwoSlots() {
    for (auto& entry : GeometryContainers) entry = nullptr;
  }
  void load(const TGeometry& mesh, TGeometryBatch* batch = nullptr, std::uint32_t type = GL_TRIANGLE_STRIP) {
    const TGeometryBatch b = slot0.container.Load(mesh, type, GL_DYNAMIC_DRAW);
    EXPECT_EQ(slot1.container.Load(mesh, type, GL_DYNAMIC_DRAW), b);
    if (batch != nullptr) *batch = b;
  }
  Fixture slot0{3000, 3000}, slot1{3000, 3000};
};

TEST(GeometryContainer, TheSlotsShareTheCopyOfTheirMeshesUntilOneWritesIt) {
  TwoSlots slots;
  const TGeometry a = strip(1000, 1200), b = movedBy(strip(1500, 1600), 1000), c = movedBy(strip(900, 900), 5000);
  TGeometryBatch batchA, batchB, batchC;
  slots.load(a, &batchA);
  slots.load(b, &batchB);
  slots.load(c, &batchC);  // does not fit block 0 any more
  ASSERT_EQ(slots.slot1.container.Count(), 2u);
  for (std::size_t block = 0; block < 2; ++block) {
    EXPECT_TRUE(slots.slot1.container.GetItems(block)->SharesCopy()) << block;
    EXPECT_EQ(copyOf(slots.slot1.container, block), copyOf(slots.slot0.container, block)) << block;
  }
  // Each slot refreshes its own copy: slot 0's update leaves slot 1's as it
  // was, and the other way round.
  slots.slot0.container.Update(batchB, movedBy(b, 10000));
  slots.slot1.container.Update(batchA, movedBy(a, 20000));
  EXPECT_FALSE(slots.slot0.container.GetItems(0)->SharesCopy());
  EXPECT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  EXPECT_TRUE(slots.slot1.container.GetItems(1)->SharesCopy());
  // Block 0 held a (x 0 .. 999) and b (x 1000 .. 2499).
  std::vector<std::int32_t> want0, want1;
  for (std::int32_t i = 0; i < 1000; ++i) want0.push_back(i), want1.push_back(20000 + i);
  for (std::int32_t i = 1000; i < 2500; ++i) want0.push_back(10000 + i), want1.push_back(i);
  EXPECT_EQ(copyOf(slots.slot0.container, 0), want0);
  EXPECT_EQ(copyOf(slots.slot1.container, 0), want1);

  // What each slot draws comes from its own part of the copy.
  slots.slot0.container.Render(batchA);
  slots.slot1.container.Render(batchA);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot0.fake), a.indices);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot1.fake), shiftedBy(a.indices, 20000));
  slots.slot0.fake->clearDraws();
  slots.slot1.fake->clearDraws();
  slots.slot0.container.Render(batchC);
  slots.slot1.container.Render(batchC);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot0.fake), shiftedBy(c.indices, 5000));
  EXPECT_EQ(drawnVertexNumbers(*slots.slot1.fake), shiftedBy(c.indices, 5000));
}

TEST(GeometryContainer, SlotsRefreshedAlikeShareTheirCopyAgain) {
  TwoSlots slots;
  const TGeometry a = strip(100, 120), b = movedBy(strip(200, 200), 1000), c = movedBy(strip(50, 50), 3000);
  TGeometryBatch batchA, batchB;
  slots.load(a, &batchA);
  slots.load(b, &batchB);
  // A mesh placed again with other vertices, in both slots one after the
  // other: slot 0 writes a copy of its own, slot 1 then holds the same.
  const TGeometry a2 = movedBy(a, 500);
  slots.slot0.container.Update(batchA, a2);
  slots.slot1.container.Update(batchA, a2);
  EXPECT_TRUE(slots.slot1.container.GetItems(0)->SharesCopy());
  // What is appended next is held once and read alike by both.
  slots.load(c);
  ASSERT_EQ(slots.slot1.container.Count(), 1u);
  EXPECT_TRUE(slots.slot1.container.GetItems(0)->SharesCopy());
  std::vector<std::int32_t> want;
  for (std::int32_t i = 0; i < 100; ++i) want.push_back(500 + i);
  for (std::int32_t i = 0; i < 200; ++i) want.push_back(1000 + i);
  for (std::int32_t i = 0; i < 50; ++i) want.push_back(3000 + i);
  EXPECT_EQ(copyOf(slots.slot0.container, 0), want);
  EXPECT_EQ(copyOf(slots.slot1.container, 0), want);
  // Written again in slot 0 alone, the copies part: slot 1 keeps what it had.
  slots.slot0.container.Update(batchB, movedBy(b, 10000));
  EXPECT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  EXPECT_EQ(copyOf(slots.slot1.container, 0)[150], copyOf(slots.slot0.container, 0)[150] - 10000);
  // Slot 1 refreshed with vertices that differ from slot 0's stays apart.
  slots.slot1.container.Update(batchB, movedBy(b, 20000));
  EXPECT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  EXPECT_EQ(copyOf(slots.slot1.container, 0)[150], copyOf(slots.slot0.container, 0)[150] + 10000);
  slots.slot1.container.Render(batchA);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot1.fake), shiftedBy(a.indices, 500));
}

TEST(GeometryContainer, AMeshRefreshedInBothSlotsIsWrittenOnceIntoTheirSharedCopy) {
  TwoSlots slots;
  const TGeometry a = strip(100, 120), b = movedBy(strip(200, 200), 1000);
  TGeometryBatch batchA, batchB;
  slots.load(a, &batchA);
  slots.load(b, &batchB);
  // Both slots draw once: their buffers are made and up to date.
  slots.slot0.container.Render(batchA);
  slots.slot1.container.Render(batchA);
  const int uploads0 = slots.slot0.fake->uploads(), uploads1 = slots.slot1.fake->uploads();
  const TCustomVertex* shared = slots.slot0.container.GetItems(0)->Vertices().data();

  const TGeometry a2 = movedBy(a, 500);
  TGeometryContainer::UpdateBoth(&slots.slot0.container, &slots.slot1.container, batchA, a2);
  // The copy both slots share is written where it is, not copied first.
  EXPECT_TRUE(slots.slot1.container.GetItems(0)->SharesCopy());
  EXPECT_EQ(slots.slot0.container.GetItems(0)->Vertices().data(), shared);
  std::vector<std::int32_t> want;
  for (std::int32_t i = 0; i < 100; ++i) want.push_back(500 + i);
  for (std::int32_t i = 0; i < 200; ++i) want.push_back(1000 + i);
  EXPECT_EQ(copyOf(slots.slot0.container, 0), want);
  EXPECT_EQ(copyOf(slots.slot1.container, 0), want);
  // Each slot sends the new vertices at its next draw and draws them.
  for (Fixture* slot : {&slots.slot0, &slots.slot1}) {
    slot->fake->clearDraws();
    slot->container.Render(batchA);
    EXPECT_EQ(drawnVertexNumbers(*slot->fake), shiftedBy(a.indices, 500));
  }
  EXPECT_EQ(slots.slot0.fake->uploads(), uploads0 + 2);
  EXPECT_EQ(slots.slot1.fake->uploads(), uploads1 + 2);

  // Copies that parted are refreshed one by one, as two Updates would, and
  // a missing slot is left out.
  slots.slot1.container.Update(batchB, movedBy(b, 20000));
  ASSERT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  TGeometryContainer::UpdateBoth(&slots.slot0.container, &slots.slot1.container, batchA, movedBy(a, 700));
  EXPECT_EQ(copyOf(slots.slot0.container, 0)[5], 705);
  EXPECT_EQ(copyOf(slots.slot1.container, 0)[5], 705);
  EXPECT_EQ(copyOf(slots.slot1.container, 0)[150], 21050);
  TGeometryContainer::UpdateBoth(&slots.slot0.container, nullptr, batchA, movedBy(a, 900));
  EXPECT_EQ(copyOf(slots.slot0.container, 0)[5], 905);
  EXPECT_EQ(copyOf(slots.slot1.container, 0)[5], 705);
}

TEST(GeometryContainer, ASlotGivenAnotherMeshThanItsTwinKeepsItsOwn) {
  TwoSlots slots;
  const TGeometry a = strip(100, 120), b = movedBy(strip(200, 200), 1000), other = movedBy(strip(200, 200), 7000);
  TGeometryBatch batchA;
  slots.load(a, &batchA);
  // Slot 0 goes ahead with b; slot 1 places another mesh where b went.
  const TGeometryBatch placed = slots.slot0.container.Load(b, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  EXPECT_EQ(slots.slot1.container.Load(other, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW), placed);
  EXPECT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  std::vector<std::int32_t> want = copyOf(slots.slot0.container, 0);
  EXPECT_EQ(want.size(), 300u);
  for (std::size_t i = 100; i < 300; ++i) want[i] += 6000;
  EXPECT_EQ(copyOf(slots.slot1.container, 0), want);
  // A slot that loads alone keeps its twin's copy as it was.
  const TGeometry alone = movedBy(strip(50, 50), 9000);
  slots.slot1.container.Load(alone, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  EXPECT_EQ(slots.slot0.container.GetItems(0)->SizeOfVertices(), 300u);
  EXPECT_EQ(slots.slot1.container.GetItems(0)->SizeOfVertices(), 350u);
  slots.slot1.container.Render(batchA);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot1.fake), a.indices);
}

TEST(GeometryContainer, BlockDrawsHonourTheirRanges) {
  Fixture f;
  const TGeometry mesh = separateTriangles(30);
  f.container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::size_t count, offset;
    bool ranged;
  };
  const Case cases[] = {
      {"whole block", [&] { f.container.Render(0); }, 30, 0, false},
      {"index range", [&] { f.container.RenderIndex(0, 3, 9); }, 6, 6, false},
      {"index range to the end", [&] { f.container.RenderIndex(0, 27); }, 3, 54, false},
      {"ranged", [&] { f.container.Render(0, 6, 12, 6, 12); }, 6, 12, true},
      {"ranged to the end", [&] { f.container.Render(0, 24, 24); }, 6, 48, true},
      {"empty range", [&] { f.container.RenderIndex(0, 9, 9); }, 0, 0, false},
      {"past the data", [&] { f.container.RenderIndex(0, 27, 40); }, 3, 54, false},
      {"no such block", [&] { f.container.Render(1); }, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.fake->clearDraws();
    c.draw();
    const auto draws = f.fake->draws();
    if (c.count == 0) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, c.count);
    EXPECT_EQ(draws[0].offset, c.offset);
    EXPECT_EQ(draws[0].ranged, c.ranged);
    EXPECT_FALSE(draws[0].outOfRange);
  }
}

TEST(GeometryContainer, ReleaseFreesEveryBufferUntilCanBind) {
  Fixture f(3000, 3000);
  const TGeometry big = neighbourTriangles(5000);
  const TGeometry small = separateTriangles(30);
  const TGeometryBatch bigBatch = f.container.Load(big, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch smallBatch = f.container.Load(small, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  f.container.Render(bigBatch);
  f.container.Render(smallBatch);
  const std::size_t blocks = f.container.Count();
  ASSERT_GE(blocks, 3u);
  EXPECT_EQ(f.fake->liveBuffers(), 2 * blocks);

  // The render thread's frame runs while the UI waits (here from the pump).
  int pumps = 0;
  f.container.SetMessagePump([&] {
    ++pumps;
    f.container.Frame();
  });
  EXPECT_TRUE(f.container.Release());
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(f.fake->liveBuffers(), 0u);
  EXPECT_EQ(f.fake->badCalls(), 0);

  // Until CanBind nothing is drawn and nothing is made.
  f.fake->clearDraws();
  const int createsBefore = f.fake->creates();
  f.container.Render(bigBatch);
  f.container.Render(smallBatch);
  f.container.Frame();
  EXPECT_TRUE(f.fake->draws().empty());
  EXPECT_EQ(f.fake->creates(), createsBefore);
  EXPECT_EQ(f.fake->liveBuffers(), 0u);

  // Then the CPU copies come back.
  f.container.CanBind();
  f.container.Render(bigBatch);
  f.container.Render(smallBatch);
  EXPECT_EQ(f.fake->liveBuffers(), 2 * blocks);
  std::vector<std::int32_t> want = big.indices;
  want.insert(want.end(), small.indices.begin(), small.indices.end());
  EXPECT_EQ(drawnVertexNumbers(*f.fake), want);
  f.container.Frame();  // no request: keeps the buffers
  EXPECT_EQ(f.fake->liveBuffers(), 2 * blocks);
}

// A clock that moves only when the wait sleeps.
struct ManualClock {
  std::chrono::nanoseconds now{0};
  int sleeps = 0;
  TWaitClock clock() {
    return TWaitClock{[this] { return now; },
                      [this](std::chrono::nanoseconds d) {
                        ++sleeps;
                        now += d;
                      }};
  }
};

TEST(GeometryContainer, ReleaseGivesUpAfterItsLimitAndLogs) {
  struct Case {
    std::chrono::nanoseconds limit;
    int sleeps;
  };
  for (const Case& c : {Case{TGeometryContainer::kDefaultReleaseWaitLimit, 100}, Case{120ms, 3}}) {
    LogCapture log;
    ManualClock time;
    auto fake = std::make_shared<FakeBufferBackend>();
    TGeometryContainer container(fake, time.clock());
    if (c.limit != TGeometryContainer::kDefaultReleaseWaitLimit) container.SetReleaseWaitLimit(c.limit);
    int pumps = 0;
    container.SetMessagePump([&] { ++pumps; });
    EXPECT_FALSE(container.Release());
    EXPECT_EQ(time.sleeps, c.sleeps);
    EXPECT_EQ(pumps, c.sleeps);
    const auto warnings = log.linesStartingWith("W: ");
    ASSERT_EQ(warnings.size(), 1u);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.limit).count();
    EXPECT_NE(warnings[0].find("within " + std::to_string(ms) + " ms"), std::string::npos) << warnings[0];
    // The request stays raised: a late frame still frees and acknowledges.
    container.Frame();
  }
}

TEST(GeometryContainer, ReleaseStartedFromThePumpDoesNotPumpAgain) {
  LogCapture log;
  ManualClock time;
  auto fake = std::make_shared<FakeBufferBackend>();
  TGeometryContainer* self = nullptr;
  // The render thread's frame comes during the third sleep.
  TGeometryContainer container(fake, TWaitClock{[&] { return time.now; },
                                                [&](std::chrono::nanoseconds d) {
                                                  time.now += d;
                                                  if (++time.sleeps == 3) self->Frame();
                                                }});
  self = &container;
  int depth = 0, deepest = 0, pumps = 0;
  bool nestedResult = false;
  container.SetMessagePump([&] {
    ++pumps;
    ++depth;
    deepest = std::max(deepest, depth);
    if (pumps == 1) nestedResult = container.Release();  // a message handler releases again
    --depth;
  });
  EXPECT_TRUE(container.Release());
  EXPECT_TRUE(nestedResult);
  EXPECT_EQ(time.sleeps, 3);
  EXPECT_EQ(pumps, 1);  // the nested wait slept twice without pumping
  EXPECT_EQ(deepest, 1);
  EXPECT_TRUE(log.linesStartingWith("W: ").empty());
}

TEST(GeometryContainer, ReleaseWaitsForARenderThread) {
  // The UI side's sleep only yields and its clock moves by the step; the
  // limit lies far beyond any run.
  std::atomic<std::int64_t> now{0};
  auto fake = std::make_shared<FakeBufferBackend>();
  TGeometryContainer container(fake, TWaitClock{[&] { return std::chrono::nanoseconds(now.load()); },
                                                [&](std::chrono::nanoseconds d) {
                                                  now += d.count();
                                                  std::this_thread::yield();
                                                }});
  container.Init();
  container.SetReleaseWaitLimit(std::chrono::hours(1000));
  const TGeometryBatch batch = container.Load(separateTriangles(300), GL_TRIANGLES, GL_DYNAMIC_DRAW);
  std::atomic<bool> drawn{false}, stop{false};
  std::thread render([&] {
    while (!stop.load()) {
      container.Render(batch);
      drawn.store(true);
      container.Frame();
      std::this_thread::yield();
    }
  });
  while (!drawn.load()) std::this_thread::yield();
  const bool released = container.Release();
  const std::size_t liveAfterRelease = fake->liveBuffers();
  stop.store(true);
  render.join();
  EXPECT_TRUE(released);
  EXPECT_EQ(liveAfterRelease, 0u);
  EXPECT_EQ(fake->liveBuffers(), 0u);  // no buffer came back before CanBind
  EXPECT_GE(fake->creates(), 2);
  EXPECT_EQ(fake->badCalls(), 0);
}

}  // namespace
}  // namespace zt::engine

namespace zt::engine {
namespace {

// What drawing a batch reaches, the draws cleared before and after.
std::vector<std::int32_t> drawnOf(Fixture& f, const TGeometryBatch& batch) {
  f.fake->clearDraws();
  f.container.Render(batch);
  std::vector<std::int32_t> drawn = drawnVertexNumbers(*f.fake);
  f.fake->clearDraws();
  return drawn;
}

// Meshes freed in any order: every mesh still placed keeps drawing its own
// vertices, a block is emptied (its copy and, at the next frame, its GPU
// buffers let go) only with its last mesh, and new meshes then start at
// its beginning.
TEST(GeometryContainer, FreedMeshesLeaveThePlacedOnesDrawingTheirOwnVertices) {
  const struct {
    const char* what;
    std::vector<int> freed;  // meshes a (0), b (1) and c (2) of block 0, in this order
  } cases[] = {
      {"first to last", {0, 1, 2}},
      {"last to first", {2, 1, 0}},
      {"middle first", {1, 0, 2}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Fixture f{3000, 3000};
    const TGeometry meshes[] = {strip(700, 800), movedBy(strip(800, 900), 1000), movedBy(strip(600, 700), 2000)};
    TGeometryBatch batches[3];
    for (int i = 0; i < 3; ++i) batches[i] = f.container.Load(meshes[i], GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
    const TGeometry other = movedBy(strip(2500, 2600), 5000);  // block 1: no room left in block 0
    const TGeometryBatch otherBatch = f.container.Load(other, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
    ASSERT_EQ(f.container.Count(), 2u);
    ASSERT_EQ(otherBatch.beginbuffer, 1u);
    for (const TGeometryBatch& b : batches) f.container.Render(b);
    f.container.Render(otherBatch);
    const std::size_t buffersDrawn = f.fake->liveBuffers();
    const std::size_t heldBefore = f.container.HeldVertices();

    std::vector<bool> placed(3, true);
    for (std::size_t k = 0; k < test.freed.size(); ++k) {
      const int gone = test.freed[k];
      f.container.Free(batches[gone]);
      placed[std::size_t(gone)] = false;
      const bool last = k + 1 == test.freed.size();
      EXPECT_EQ(f.container.GetItems(0)->PlacedMeshes(), std::uint32_t(test.freed.size() - k - 1));
      EXPECT_EQ(f.container.GetItems(0)->SizeOfVertices() == 0, last);
      for (int i = 0; i < 3; ++i) {
        if (placed[std::size_t(i)]) {
          EXPECT_EQ(drawnOf(f, batches[i]), shiftedBy(meshes[i].indices, 1000 * i)) << "mesh " << i;
        }
      }
      EXPECT_EQ(drawnOf(f, otherBatch), shiftedBy(other.indices, 5000));
    }
    // The emptied block's copy is gone at once, its buffers at the frame.
    EXPECT_LE(f.container.HeldVertices(), heldBefore - 2100);
    EXPECT_EQ(f.fake->liveBuffers(), buffersDrawn);
    f.container.Frame();
    EXPECT_EQ(f.fake->liveBuffers(), buffersDrawn - 2);

    // A new mesh takes the emptied block from its start and draws its own
    // vertices; the mesh of block 1 is untouched.
    const TGeometry again = movedBy(strip(900, 1000), 8000);
    const TGeometryBatch againBatch = f.container.Load(again, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
    EXPECT_EQ(againBatch.beginbuffer, 0u);
    EXPECT_EQ(againBatch.vertexBegin, 0u);
    EXPECT_EQ(againBatch.indexBegin, 0u);
    EXPECT_EQ(drawnOf(f, againBatch), shiftedBy(again.indices, 8000));
    EXPECT_EQ(drawnOf(f, otherBatch), shiftedBy(other.indices, 5000));
    EXPECT_EQ(f.fake->badCalls(), 0);
  }
}

// A split mesh owns its blocks: freeing it empties them all and leaves the
// mesh of the shared block alone; an invalid or foreign batch frees nothing.
TEST(GeometryContainer, FreeingASplitMeshEmptiesItsPiecesOnly) {
  Fixture f{3000, 3000};
  const TGeometry small = separateTriangles(300);
  const TGeometryBatch smallBatch = f.container.Load(small, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometry large = movedBy(neighbourTriangles(7000), 1000);
  const TGeometryBatch largeBatch = f.container.Load(large, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  ASSERT_GT(largeBatch.endBuffer, largeBatch.beginbuffer);
  ASSERT_EQ(smallBatch.beginbuffer, 0u);

  TGeometryBatch invalid;
  InitBatch(invalid);
  TGeometryBatch beyond = smallBatch;
  beyond.beginbuffer = beyond.endBuffer = 99;
  f.container.Free(invalid);
  f.container.Free(beyond);
  EXPECT_EQ(f.container.GetItems(0)->PlacedMeshes(), 1u);

  f.container.Free(largeBatch);
  for (std::uint32_t i = largeBatch.beginbuffer; i <= largeBatch.endBuffer; ++i) {
    EXPECT_EQ(f.container.GetItems(i)->SizeOfVertices(), 0u) << i;
    EXPECT_FALSE(f.container.GetItems(i)->splitPiece) << i;
  }
  EXPECT_EQ(drawnOf(f, smallBatch), small.indices);
  // The emptied pieces take whole meshes again.
  const TGeometry next = movedBy(separateTriangles(2800), 20000);  // no room left in block 0
  const TGeometryBatch nextBatch = f.container.Load(next, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  EXPECT_EQ(nextBatch.beginbuffer, largeBatch.beginbuffer);
  EXPECT_EQ(drawnOf(f, nextBatch), shiftedBy(next.indices, 20000));
}

// Both slots freed alike: the blocks they empty share one copy again, so
// the meshes placed there next are held once, and each slot draws them.
TEST(GeometryContainer, BlocksEmptiedInBothSlotsShareTheirNextMeshes) {
  TwoSlots slots;
  const TGeometry a = strip(1000, 1200), b = movedBy(strip(1500, 1600), 1000);
  TGeometryBatch batchA, batchB;
  slots.load(a, &batchA);
  slots.load(b, &batchB);
  // Slot 1 refreshed apart: the slots' copies of block 0 part.
  slots.slot1.container.Update(batchA, movedBy(a, 30000));
  ASSERT_FALSE(slots.slot1.container.GetItems(0)->SharesCopy());
  TGeometryContainer::FreeBoth(&slots.slot0.container, &slots.slot1.container, batchA);
  EXPECT_EQ(slots.slot1.container.GetItems(0)->PlacedMeshes(), 1u);
  TGeometryContainer::FreeBoth(&slots.slot0.container, &slots.slot1.container, batchB);
  EXPECT_EQ(slots.slot0.container.GetItems(0)->SizeOfVertices(), 0u);
  EXPECT_EQ(slots.slot1.container.GetItems(0)->SizeOfVertices(), 0u);

  const TGeometry c = movedBy(strip(800, 900), 7000);
  TGeometryBatch batchC;
  slots.load(c, &batchC);
  EXPECT_EQ(batchC.beginbuffer, 0u);
  EXPECT_EQ(batchC.vertexBegin, 0u);
  EXPECT_TRUE(slots.slot1.container.GetItems(0)->SharesCopy());
  slots.slot0.container.Render(batchC);
  slots.slot1.container.Render(batchC);
  EXPECT_EQ(drawnVertexNumbers(*slots.slot0.fake), shiftedBy(c.indices, 7000));
  EXPECT_EQ(drawnVertexNumbers(*slots.slot1.fake), shiftedBy(c.indices, 7000));
}

}  // namespace
}  // namespace zt::engine
