/*
 * Builds transition meshes, steps them through chosen times and compares their CPU vertices, their
 * placement in the geometry containers and their recorded draws with values worked out by hand.
 * The usual path is createGeometry, which fills mGeometry and places it in the registered
 * containers, then updateGeometry, which rewrites the copy of one slot, then render for that slot.
 * The fixture swaps process-wide state for its own: the container table, the mesh render state and
 * the random seed. Free helpers read a mesh as a rasteriser would, so coverage and alpha can be
 * checked at points without a GPU.
 */
#include "engine/show/transition_meshes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "fake_buffer_backend.h"
#include "foundation/random.h"

namespace zt::engine {
namespace {

using testing::FakeBufferBackend;

// Stand for damaged document parameters in the range tests at the end. A NaN compares false with
// everything, so a plain min/max clamp may let it through; the tests expect it to be replaced by
// the default.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Takes the min corner, then the max corner, and checks nothing, so that tests can also pass a box
// without width or height. In the wipe and quad tests min y is the edge called top, as y grows
// downwards.
TAABB2 box(float x0, float y0, float x1, float y1) {
  TAABB2 b;
  b.min = {x0, y0};
  b.max = {x1, y1};
  return b;
}

// Records the state calls as text, e.g. "enable BLEND".
class RecordingState final : public TMeshRenderState {
 public:
  // In call order; the tests compare the whole list, so an extra, missing or swapped state call
  // fails. Tests that render several meshes clear it in between.
  std::vector<std::string> calls;

  void enable(std::uint32_t capability) override { calls.push_back("enable " + name(capability)); }
  void disable(std::uint32_t capability) override { calls.push_back("disable " + name(capability)); }
  void blendFunc(std::uint32_t source, std::uint32_t destination) override {
    calls.push_back("blendFunc " + name(source) + " " + name(destination));
  }
  // std::to_string writes six decimals, so a reference of 0 is recorded as "0.000000", the form
  // kBaseRender expects.
  void alphaFunc(std::uint32_t function, float reference) override {
    calls.push_back("alphaFunc " + name(function) + " " + std::to_string(reference));
  }
  void cullFace(std::uint32_t face) override { calls.push_back("cullFace " + name(face)); }
  // The mode comes signed, unlike the other constants; the cast lets it share the name table.
  void texEnvMode(std::int32_t mode) override { calls.push_back("texEnvMode " + name(std::uint32_t(mode))); }

 private:
  static std::string name(std::uint32_t value) {
    switch (value) {
      case GL_BLEND:
        return "BLEND";
      case GL_ALPHA_TEST:
        return "ALPHA_TEST";
      case GL_CULL_FACE:
        return "CULL_FACE";
      case GL_SRC_ALPHA:
        return "SRC_ALPHA";
      case GL_ONE_MINUS_SRC_ALPHA:
        return "ONE_MINUS_SRC_ALPHA";
      case GL_GREATER:
        return "GREATER";
      case GL_BACK:
        return "BACK";
      case GL_FRONT:
        return "FRONT";
      case GL_MODULATE:
        return "MODULATE";
      default:
        // A constant outside the table is recorded as its number, so an unexpected call shows up
        // in a failed comparison instead of vanishing.
        return std::to_string(value);
    }
  }
};

// The four calls that each tested mesh makes when it is drawn, in this order. The blinds and the
// page add their own calls around or before them, and a composite repeats the block once per part.
const std::vector<std::string> kBaseRender = {"enable BLEND", "blendFunc SRC_ALPHA ONE_MINUS_SRC_ALPHA",
                                              "alphaFunc GREATER 0.000000", "enable ALPHA_TEST"};

// Both GPU slots get a container on a recording backend; the meshes' state
// goes to a recorder.
class TransitionMeshes : public ::testing::Test {
 protected:
  void SetUp() override {
    freshContainers();
    // The recorder is a member of the fixture, so the pointer installed here must be taken out
    // again in TearDown, before state_ dies.
    previousState_ = SetMeshRenderState(&state_);
    // Mosaics shuffle their cells with this generator; a fixed seed makes each run draw the same
    // orders, so comparisons such as "the new order differs" cannot fail by chance from run to
    // run.
    zt::randomSeed(20240611);
  }
  void TearDown() override {
    SetMeshRenderState(previousState_);
    // The table holds raw pointers to containers the fixture owns. They are cleared here because
    // the members are destroyed after TearDown, which would leave the table dangling.
    for (auto& entry : GeometryContainers) entry.store(nullptr);
  }

  // Empty containers in both slots (the old ones are dropped).
  void freshContainers() {
    for (int slot = 0; slot < kGpuSlotCount; ++slot) {
      backends_[slot] = std::make_shared<FakeBufferBackend>();
      auto fresh = std::make_unique<TGeometryContainer>(backends_[slot]);
      fresh->Init(65535, 65535);
      // The new container is registered before the assignment below destroys the old one, so the
      // table does not point at a destroyed container in between. Meshes placed earlier hold
      // batches of the old container; tests therefore build new meshes after calling this.
      GeometryContainers[std::size_t(slot)].store(fresh.get());
      containers_[slot] = std::move(fresh);
    }
  }

  TGeometryContainer& container(int slot) { return *containers_[slot]; }
  FakeBufferBackend& backend(int slot) { return *backends_[slot]; }
  // The CPU copy of block 0 of a slot.
  // The CPU copy of a slot's first block.
  struct Block {
    std::vector<TCustomVertex> vertices;
    std::vector<std::uint16_t> indices;
  };
  Block block(int slot) {
    // Needs a mesh to have been placed in the slot first, as the block pointer is used unchecked.
    // The contents are copied, so the result keeps its values when a later update rewrites the
    // block.
    const TGeometryMemory* b = containers_[slot]->GetItems(0);
    return {{b->Vertices().begin(), b->Vertices().end()}, {b->Indices().begin(), b->Indices().end()}};
  }

  RecordingState state_;
  // Shared with the containers so that a test can read the recorded draws while the container
  // writes to the same backend.
  std::shared_ptr<FakeBufferBackend> backends_[kGpuSlotCount];
  std::unique_ptr<TGeometryContainer> containers_[kGpuSlotCount];
  TMeshRenderState* previousState_ = nullptr;
};

// ---- reading a mesh as it would be drawn

// The interpolated alpha of every non-degenerate triangle that covers (x, y).
std::vector<double> alphasAt(const TGeometry& g, double x, double y) {
  // Solves for the barycentric weights of the point: l1 belongs to b, l2 to c and l0 is the rest.
  // For the triangle (0, 0), (1, 0), (0, 1) and the point (0.25, 0.5), det is 1, l1 is 0.25, l2 is
  // 0.5 and l0 is 0.25, so the alpha is a quarter of a's, a quarter of b's and half of c's.
  // Overlapping triangles give one entry each, in index order.
  std::vector<double> alphas;
  // Written as t + 2 < size, so an empty index list ends at once instead of wrapping an unsigned
  // subtraction.
  for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const TCustomVertex& a = g.vertices[std::size_t(g.indices[t])];
    const TCustomVertex& b = g.vertices[std::size_t(g.indices[t + 1])];
    const TCustomVertex& c = g.vertices[std::size_t(g.indices[t + 2])];
    const double det = (double(b.position.x) - a.position.x) * (double(c.position.y) - a.position.y) -
                       (double(c.position.x) - a.position.x) * (double(b.position.y) - a.position.y);
    // det is twice the signed area. Wipes and circles collapse triangles to lines or points at
    // some times; such a triangle covers no pixels and would divide by zero below. The sign does
    // not matter, so both windings count as covering.
    if (std::abs(det) < 1e-9) continue;
    const double l1 = ((x - a.position.x) * (double(c.position.y) - a.position.y) -
                       (double(c.position.x) - a.position.x) * (y - a.position.y)) /
                      det;
    const double l2 = ((double(b.position.x) - a.position.x) * (y - a.position.y) -
                       (x - a.position.x) * (double(b.position.y) - a.position.y)) /
                      det;
    const double l0 = 1 - l1 - l2;
    // Slightly below zero, so that rounding cannot drop a point on an edge shared by two triangles
    // from both of them. Such a point is reported twice instead.
    constexpr double kEdge = -1e-7;
    if (l0 < kEdge || l1 < kEdge || l2 < kEdge) continue;
    alphas.push_back(l0 * a.color.w + l1 * b.color.w + l2 * c.color.w);
  }
  return alphas;
}

// What shows at (x, y): the strongest covering alpha, 0 where nothing is.
double shownAlpha(const TGeometry& g, double x, double y) {
  // The maximum stands in for blending, which is exact where the answers are 0 or 1 and where one
  // triangle covers the point. The empty case is handled apart because max_element would return
  // the end iterator.
  const std::vector<double> alphas = alphasAt(g, x, y);
  return alphas.empty() ? 0.0 : *std::max_element(alphas.begin(), alphas.end());
}

// Sample points strictly inside the box, off any regular grid of the meshes.
std::vector<std::pair<double, double>> samplesIn(const TAABB2& b, int nx = 9, int ny = 7) {
  std::vector<std::pair<double, double>> points;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // The uneven offsets 0.37 and 0.61 keep samples off cell borders and diagonals. With nine
      // columns on a box from -4 to 4 the first x is -4 + 8 * 0.37 / 9, about -3.67, and the last
      // is about 3.44.
      const double fx = (i + 0.37) / nx, fy = (j + 0.61) / ny;
      points.emplace_back(b.min.x + fx * (b.max.x - b.min.x), b.min.y + fy * (b.max.y - b.min.y));
    }
  }
  return points;
}

bool allFinite(const TGeometry& g) {
  for (const TCustomVertex& v : g.vertices) {
    // Walks the vertex as one run of floats starting at position.x, so it relies on TCustomVertex
    // being packed floats with the position first and on kVertexFloatCount matching that layout.
    const float* f = &v.position.x;
    for (std::size_t k = 0; k < kVertexFloatCount; ++k) {
      if (!std::isfinite(f[k])) return false;
    }
  }
  return true;
}

// ---- the diagonal wipes

struct WipeCase {
  const char* name;
  // A factory rather than an instance, so that each test starts from a mesh that has not been
  // built or updated.
  std::function<std::unique_ptr<TGeometryAnimationLine>()> make;
  bool startsRight, startsBottom;  // the corner the wipe starts at
};

// The four classes differ in the corner they start from; the two flags mirror x and y in the
// expected sweep, so one formula serves the whole table.
const WipeCase kWipes[] = {
    {"Line", [] { return std::make_unique<TGeometryAnimationLine>(); }, false, false},
    {"Line2", [] { return std::make_unique<TGeometryAnimationLine2>(); }, true, false},
    {"Line3", [] { return std::make_unique<TGeometryAnimationLine3>(); }, true, true},
    {"Line4", [] { return std::make_unique<TGeometryAnimationLine4>(); }, false, true},
};

TEST_F(TransitionMeshes, EveryWipeFadesAlongItsSweepFromItsOwnCorner) {
  const TAABB2 b = box(-4, -3, 4, 3);
  // Has to equal the default edge width of the wipes, as the test leaves mParam alone.
  const double w = 0.1;
  for (const WipeCase& wipe : kWipes) {
    auto mesh = wipe.make();
    mesh->createGeometry(b, 0.75, 0.5, 1, 1);
    ASSERT_EQ(mesh->mGeometry.vertices.size(), 8u) << wipe.name;
    ASSERT_EQ(mesh->mGeometry.indices.size(), 30u) << wipe.name;
    for (double time : {0.0, 0.05, 0.3, 0.5, 0.7, 0.95, 1.0}) {
      mesh->updateGeometry(0, time, b, 0.75, 0.5);
      // The leading edge runs from 0 to 1.1, not to 1, so that the trailing edge reaches the far
      // corner exactly at time 1. At 0.5 the edges are at 0.55 and 0.45; at 0.05 they are at 0.055
      // and 0, the trailing edge being held at the start corner.
      const double a = (1 + w) * time, trailing = std::max(a - w, 0.0);
      for (auto [x, y] : samplesIn(b)) {
        const double fx = (x - b.min.x) / 8, fy = (y - b.min.y) / 6;
        // The sweep is 0 at the starting corner, 1 at the opposite one and 0.5 on the diagonal
        // between the other two. With edges at 0.55 and 0.45, a point of sweep 0.5 gets (0.55 -
        // 0.5) / 0.1 = 0.5.
        const double s = ((wipe.startsRight ? 1 - fx : fx) + (wipe.startsBottom ? 1 - fy : fy)) / 2;
        // At time 0 both edges are at 0 and the quotient would have a zero divisor; nothing shows
        // then.
        const double expected = a > trailing ? std::clamp((a - s) / (a - trailing), 0.0, 1.0) : 0.0;
        const std::vector<double> alphas = alphasAt(mesh->mGeometry, x, y);
        // The wipe mesh spans the whole box at each time, with alpha 0 ahead of the edge. A gap is
        // a failure even where nothing should show.
        ASSERT_FALSE(alphas.empty()) << wipe.name << " leaves (" << x << ", " << y << ") uncovered at "
                                     << time;
        // Each covering triangle must give the right alpha, not just the strongest, so an overlap
        // with a wrong value cannot hide behind a correct one.
        for (double alpha : alphas) {
          EXPECT_NEAR(alpha, expected, 1e-4)
              << wipe.name << " at time " << time << " point (" << x << ", " << y << ") sweep " << s;
        }
      }
    }
  }
}

TEST_F(TransitionMeshes, WipeAtHalfTimeStraddlesTheAntiDiagonal) {
  TGeometryAnimationLine line;
  const TAABB2 b = box(0, 0, 10, 20);
  line.createGeometry(b, 1, 1, 1, 1);
  line.updateGeometry(0, 0.5, b, 1, 1);
  const auto& v = line.mGeometry.vertices;
  // a = 0.55 gives the leading edge on the right and bottom sides, b = 0.45
  // the trailing edge on the top and left sides.
  EXPECT_NEAR(v[6].position.x, 10, 1e-5);
  // The sweep is (x / 10 + y / 20) / 2. On the right side x / 10 is 1, so 0.55 leaves y / 20 = 0.1
  // and y = 2; on the bottom side it leaves x = 1. The trailing 0.45 gives x = 9 on the top side
  // and y = 18 on the left in the same way.
  EXPECT_NEAR(v[6].position.y, 2, 1e-5);
  EXPECT_NEAR(v[7].position.x, 1, 1e-5);
  EXPECT_NEAR(v[7].position.y, 20, 1e-5);
  EXPECT_NEAR(v[5].position.x, 9, 1e-5);
  EXPECT_NEAR(v[5].position.y, 0, 1e-5);
  EXPECT_NEAR(v[4].position.x, 0, 1e-5);
  EXPECT_NEAR(v[4].position.y, 18, 1e-5);
  // The corners (10, 0) and (0, 20) both have sweep 0.5, half way through the soft edge, hence
  // alpha 0.5.
  EXPECT_NEAR(v[1].color.w, 0.5, 1e-5);
  EXPECT_NEAR(v[3].color.w, 0.5, 1e-5);
  for (int k : {0, 4, 5}) EXPECT_EQ(v[std::size_t(k)].color.w, 1) << k;
  for (int k : {2, 6, 7}) EXPECT_EQ(v[std::size_t(k)].color.w, 0) << k;
}

TEST_F(TransitionMeshes, EveryWipeMapsThePictureUprightOntoTheBox) {
  const TAABB2 b = box(-4, -3, 4, 3);
  const double tw = 0.625, th = 0.703125;
  for (const WipeCase& wipe : kWipes) {
    auto mesh = wipe.make();
    mesh->createGeometry(b, tw, th, 1, 1);
    mesh->updateGeometry(0, 0.3, b, tw, th);
    for (const TCustomVertex& v : mesh->mGeometry.vertices) {
      // Texture coordinates follow the position, so the picture stands still while the vertices
      // travel with the edge. The second coordinate is flipped: y = -3 gets 0.703125 and y = 3
      // gets 0. The extents below 1 check that the mesh stays within the used part of the texture.
      EXPECT_NEAR(v.texCoord.x, tw * (v.position.x + 4) / 8, 1e-5) << wipe.name;
      EXPECT_NEAR(v.texCoord.y, th - th * (v.position.y + 3) / 6, 1e-5) << wipe.name;
      EXPECT_EQ(v.texCoord2, v.texCoord) << wipe.name;
      EXPECT_EQ(v.position.z, -5) << wipe.name;
    }
  }
}

TEST_F(TransitionMeshes, DoubleWipesHandTheirPartsAStretchedTime) {
  TGeometryAnimationDoubleLine twin;
  const TAABB2 b = box(0, 0, 10, 20);
  twin.createGeometry(b, 1, 1, 1, 1);
  EXPECT_TRUE(twin.wasCreated());
  EXPECT_EQ(twin.mLine1->mWidth, 0.1);
  EXPECT_EQ(twin.mLine2->mWidth, 0.1);
  twin.updateGeometry(0, 1.0, b, 1, 1);
  // Both parts run at 0.6: trailing edges at 0.56, just past the middle.
  const auto& first = twin.mLine1->mGeometry.vertices;
  EXPECT_NEAR(first[5].position.x, 10, 1e-5);
  // At 0.6 the leading edge is at 1.1 * 0.6 = 0.66 and the trailing one at 0.56. The two box
  // fractions then add up to 1.12, more than the top side offers, so vertex 5 has turned the
  // corner and stands 0.12 of the height down the right side, at y = 2.4. The other part mirrors
  // this at 17.6. As both trailing edges pass 0.5, the solid areas meet and cover the box.
  EXPECT_NEAR(first[5].position.y, 2 * 0.06 * 20, 1e-4);
  const auto& second = twin.mLine2->mGeometry.vertices;  // from the bottom-right corner
  EXPECT_NEAR(second[5].position.x, 0, 1e-5);
  EXPECT_NEAR(second[5].position.y, 20 - 2 * 0.06 * 20, 1e-4);
}

TEST_F(TransitionMeshes, CompositeWipesCoverTheBoxAtTheEndAndNothingAtTheStart) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationDoubleLine twin;
  TGeometryAnimationDoubleLine2 twin2;
  TGeometryAnimationFourLine four;
  struct Parts {
    const char* name;
    TGeometryAnimation* mesh;
    std::vector<const TGeometry*> parts;
  };
  // The addresses of the parts' meshes are taken before createGeometry, so the parts must exist
  // from construction and a build must refill them rather than replace them.
  const Parts cases[] = {
      {"DoubleLine", &twin, {&twin.mLine1->mGeometry, &twin.mLine2->mGeometry}},
      {"DoubleLine2", &twin2, {&twin2.mLine1->mGeometry, &twin2.mLine2->mGeometry}},
      {"FourLine",
       &four,
       {&four.mLine1->mLine1->mGeometry, &four.mLine1->mLine2->mGeometry, &four.mLine2->mLine1->mGeometry,
        &four.mLine2->mLine2->mGeometry}},
  };
  for (const Parts& c : cases) {
    c.mesh->createGeometry(b, 1, 1, 1, 1);
    for (double time : {0.0, 1.0}) {
      c.mesh->updateGeometry(0, time, b, 1, 1);
      for (auto [x, y] : samplesIn(b)) {
        double shown = 0;
        // The parts are drawn over each other, so a point counts as shown when one of them shows
        // it; at the end no single part needs to cover the box.
        for (const TGeometry* part : c.parts) shown = std::max(shown, shownAlpha(*part, x, y));
        // The times are just 0 and 1, where the expected alpha equals the time itself. This would
        // not hold for times in between.
        EXPECT_NEAR(shown, time, 1e-5) << c.name << " at " << time << " point (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(TransitionMeshes, CompositesUploadAndDrawThroughTheirParts) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationFourLine four;
  four.mParam[0] = 0.2;
  four.createGeometry(b, 1, 1, 1, 1);
  const TGeometryAnimationLine* parts[] = {four.mLine1->mLine1.get(), four.mLine1->mLine2.get(),
                                           four.mLine2->mLine1.get(), four.mLine2->mLine2.get()};
  // No geometry of their own; every part got the parameter and one place in
  // both slots.
  EXPECT_TRUE(four.mGeometry.vertices.empty());
  // A composite has no batch, so isValid is false for it even after a successful build. Whether it
  // can be drawn has to be asked of its parts.
  EXPECT_FALSE(four.isValid());
  EXPECT_FALSE(four.mLine1->isValid());
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    EXPECT_EQ(block(slot).indices.size(), 4u * 30u) << slot;
    EXPECT_EQ(block(slot).vertices.size(), 4u * 8u) << slot;
  }
  for (std::size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(parts[p]->mWidth, 0.2) << p;
    ASSERT_TRUE(parts[p]->isValid()) << p;
    // The parts are placed one after another, 8 vertices each, so they begin at 0, 8, 16 and 24.
    // The draws further down are expected in the same order.
    EXPECT_EQ(parts[p]->mBatch.vertexBegin, 8 * p) << p;
    EXPECT_EQ(container(0).SizeOfIndices(parts[p]->mBatch), 30) << p;
    EXPECT_EQ(container(1).SizeOfIndices(parts[p]->mBatch), 30) << p;
  }

  four.updateGeometry(0, 0.4, b, 1, 1);
  four.render(0);
  const auto draws = backend(0).draws();
  ASSERT_EQ(draws.size(), 4u);
  for (std::size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(draws[p].mode, std::uint32_t(GL_TRIANGLES));
    ASSERT_EQ(draws[p].vertices.size(), 30u) << p;
    EXPECT_FALSE(draws[p].outOfRange) << p;
    for (std::size_t k = 0; k < 30; ++k) {
      // The backend records vertices as fetched through the indices, 30 per part, so entry k is
      // compared with the vertex that index k names. This also catches indices that were not
      // shifted to the part's place in the shared block.
      const TCustomVertex& want = parts[p]->mGeometry.vertices[std::size_t(parts[p]->mGeometry.indices[k])];
      EXPECT_EQ(draws[p].vertices[k], want) << "part " << p << " index " << k;
    }
  }
  EXPECT_TRUE(backend(1).draws().empty());
  // Each part sets the full state itself, giving 4 * 4 = 16 calls.
  std::vector<std::string> expected;
  for (int p = 0; p < 4; ++p) expected.insert(expected.end(), kBaseRender.begin(), kBaseRender.end());
  EXPECT_EQ(state_.calls, expected);
}

// ---- the upload rules

TEST_F(TransitionMeshes, CreatePlacesInBothSlotsAndUpdateRewritesOnlyItsSlot) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationJaluzeVert blinds;
  // Five strips of four vertices and six indices give the 20 and 30 expected below; seven strips
  // later give 28 and 42.
  blinds.mParam[0] = 5;
  blinds.createGeometry(b, 1, 1, 1, 1);
  ASSERT_TRUE(blinds.isValid());
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    EXPECT_EQ(container(slot).SizeOfIndices(blinds.mBatch), 30) << slot;
    EXPECT_EQ(container(slot).SizeOfVertices(blinds.mBatch), 20) << slot;
    EXPECT_EQ(block(slot).vertices, blinds.mGeometry.vertices) << slot;
  }
  // A copy, because updateGeometry changes mGeometry in place.
  const std::vector<TCustomVertex> created = blinds.mGeometry.vertices;

  // Slot 0 must keep the created vertices: the mesh has one CPU copy, but an update writes it to
  // the named slot alone, so the two slots can show different times.
  blinds.updateGeometry(1, 0.3, b, 1, 1);
  EXPECT_EQ(block(1).vertices, blinds.mGeometry.vertices);
  EXPECT_EQ(block(0).vertices, created);
  EXPECT_NE(created, blinds.mGeometry.vertices);

  // The same counts again: refreshed in place, nothing new placed.
  const TGeometryBatch batch = blinds.mBatch;
  blinds.createGeometry(b, 0.5, 0.5, 1, 1);
  EXPECT_EQ(blinds.mBatch, batch);
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    EXPECT_EQ(block(slot).indices.size(), 30u) << slot;
    EXPECT_EQ(block(slot).vertices, blinds.mGeometry.vertices) << slot;
  }

  // Other counts: placed anew in both slots, the old place abandoned.
  blinds.mParam[0] = 7;
  blinds.createGeometry(b, 0.5, 0.5, 1, 1);
  // The new place begins behind the 20 abandoned vertices. The block keeps the old indices too,
  // hence 30 + 42 = 72. Changing the strip count repeatedly therefore uses up container space.
  EXPECT_EQ(blinds.mBatch.vertexBegin, 20u);
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    EXPECT_EQ(block(slot).indices.size(), 30u + 42u) << slot;
    EXPECT_EQ(container(slot).SizeOfVertices(blinds.mBatch), 28) << slot;
  }
}

TEST_F(TransitionMeshes, MissingContainersAreSkipped) {
  const TAABB2 b = box(-4, -3, 4, 3);
  // Takes slot 1 out of the table while the fixture still owns its container, so a zero Count
  // there proves that nothing reached it. One remaining slot is enough for the mesh to be valid.
  GeometryContainers[1].store(nullptr);
  TGeometryAnimationGradient onlyFirst;
  onlyFirst.createGeometry(b, 1, 1, 1, 1);
  EXPECT_TRUE(onlyFirst.isValid());
  EXPECT_EQ(block(0).indices.size(), 6u);
  EXPECT_EQ(container(1).Count(), 0u);
  onlyFirst.updateGeometry(1, 0.5, b, 1, 1);  // a slot without a container
  onlyFirst.render(1);
  EXPECT_TRUE(backend(1).draws().empty());

  GeometryContainers[0].store(nullptr);
  TGeometryAnimationCircle none;
  none.createGeometry(b, 1, 1, 1, 1);
  none.updateGeometry(0, 0.5, b, 1, 1);
  none.render(0);
  EXPECT_FALSE(none.isValid());
  // The CPU mesh is built even when no container can take it; only the placement is missing, and
  // update and render must cope with that.
  EXPECT_EQ(none.mGeometry.vertices.size(), 201u);
  EXPECT_TRUE(backend(0).draws().empty());
}

TEST_F(TransitionMeshes, NotCreatedUntilBuiltAndAgainWhenMarked) {
  TGeometryAnimationMozaikBox mosaic;
  EXPECT_FALSE(mosaic.wasCreated());
  EXPECT_FALSE(mosaic.isValid());
  mosaic.updateGeometry(0, 0.5, box(0, 0, 8, 6), 1, 1);  // before any build: nothing
  EXPECT_EQ(container(0).Count(), 0u);
  mosaic.createGeometry(box(0, 0, 8, 6), 1, 1, 1, 1);
  EXPECT_TRUE(mosaic.wasCreated());
  mosaic.setNotCreated();
  EXPECT_FALSE(mosaic.wasCreated());
  // The two questions are separate: setNotCreated asks for a rebuild but leaves the batch placed,
  // so the mesh can still be drawn until it is rebuilt.
  EXPECT_TRUE(mosaic.isValid());
}

// ---- the circle

TEST_F(TransitionMeshes, CircleReachesTheFarthestCorner) {
  struct Case {
    double cx, cy, radius;
  };
  // Parameters 1 and 2 are the centre, and the radius is the distance to the farthest corner. From
  // (2, 1) that is (-4, -3), hence hypot(6, 4); from the corner (-4, 3) it is (4, -3), hence
  // hypot(8, 6) = 10.
  for (const Case& c : {Case{0, 0, 5}, Case{2, 1, std::hypot(6.0, 4.0)}, Case{-4, 3, 10}}) {
    TGeometryAnimationCircle circle;
    circle.mParam[1] = c.cx;
    circle.mParam[2] = c.cy;
    circle.createGeometry(box(-4, -3, 4, 3), 1, 1, 1, 1);
    EXPECT_NEAR(circle.mRadius, c.radius, 1e-9) << c.cx << ", " << c.cy;
    EXPECT_EQ(circle.mGeometry.vertices.size(), 201u);
    // 100 inner triangles and 100 rim quads of two triangles make 300 triangles. The 201 vertices
    // are the middle, 100 on the inner contour and 100 on the outer.
    EXPECT_EQ(circle.mGeometry.indices.size(), 900u);
  }
}

TEST_F(TransitionMeshes, CircleOpensFromNothingToTheWholeBox) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationCircle circle;
  circle.createGeometry(b, 1, 1, 1, 1);
  EXPECT_EQ(circle.mWidth, 0.4);

  circle.updateGeometry(0, 0, b, 1, 1);
  for (auto [x, y] : samplesIn(b)) EXPECT_EQ(shownAlpha(circle.mGeometry, x, y), 0) << x << ", " << y;
  // The samples above stay away from the centre, where a disc that has not quite closed would be
  // left.
  EXPECT_EQ(shownAlpha(circle.mGeometry, 0.01, 0.01), 0);

  circle.updateGeometry(0, 1, b, 1, 1);
  for (auto [x, y] : samplesIn(b)) EXPECT_NEAR(shownAlpha(circle.mGeometry, x, y), 1, 1e-5) << x << ", " << y;

  // Half way: k = 0.08, inner radius 5 * 0.42 / 0.92, rim 0.4.
  circle.updateGeometry(0, 0.5, b, 1, 1);
  // The rim share k is 0.4 / 5 = 0.08: until then the rim grows, afterwards the inner radius does.
  // At 0.5 it has done (0.5 - 0.08) / (1 - 0.08) of its way, about 2.28.
  const double r = 5 * 0.42 / 0.92;
  struct Probe {
    double distance, alpha;
  };
  // Alpha falls evenly over the rim of 0.4, so 0.1 beyond the inner radius leaves 0.75. The
  // tolerance of 0.02 allows for the contour being 100 straight chords rather than a true circle.
  for (const Probe& p : {Probe{0.5, 1}, Probe{r - 0.05, 1}, Probe{r + 0.1, 0.75}, Probe{r + 0.2, 0.5},
                         Probe{r + 0.3, 0.25}, Probe{r + 0.5, 0}}) {
    for (double angle : {0.3, 2.0, 4.4}) {
      const double x = std::sin(angle) * p.distance, y = -std::cos(angle) * p.distance;
      EXPECT_NEAR(shownAlpha(circle.mGeometry, x, y), p.alpha, 0.02) << p.distance << " at " << angle;
    }
  }
}

TEST_F(TransitionMeshes, CircleGrowsOnlyItsRimWhileTheTimeIsWithinTheRimShare) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationCircle circle;
  circle.createGeometry(b, 1, 1, 1, 1);
  circle.updateGeometry(0, 0.04, b, 0.5, 0.5);  // half of k = 0.08
  const auto& v = circle.mGeometry.vertices;
  // Vertices 1 to 100 are the inner contour, still collapsed onto the centre, and 101 to 200 the
  // outer one. Half of the rim share gives half of the rim, 0.4 * 0.5 = 0.2.
  for (std::size_t j = 1; j <= 100; ++j) {
    EXPECT_EQ(v[j].position.x, 0) << j;
    EXPECT_EQ(v[j].position.y, 0) << j;
    EXPECT_EQ(v[j].color.w, 1) << j;
    EXPECT_NEAR(std::hypot(v[100 + j].position.x, v[100 + j].position.y), 0.2, 1e-5) << j;
    EXPECT_EQ(v[100 + j].color.w, 0) << j;
    EXPECT_EQ(v[j].texCoord2, v[j].texCoord);
  }
  // Standard mapping: the middle of the box is the middle of the picture.
  EXPECT_NEAR(v[1].texCoord.x, 0.25, 1e-6);
  EXPECT_NEAR(v[1].texCoord.y, 0.25, 1e-6);
}

TEST_F(TransitionMeshes, ShrinkingCircleRunsBackwards) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationCircle circle;
  circle.mDirection = false;
  circle.createGeometry(b, 1, 1, 1, 1);
  circle.updateGeometry(0, 0, b, 1, 1);
  for (auto [x, y] : samplesIn(b)) EXPECT_NEAR(shownAlpha(circle.mGeometry, x, y), 1, 1e-5);
  circle.updateGeometry(0, 1, b, 1, 1);
  for (auto [x, y] : samplesIn(b)) EXPECT_EQ(shownAlpha(circle.mGeometry, x, y), 0);
  // An eased progress that overshoots the end keeps the disc closed.
  circle.updateGeometry(0, 1.2, b, 1, 1);
  for (auto [x, y] : samplesIn(b)) EXPECT_EQ(shownAlpha(circle.mGeometry, x, y), 0) << x << ", " << y;
  EXPECT_EQ(shownAlpha(circle.mGeometry, 0.3, 0.2), 0);
}

// ---- the mosaics

TEST_F(TransitionMeshes, BoxMosaicFitsWholeCellsAndStretchesThem) {
  TGeometryAnimationMozaikBox mosaic;
  EXPECT_EQ(mosaic.mParam[0], 10);
  mosaic.mParam[0] = 12;
  mosaic.createGeometry(box(0, 0, 8, 6), 0.5, 0.25, 1, 1);
  // The parameter is a percentage of the box width: 12 % of 8 is 0.96. That fits 8.33 times across
  // and 6.25 times down, so 8 by 6 whole cells are laid out and each is stretched to 1 by 1 to
  // fill the box.
  EXPECT_NEAR(mosaic.mWidth, 0.96, 1e-12);
  EXPECT_EQ(mosaic.mNumPointsFigureX, 8);
  EXPECT_EQ(mosaic.mNumPointsFigureY, 6);
  EXPECT_DOUBLE_EQ(mosaic.mWidthX, 1.0);
  EXPECT_DOUBLE_EQ(mosaic.mWidthY, 1.0);
  EXPECT_EQ(mosaic.mOrder.size(), 48u);
  ASSERT_EQ(mosaic.mGeometry.vertices.size(), 48u * 4);
  EXPECT_EQ(mosaic.mGeometry.indices.size(), 48u * 6);
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 8; ++i) {
      // Cells are stored row by row, four vertices each: column 2 of row 1 is cell 10 and starts
      // at vertex 40. A freshly built cell has alpha 0 and stays hidden until an update reaches
      // its turn.
      const std::size_t first = std::size_t(j * 8 + i) * 4;
      const float corners[4][2] = {{float(i), float(j)},
                                   {float(i + 1), float(j)},
                                   {float(i + 1), float(j + 1)},
                                   {float(i), float(j + 1)}};
      for (std::size_t k = 0; k < 4; ++k) {
        const TCustomVertex& v = mosaic.mGeometry.vertices[first + k];
        EXPECT_NEAR(v.position.x, corners[k][0], 1e-5) << i << ", " << j << " vertex " << k;
        EXPECT_NEAR(v.position.y, corners[k][1], 1e-5) << i << ", " << j << " vertex " << k;
        EXPECT_EQ(v.color.w, 0);
        EXPECT_NEAR(v.texCoord.x, 0.5 * corners[k][0] / 8, 1e-6);
        EXPECT_NEAR(v.texCoord.y, 0.25 - 0.25 * corners[k][1] / 6, 1e-6);
        EXPECT_EQ(v.texCoord2, (TVector2{0, 0}));
      }
    }
  }
}

TEST_F(TransitionMeshes, RhombusAndHexagonLayoutsCountAndPlaceTheirCells) {
  const TAABB2 b = box(0, 0, 8, 6);
  TGeometryAnimationMozaikRomb romb;
  romb.mParam[0] = 12;
  romb.createGeometry(b, 1, 1, 1, 1);
  EXPECT_DOUBLE_EQ(romb.mWidthX, 1.0);
  EXPECT_DOUBLE_EQ(romb.mWidthY, 1.0);
  EXPECT_EQ(romb.mNumPointsFigureX, 2 * 8 + 9);
  EXPECT_EQ(romb.mNumPointsFigureY, 4 * 6 + 9);
  EXPECT_EQ(romb.mGeometry.vertices.size(), 25u * 33 * 4);
  // Column 2 of row 3 (odd, shifted half a cell): centre (2.5, 1.5).
  const std::size_t rhombus = std::size_t(3 * 25 + 2) * 4;
  const float rhombusCorners[4][2] = {{2.5f, 1.0f}, {3.0f, 1.5f}, {2.5f, 2.0f}, {2.0f, 1.5f}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(romb.mGeometry.vertices[rhombus + k].position.x, rhombusCorners[k][0], 1e-5) << k;
    EXPECT_NEAR(romb.mGeometry.vertices[rhombus + k].position.y, rhombusCorners[k][1], 1e-5) << k;
  }

  TGeometryAnimationMozaikAngle hexagons;
  hexagons.mParam[0] = 12;
  hexagons.createGeometry(b, 1, 1, 1, 1);
  EXPECT_EQ(hexagons.mNumPointsFigureX, 2 * 8 + 1);
  EXPECT_EQ(hexagons.mNumPointsFigureY, 2 * 6 + 1);
  EXPECT_EQ(hexagons.mGeometry.vertices.size(), 17u * 13 * 8);
  // Eight vertices per cell are the centre, six corners and the first corner again, which lets the
  // six triangles be built as a plain fan of 18 indices without wrapping round.
  EXPECT_EQ(hexagons.mGeometry.indices.size(), 17u * 13 * 18);
  // Column 1 of row 1 (odd): centre (-0.5 + 3 * sqrt(3) / 4, 0.25); the
  // corners follow at radius 0.5 from the top, the last repeating the first.
  const std::size_t hexagon = std::size_t(1 * 17 + 1) * 8;
  // A hexagon of radius 0.5 is sqrt(3) / 2, about 0.866, wide. Column 1 plus the odd row's half
  // step is 1.5 widths, about 1.299, so the centre is near x = 0.799.
  const double cx = -0.5 + 3 * std::sqrt(3.0) / 4, cy = 0.25;
  EXPECT_NEAR(hexagons.mGeometry.vertices[hexagon].position.x, cx, 1e-5);
  EXPECT_NEAR(hexagons.mGeometry.vertices[hexagon].position.y, cy, 1e-5);
  for (std::size_t k = 0; k <= 6; ++k) {
    const double angle = double(k) * kPi / 3;
    EXPECT_NEAR(hexagons.mGeometry.vertices[hexagon + 1 + k].position.x, cx + 0.5 * std::sin(angle), 1e-5)
        << k;
    EXPECT_NEAR(hexagons.mGeometry.vertices[hexagon + 1 + k].position.y, cy - 0.5 * std::cos(angle), 1e-5)
        << k;
  }
}

TEST_F(TransitionMeshes, EveryMosaicCoversTheBoxOnceAllCellsShow) {
  const TAABB2 b = box(-4, -2.25f, 4, 2.25f);
  TGeometryAnimationMozaikBox boxes;
  TGeometryAnimationMozaikRomb rhombi;
  TGeometryAnimationMozaikAngle hexagons;
  for (TGeometryAnimationMozaik* mosaic :
       std::initializer_list<TGeometryAnimationMozaik*>{&boxes, &rhombi, &hexagons}) {
    mosaic->mParam[0] = 15;
    mosaic->createGeometry(b, 1, 1, 1, 1);
    mosaic->updateGeometry(0, 0.5, b, 1, 1);
    double shown = 0;
    for (auto [x, y] : samplesIn(b, 23, 17)) shown += shownAlpha(mosaic->mGeometry, x, y);
    // Half of the cells show, but which ones is random and the shapes overlap, so the share of the
    // 391 samples is held to a wide band of 20 % to 80 %.
    EXPECT_GT(shown, 0.2 * 23 * 17) << mosaic->mNumVert;
    EXPECT_LT(shown, 0.8 * 23 * 17) << mosaic->mNumVert;
    // Just below 1, because an update at exactly 1 shows no further cells, as the turn test below
    // pins down.
    mosaic->updateGeometry(0, 0.9999, b, 1, 1);
    // Checked first, so that a hole found below means a gap in the layout and not a cell still
    // hidden.
    ASSERT_EQ(std::size_t(mosaic->mNumShow), mosaic->mOrder.size());
    for (auto [x, y] : samplesIn(b, 23, 17)) {
      EXPECT_NEAR(shownAlpha(mosaic->mGeometry, x, y), 1, 1e-9)
          << mosaic->mNumVert << " at (" << x << ", " << y << ")";
    }
  }
}

// Which cells show: cell c is expected visible when its turn is within
// `lastTurn`.
void expectShownUpTo(const TGeometryAnimationMozaik& mosaic, int lastTurn) {
  for (std::size_t c = 0; c < mosaic.mOrder.size(); ++c) {
    // mOrder is indexed by cell and holds its turn, not the other way round. Cells switch fully on
    // or off, so the alphas are compared exactly; a lastTurn of -1 expects no cell to show.
    const float want = mosaic.mOrder[c] <= lastTurn ? 1.0f : 0.0f;
    for (std::size_t k = 0; k < std::size_t(mosaic.mNumVert); ++k) {
      ASSERT_EQ(mosaic.mGeometry.vertices[c * std::size_t(mosaic.mNumVert) + k].color.w, want)
          << "cell " << c << " of turn " << mosaic.mOrder[c];
    }
  }
}

TEST_F(TransitionMeshes, MosaicShowsAndHidesCellsByTheirTurns) {
  const TAABB2 b = box(0, 0, 10, 10);
  TGeometryAnimationMozaikBox mosaic;
  mosaic.createGeometry(b, 1, 1, 1, 1);
  ASSERT_EQ(mosaic.mOrder.size(), 100u);

  mosaic.updateGeometry(0, 0.5, b, 1, 1);
  std::vector<int> sorted = mosaic.mOrder;
  std::sort(sorted.begin(), sorted.end());
  // The order must be a permutation: with a turn missing or doubled, the count of shown cells and
  // the cells themselves would drift apart.
  std::vector<int> turns(100);
  std::iota(turns.begin(), turns.end(), 0);
  EXPECT_EQ(sorted, turns);
  EXPECT_EQ(mosaic.mNumShow, 50);
  expectShownUpTo(mosaic, 49);
  const std::vector<int> order = mosaic.mOrder;

  // Back to 0.2: the count falls until (count - 1) / 100 <= 0.2; the
  // backward pass clears the turn at the count before lowering it.
  mosaic.updateGeometry(0, 0.2, b, 1, 1);
  // 20 / 100 is not above 0.2, so the count stops at 21. The last step cleared turn 22 before
  // lowering the count from 22, so turn 21 is still visible: 22 cells show for a count of 21, and
  // the line below expects exactly that.
  EXPECT_EQ(mosaic.mNumShow, 21);
  expectShownUpTo(mosaic, 21);

  // Forward again with the same order.
  mosaic.updateGeometry(0, 0.5, b, 1, 1);
  // Going back and forth must keep the order, or cells would jump about while the time is dragged.
  EXPECT_EQ(mosaic.mOrder, order);
  EXPECT_EQ(mosaic.mNumShow, 50);
  expectShownUpTo(mosaic, 49);

  // Time 1 shows nothing more; exactly 0 draws a new order and hides all.
  mosaic.updateGeometry(0, 1.0, b, 1, 1);
  EXPECT_EQ(mosaic.mNumShow, 50);
  mosaic.updateGeometry(0, 0.0, b, 1, 1);
  EXPECT_EQ(mosaic.mNumShow, 0);
  expectShownUpTo(mosaic, -1);
  // Compared with the order saved before the reset; exactly 0 is what triggers the new shuffle,
  // not merely a count of 0.
  EXPECT_NE(mosaic.mOrder, order);

  // A progress eased below 0 hides everything and no more.
  mosaic.updateGeometry(0, 0.3, b, 1, 1);
  mosaic.updateGeometry(0, -5.0, b, 1, 1);
  // The count has to stop at 0. If it went on below, the next forward update would start from a
  // negative turn.
  EXPECT_EQ(mosaic.mNumShow, 0);
  mosaic.updateGeometry(0, 0.3, b, 1, 1);
  EXPECT_EQ(mosaic.mNumShow, 30);

  // The slot's copy follows every update.
  EXPECT_EQ(block(0).vertices, mosaic.mGeometry.vertices);
}

TEST_F(TransitionMeshes, MosaicOrderIsTheFixedExchangeSequenceOfTheGenerator) {
  const TAABB2 b = box(0, 0, 10, 10);
  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  zt::randomSeed(4242);
  // One draw per cell over the full range of 100, not over the cells that remain. Another shuffle,
  // or one extra draw from the generator, would give a different order for the same seed.
  for (std::size_t c = 0; c < expected.size(); ++c) std::swap(expected[c], expected[zt::randomBelow(100)]);

  for (int run = 0; run < 2; ++run) {
    TGeometryAnimationMozaikBox mosaic;
    mosaic.createGeometry(b, 1, 1, 1, 1);
    // Seeded after createGeometry, because the order is drawn by the first update. The second run
    // repeats the result with a new mesh.
    zt::randomSeed(4242);
    mosaic.updateGeometry(0, 0.1, b, 1, 1);
    EXPECT_EQ(mosaic.mOrder, expected) << run;
  }

  // A rebuild draws the order anew at its first update.
  TGeometryAnimationMozaikBox mosaic;
  mosaic.createGeometry(b, 1, 1, 1, 1);
  mosaic.updateGeometry(0, 0.5, b, 1, 1);
  const std::vector<int> first = mosaic.mOrder;
  mosaic.createGeometry(b, 1, 1, 1, 1);
  // A rebuild starts over: nothing shows, and mFirstShow makes the next update shuffle again
  // although its time is not 0.
  EXPECT_EQ(mosaic.mNumShow, 0);
  EXPECT_TRUE(mosaic.mFirstShow);
  expectShownUpTo(mosaic, -1);
  zt::randomSeed(4242);
  mosaic.updateGeometry(0, 0.5, b, 1, 1);
  EXPECT_EQ(mosaic.mOrder, expected);
  EXPECT_NE(first, expected);
}

// ---- the blinds

TEST_F(TransitionMeshes, BlindsStandEdgeOnAndGreyAtHalfTime) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationJaluzeVert vertical;
  TGeometryAnimationJaluzeHor horizontal;
  struct Case {
    TGeometryAnimationJaluzeVert* mesh;
    bool turnsInY;
  };
  // The horizontal blinds are reached through the vertical class, their base; what differs is the
  // axis the strips are laid along and turn in.
  for (const Case& c : {Case{&vertical, true}, Case{&horizontal, false}}) {
    EXPECT_EQ(c.mesh->mParam[0], 20);
    c.mesh->createGeometry(b, 1, 1, 1, 1);
    ASSERT_EQ(c.mesh->mNumJaluze, 20);
    const double strip = c.turnsInY ? 6.0 / 20 : 8.0 / 20;
    EXPECT_DOUBLE_EQ(c.mesh->mWidth, strip);
    // Copied before the update because the turn is computed from the flat strip, and the mesh
    // rewrites its vertices in place.
    const std::vector<TCustomVertex> flat = c.mesh->mGeometry.vertices;
    c.mesh->updateGeometry(0, 0.5, b, 1, 1);
    for (std::size_t n = 0; n < c.mesh->mGeometry.vertices.size(); ++n) {
      const TCustomVertex& v = c.mesh->mGeometry.vertices[n];
      // n / 4 is an integer division that yields the strip number. With strips of 0.3 from -3, the
      // first middle is -2.85.
      const double middle = (c.turnsInY ? -3 : -4) + (double(n / 4) + 0.5) * strip;
      EXPECT_NEAR(c.turnsInY ? v.position.y : v.position.x, middle, 1e-5) << n;
      const double edge = c.turnsInY ? flat[n].position.y : flat[n].position.x;
      // After a quarter turn the distance from the middle has moved fully into depth: edges 0.15
      // either side of the middle stand at z = -5.15 and -4.85.
      EXPECT_NEAR(v.position.z, -5 + (edge - middle), 1e-5) << n;
      // The grey is (1 - time) squared, 0.5 * 0.5 = 0.25, while alpha stays 1: blinds darken
      // instead of becoming transparent.
      EXPECT_NEAR(v.color.x, 0.25, 1e-6);
      EXPECT_NEAR(v.color.y, 0.25, 1e-6);
      EXPECT_NEAR(v.color.z, 0.25, 1e-6);
      EXPECT_EQ(v.color.w, 1);
      EXPECT_EQ(v.texCoord, flat[n].texCoord) << "texture coordinates stay fixed to the strip";
    }
  }
}

TEST_F(TransitionMeshes, BlindsFaceTheCameraUntilAQuarterTurn) {
  // Signed area of a strip's first triangle on the screen (x right, y up =
  // world -y), seen flat: positive is counter-clockwise, a front face.
  auto screenArea = [](const TGeometry& g) {
    const TCustomVertex& a = g.vertices[std::size_t(g.indices[0])];
    const TCustomVertex& b = g.vertices[std::size_t(g.indices[1])];
    const TCustomVertex& c = g.vertices[std::size_t(g.indices[2])];
    return (double(b.position.x) - a.position.x) * (-double(c.position.y) + a.position.y) -
           (double(c.position.x) - a.position.x) * (-double(b.position.y) + a.position.y);
  };
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationJaluzeVert vertical;
  TGeometryAnimationJaluzeHor horizontal;
  struct Case {
    TGeometryAnimationJaluzeVert* mesh;
    double keptSign;  // the winding of the faces that are not culled
    const char* culled;
  };
  // The two kinds wind their strips in opposite directions, so one culls back faces and the other
  // front faces; with the wrong face chosen, the blinds would vanish in the first half and show in
  // the second.
  for (const Case& c : {Case{&vertical, 1, "cullFace BACK"}, Case{&horizontal, -1, "cullFace FRONT"}}) {
    c.mesh->createGeometry(b, 1, 1, 1, 1);
    c.mesh->updateGeometry(0, 0.25, b, 1, 1);
    EXPECT_GT(c.keptSign * screenArea(c.mesh->mGeometry), 0) << c.culled;
    c.mesh->updateGeometry(0, 0.75, b, 1, 1);
    // Past a quarter turn a strip appears mirrored, which flips the sign of its area. That is what
    // lets culling remove it without any change to the mesh.
    EXPECT_LT(c.keptSign * screenArea(c.mesh->mGeometry), 0) << c.culled;

    state_.calls.clear();
    backend(0).clearDraws();
    c.mesh->render(0);
    std::vector<std::string> expected = {"enable CULL_FACE", c.culled};
    expected.insert(expected.end(), kBaseRender.begin(), kBaseRender.end());
    // Culling is switched off again after the draw, so that it does not leak into whatever is
    // drawn next.
    expected.push_back("disable CULL_FACE");
    EXPECT_EQ(state_.calls, expected);
    ASSERT_EQ(backend(0).draws().size(), 1u);
    // 20 strips of six indices.
    EXPECT_EQ(backend(0).draws()[0].count, 120u);
  }
}

// ---- the quads

TEST_F(TransitionMeshes, GradientQuadFadesOutAndBackIn) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationGradient gradient;
  gradient.createGeometry(b, 0.5, 0.75, 0.8, 0.6);
  ASSERT_EQ(gradient.mGeometry.vertices.size(), 4u);
  // Two triangles sharing the diagonal from vertex 0 to vertex 2; the corners run top left, bottom
  // left, bottom right, top right.
  EXPECT_EQ(gradient.mGeometry.indices, (std::vector<std::int32_t>{0, 2, 1, 0, 3, 2}));
  struct Corner {
    float x, y, u, v, s, t;
  };
  // The two coordinate sets run opposite ways in y: the first has its full extent of 0.75 at the
  // top and 0 at the bottom, the second 0 at the top and 0.6 at the bottom.
  const Corner corners[] = {{-4, -3, 0, 0.75f, 0, 0},
                            {-4, 3, 0, 0, 0, 0.6f},
                            {4, 3, 0.5f, 0, 0.8f, 0.6f},
                            {4, -3, 0.5f, 0.75f, 0.8f, 0}};
  for (std::size_t k = 0; k < 4; ++k) {
    const TCustomVertex& v = gradient.mGeometry.vertices[k];
    EXPECT_EQ(v.position, (TVector3{corners[k].x, corners[k].y, -5})) << k;
    EXPECT_NEAR(v.texCoord.x, corners[k].u, 1e-6) << k;
    EXPECT_NEAR(v.texCoord.y, corners[k].v, 1e-6) << k;
    EXPECT_NEAR(v.texCoord2.x, corners[k].s, 1e-6) << k;
    EXPECT_NEAR(v.texCoord2.y, corners[k].t, 1e-6) << k;
  }
  struct Step {
    double time, alpha;
  };
  // Alpha is the distance of 2 * time from 1, so it is fully out at 0.5; at 0.25 and 0.75 it is
  // 0.5.
  for (const Step& step : {Step{0, 1}, Step{0.25, 0.5}, Step{0.5, 0}, Step{0.75, 0.5}, Step{1, 1}}) {
    gradient.updateGeometry(0, step.time, b, 1, 1);
    for (const TCustomVertex& v : gradient.mGeometry.vertices)
      EXPECT_NEAR(v.color.w, step.alpha, 1e-6) << step.time;
  }
}

TEST_F(TransitionMeshes, BlurQuadTakesTheExtentsOfEachFrame) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationBlur blur;
  blur.createGeometry(b, 0.625, 0.703125, 0, 0);
  EXPECT_NEAR(blur.mGeometry.vertices[3].texCoord.x, 0.625, 1e-6);
  EXPECT_NEAR(blur.mGeometry.vertices[3].texCoord.y, 0.703125, 1e-6);
  // The extents passed to the update replace those of the build, and the second set, built with
  // extents of 0, now has to match the first.
  blur.updateGeometry(0, 0.2, b, 0.3875, 0.4359375);
  const float want[4][2] = {{0, 0.4359375f}, {0, 0}, {0.3875f, 0}, {0.3875f, 0.4359375f}};
  for (std::size_t k = 0; k < 4; ++k) {
    const TCustomVertex& v = blur.mGeometry.vertices[k];
    EXPECT_NEAR(v.texCoord.x, want[k][0], 1e-6) << k;
    EXPECT_NEAR(v.texCoord.y, want[k][1], 1e-6) << k;
    EXPECT_EQ(v.texCoord2, v.texCoord);
    EXPECT_EQ(v.color, (TVector4{1, 1, 1, 1}));
  }
}

// ---- the page and the roll

TEST_F(TransitionMeshes, PageAndRollBendTheirColumnsOntoAHalfSine) {
  const TAABB2 b = box(-4, -3, 4, 3);
  TGeometryAnimationPage page;
  TGeometryAnimationRulon roll;
  for (TGeometryAnimationPage* mesh : {&page, static_cast<TGeometryAnimationPage*>(&roll)}) {
    const bool rolled = mesh == &roll;
    mesh->createGeometry(b, 1, 1, 1, 1);
    ASSERT_EQ(mesh->mGeometry.vertices.size(), 2000u);
    // 1000 columns of two vertices leave 999 gaps of six indices, 5994.
    EXPECT_EQ(mesh->mGeometry.indices.size(), 6u * 1000 - 6);
    EXPECT_DOUBLE_EQ(mesh->mWidth, 8.0 / 1000);
    EXPECT_EQ(mesh->mMaxRadius, 0.5);
    struct Column {
      std::size_t i;
      double x, z;
    };
    // The width of 8 is treated as the length of a half circle, whose radius is 8 / pi, about
    // 2.55. Column i stands at -reach * cos(pi * i / 999): column 333 is a third of the way, 60
    // degrees, which gives half the reach.
    const double reach = 8 / kPi;
    for (const Column& c : {Column{0, -reach, -5}, Column{999, reach, -5}, Column{333, -reach * 0.5, -5}}) {
      for (std::size_t k = 0; k < 2; ++k) {
        const TCustomVertex& v = mesh->mGeometry.vertices[2 * c.i + k];
        EXPECT_NEAR(v.position.x, c.x, 1e-4) << c.i;
        EXPECT_EQ(v.position.y, k == 0 ? -3 : 3) << c.i;
        // The picture stays tied to the flat column, i / 1000 of the way across, although the
        // column itself has moved; that makes it look bent.
        EXPECT_NEAR(v.texCoord.x, (double(c.i) * 8 / 1000) / 8, 1e-6) << c.i;
        if (!rolled) {
          EXPECT_EQ(v.position.z, -5);
        }
      }
    }
    if (rolled) {
      // The column in the middle stands deepest: cos(0) = 1.
      EXPECT_NEAR(mesh->mGeometry.vertices[2 * 500].position.z, -5 - 0.1 * reach, 1e-3);
      EXPECT_NEAR(mesh->mGeometry.vertices[0].position.z, -5, 1e-5);
    }
    EXPECT_TRUE(mesh->isValid());
    state_.calls.clear();
    mesh->updateGeometry(0, 0.5, b, 1, 1);
    mesh->render(0);
    // Culling is turned off for these two, where the blinds turn it on, and the texture mode is
    // set before the common calls.
    std::vector<std::string> expected = {"disable CULL_FACE", "texEnvMode MODULATE"};
    expected.insert(expected.end(), kBaseRender.begin(), kBaseRender.end());
    EXPECT_EQ(state_.calls, expected);
  }
  // The draws are not cleared inside the loop, so this counts one for the page and one for the
  // roll.
  EXPECT_EQ(backend(0).draws().size(), 2u);
}

// ---- parameters from documents

struct MeshKind {
  const char* name;
  std::function<std::unique_ptr<TGeometryAnimation>()> make;
};

// A kind takes part in the hostile parameter test by being listed here. If it draws through parts,
// meshesOf has to know it as well.
const MeshKind kAllKinds[] = {
    {"Line", [] { return std::make_unique<TGeometryAnimationLine>(); }},
    {"Line3", [] { return std::make_unique<TGeometryAnimationLine3>(); }},
    {"DoubleLine", [] { return std::make_unique<TGeometryAnimationDoubleLine>(); }},
    {"FourLine", [] { return std::make_unique<TGeometryAnimationFourLine>(); }},
    {"Circle", [] { return std::make_unique<TGeometryAnimationCircle>(); }},
    {"MozaikBox", [] { return std::make_unique<TGeometryAnimationMozaikBox>(); }},
    {"MozaikRomb", [] { return std::make_unique<TGeometryAnimationMozaikRomb>(); }},
    {"MozaikAngle", [] { return std::make_unique<TGeometryAnimationMozaikAngle>(); }},
    {"JaluzeVert", [] { return std::make_unique<TGeometryAnimationJaluzeVert>(); }},
    {"JaluzeHor", [] { return std::make_unique<TGeometryAnimationJaluzeHor>(); }},
    {"Gradient", [] { return std::make_unique<TGeometryAnimationGradient>(); }},
    {"Blur", [] { return std::make_unique<TGeometryAnimationBlur>(); }},
};

// Every mesh a kind uploads: its own, or its parts'.
std::vector<const TGeometry*> meshesOf(const TGeometryAnimation& mesh) {
  // The composites' own mGeometry is empty, so falling through to the last return would fail the
  // check that a mesh has indices.
  if (auto* four = dynamic_cast<const TGeometryAnimationFourLine*>(&mesh)) {
    return {&four->mLine1->mLine1->mGeometry, &four->mLine1->mLine2->mGeometry,
            &four->mLine2->mLine1->mGeometry, &four->mLine2->mLine2->mGeometry};
  }
  if (auto* twin = dynamic_cast<const TGeometryAnimationDoubleLine*>(&mesh)) {
    return {&twin->mLine1->mGeometry, &twin->mLine2->mGeometry};
  }
  return {&mesh.mGeometry};
}

TEST_F(TransitionMeshes, HostileParametersAndBoxesGiveFiniteBoundedMeshes) {
  // Each value goes into each of the four parameters in turn, also those a kind does not read.
  // With 12 kinds, 7 values and 3 boxes this makes 1008 builds of four updates each.
  const double values[] = {0, -3, kNaN, 1e30, kInf, -kInf, 1e-300};
  // A normal box, a single point and a line without width. The last two would divide by zero
  // wherever a size or texture coordinate is taken relative to the box.
  const TAABB2 boxes[] = {box(-4, -2.25f, 4, 2.25f), box(1, 1, 1, 1), box(0, 0, 0, 5)};
  for (const MeshKind& kind : kAllKinds) {
    for (std::size_t p = 0; p < 4; ++p) {
      for (double value : values) {
        for (const TAABB2& b : boxes) {
          // New containers for each build, as each mesh would otherwise take further space in the
          // same ones.
          freshContainers();
          auto mesh = kind.make();
          mesh->mParam[p] = value;
          mesh->createGeometry(b, 0.8, 0.7, 0.9, 0.6);
          // The times below 0 and above 1 are what an easing curve that overshoots hands over.
          for (double time : {-0.2, 0.0, 0.5, 1.2}) {
            mesh->updateGeometry(0, time, b, 0.8, 0.7);
            for (const TGeometry* g : meshesOf(*mesh)) {
              ASSERT_TRUE(allFinite(*g)) << kind.name << " param " << p << " = " << value << " box width "
                                         << b.max.x - b.min.x << " time " << time;
              ASSERT_FALSE(g->indices.empty()) << kind.name;
              // Bounds the memory that one damaged parameter can claim; a strip or cell count
              // taken straight from 1e30 would be far beyond it.
              ASSERT_LE(g->vertices.size(), 400000u) << kind.name << " param " << p << " = " << value;
            }
          }
        }
      }
    }
  }
}

TEST_F(TransitionMeshes, ParametersAreHeldInTheirRanges) {
  const TAABB2 b = box(0, 0, 8, 6);
  struct StripCase {
    double param;
    int strips;
  };
  // Fractions are cut off, not rounded, the result is kept between 1 and 1000, and NaN gives the
  // default of 20.
  for (const StripCase& c : {StripCase{20.7, 20}, StripCase{1.99, 1}, StripCase{0, 1}, StripCase{-3, 1},
                             StripCase{kNaN, 20}, StripCase{1e30, 1000}, StripCase{kInf, 1000}}) {
    TGeometryAnimationJaluzeHor blinds;
    blinds.mParam[0] = c.param;
    blinds.createGeometry(b, 1, 1, 1, 1);
    EXPECT_EQ(blinds.mNumJaluze, c.strips) << c.param;
    EXPECT_EQ(blinds.mGeometry.vertices.size(), std::size_t(c.strips) * 4) << c.param;
    EXPECT_DOUBLE_EQ(blinds.mWidth, 8.0 / c.strips) << c.param;
    // NaN is unequal to itself and needs its own test. Clamping must happen on a local value, so
    // that the parameter keeps what it was given.
    EXPECT_TRUE(std::isnan(c.param) ? std::isnan(blinds.mParam[0]) : blinds.mParam[0] == c.param)
        << "the stored parameter stays as given";
  }

  struct EdgeCase {
    double param, width;
  };
  for (const EdgeCase& c :
       {EdgeCase{0.25, 0.25}, EdgeCase{-3, 0}, EdgeCase{kNaN, 0.1}, EdgeCase{1e30, 100}}) {
    TGeometryAnimationLine line;
    line.mParam[0] = c.param;
    line.createGeometry(b, 1, 1, 1, 1);
    EXPECT_EQ(line.mWidth, c.width) << c.param;
  }

  // Mosaic cells: a size above 100 % is one cell; at or below 0 the finest
  // mosaic of 1 %; not a number the default.
  TGeometryAnimationMozaikBox reference;
  reference.createGeometry(b, 1, 1, 1, 1);
  struct CellCase {
    double param;
    int minColumns, maxColumns, minRows, maxRows;
  };
  // At 1 % a cell is 0.08 wide, which fits 100 times across 8 and 75 times down 6. The division
  // may round to just under the whole number, so one column or row fewer is accepted.
  for (const CellCase& c : {CellCase{1e30, 1, 1, 1, 1}, CellCase{150, 1, 1, 1, 1},
                            CellCase{0, 99, 100, 74, 75}, CellCase{-3, 99, 100, 74, 75},
                            CellCase{kNaN, reference.mNumPointsFigureX, reference.mNumPointsFigureX,
                                     reference.mNumPointsFigureY, reference.mNumPointsFigureY}}) {
    TGeometryAnimationMozaikBox mosaic;
    mosaic.mParam[0] = c.param;
    mosaic.createGeometry(b, 1, 1, 1, 1);
    EXPECT_GE(mosaic.mNumPointsFigureX, c.minColumns) << c.param;
    EXPECT_LE(mosaic.mNumPointsFigureX, c.maxColumns) << c.param;
    EXPECT_GE(mosaic.mNumPointsFigureY, c.minRows) << c.param;
    EXPECT_LE(mosaic.mNumPointsFigureY, c.maxRows) << c.param;
    EXPECT_EQ(mosaic.mOrder.size(), std::size_t(mosaic.mNumPointsFigureX * mosaic.mNumPointsFigureY));
  }
  // A tall box: 5000 cells would fit its height; 100 are laid out across.
  TGeometryAnimationMozaikAngle tall;
  tall.mParam[0] = 1;
  tall.createGeometry(box(-1, -50, 1, 50), 1, 1, 1, 1);
  // 1 % of the width 2 is 0.02, hence the 5000 rows. The limit of 100 applies before the hexagon
  // layout doubles the rows and adds one, giving 201.
  EXPECT_EQ(tall.mNumPointsFigureY, 2 * 100 + 1);
  EXPECT_TRUE(allFinite(tall.mGeometry));

  // Circle: the rim no wider than the radius, the centre held near the box.
  struct CircleCase {
    std::size_t index;
    double param, width, radius;
    bool reachesCorners;  // false where a far centre leaves the box on one of the contour's chords
  };
  // Parameter 0 is the rim, held between 0 and the radius 5; the other two are the centre, held
  // within a million units of zero. A centre at x = 1e6 is 1e6 + 4 away from the left side, which
  // explains the expected radius.
  for (const CircleCase& c :
       {CircleCase{0, -3, 0, 5, true}, CircleCase{0, kNaN, 0.4, 5, true}, CircleCase{0, 1e30, 5, 5, true},
        CircleCase{1, kNaN, 0.4, 5, true}, CircleCase{1, 1e30, 0.4, std::hypot(1e6 + 4, 3), false},
        CircleCase{2, -kInf, 0.4, std::hypot(4, 1e6 + 3), false}}) {
    TGeometryAnimationCircle circle;
    circle.mParam[c.index] = c.param;
    circle.createGeometry(box(-4, -3, 4, 3), 1, 1, 1, 1);
    EXPECT_NEAR(circle.mRadius, c.radius, 1e-6 * c.radius) << c.index << " = " << c.param;
    EXPECT_NEAR(circle.mWidth, c.width, 1e-9) << c.index << " = " << c.param;
    // The disc still closes at the start and reaches every corner at the end.
    circle.updateGeometry(0, 0, box(-4, -3, 4, 3), 1, 1);
    EXPECT_EQ(shownAlpha(circle.mGeometry, 3.5, 2.5), 0) << c.index << " = " << c.param;
    // At a radius of a million, each of the 100 chords cuts about 493 units inside the true
    // circle, far more than the size of the box, so full coverage cannot be expected there.
    if (!c.reachesCorners) continue;
    circle.updateGeometry(0, 1, box(-4, -3, 4, 3), 1, 1);
    // With the rim as wide as the radius the rim share is 1, and (time - k) / (1 - k) would be 0 /
    // 0 at the end; the disc must still cover the corner.
    EXPECT_NEAR(shownAlpha(circle.mGeometry, 3.5, 2.5), 1, 1e-5) << c.index << " = " << c.param;
  }
}

}  // namespace
}  // namespace zt::engine
