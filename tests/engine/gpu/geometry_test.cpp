/*
 * Checks the mesh builder TGeometry and its 16-bit-index counterpart TSmallGeometry by comparing
 * their public arrays with numbers worked out by hand. Most ring tests start from one square
 * template, which createRings scales into rings stored one after another, so vertex k of ring r
 * sits at r * 4 + k. The ring edits then rewrite one ring in place, while the add overloads append
 * vertices and shift the incoming indices by the number already stored. The last tests cover
 * merging near vertices, copying and clearing, and the wrap of indices to 16 bits.
 */
#include "engine/gpu/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zt::engine {
namespace {

// Sets the position alone; the other fields stay as a default-initialized TCustomVertex leaves
// them, so a test that depends on particular texCoord values assigns them itself.
TCustomVertex vertexAt(float x, float y, float z = 0) {
  TCustomVertex v;
  v.position = {x, y, z};
  return v;
}

// The square (-1, -1) .. (1, 1) at depth -5 with the whole picture and the
// mask's top-left quarter on it.
std::vector<TCustomVertex> squareTemplate() {
  std::vector<TCustomVertex> t;
  // The corner order matters: later tests address corners by number, for example 1 as (1, -1) and
  // 3 as (-1, 1).
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : corners) {
    TCustomVertex v = vertexAt(c[0], c[1], -5);
    // Maps -1..1 onto 0..1 for the picture; the next line divides by 4 instead, giving 0..0.5 for
    // the mask. Expected coordinates elsewhere follow from these two formulas, so x = 0.5 gives
    // 0.75 and 0.375.
    v.texCoord = {(c[0] + 1) / 2, (c[1] + 1) / 2};
    v.texCoord2 = {(c[0] + 1) / 4, (c[1] + 1) / 4};
    // The four components differ, so a swapped channel shows up, and none is 1, which tells this
    // colour apart from the white that createRings writes.
    v.color = {0.2f, 0.3f, 0.4f, 0.5f};
    v.normal = {0, 0, 1};
    t.push_back(v);
  }
  return t;
}

std::vector<std::int32_t> indicesOf(const TGeometry& g) { return g.indices; }

TEST(CreateRings, FourVerticesThreeScales) {
  TGeometry g;
  const auto t = squareTemplate();
  const std::vector<double> scales{1.0, 0.5, 0.25};
  g.createRings(t, scales);

  ASSERT_EQ(g.sizeOfVertices(), 12u);
  // Each pair of neighbouring rings takes 2 * (4 + 1) indices, because the first vertex of both
  // rings is repeated to close the loop. Three rings make two pairs, hence 20.
  ASSERT_EQ(g.sizeOfIndices(), 20u);
  const std::vector<std::int32_t> head(g.indices.begin(), g.indices.begin() + 14);
  // Indices alternate between the inner and outer number of a pair: 0, 4, 1, 5 and so on, closing
  // with 0, 4. The second pair then starts directly at 4, 8 with no separator between them.
  EXPECT_EQ(head, (std::vector<std::int32_t>{0, 4, 1, 5, 2, 6, 3, 7, 0, 4, 4, 8, 5, 9}));
  EXPECT_EQ(g.indices.back(), 8);  // ring pair (1, 2) closes on vertex 0 of ring 2
  EXPECT_EQ(g.beginVertices, t);
  EXPECT_DOUBLE_EQ(g.width, 2);
  EXPECT_DOUBLE_EQ(g.height, 2);

  // Ring 1, vertex 1: the template's (1, -1) at half scale, white, mapped.
  const TCustomVertex& v = g.vertices[5];
  EXPECT_EQ(v.position, (TVector3{0.5f, -0.5f, -5}));
  EXPECT_EQ(v.color, (TVector4{1, 1, 1, 1}));
  EXPECT_EQ(v.normal, (TVector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(v.texCoord.x, 0.75f);
  EXPECT_FLOAT_EQ(v.texCoord.y, 0.25f);
  EXPECT_FLOAT_EQ(v.texCoord2.x, 0.375f);
  EXPECT_FLOAT_EQ(v.texCoord2.y, 0.125f);
}

TEST(CreateRings, RebuildingFromItsOwnTemplateGivesTheSameMesh) {
  TGeometry g;
  g.createRings(squareTemplate(), std::vector<double>{1.0, 0.5, 0.25});
  const TGeometry first = g;
  // The argument is the very member that the call also fills, so createRings must still have the
  // template's values after it starts writing its own arrays.
  g.createRings(g.beginVertices, std::vector<double>{1.0, 0.5, 0.25});
  EXPECT_EQ(g.vertices, first.vertices);
  EXPECT_EQ(g.indices, first.indices);
  EXPECT_EQ(g.beginVertices, first.beginVertices);

  // The first ring of a unit scale is a copy of the template's positions.
  TGeometry fromVertices;
  fromVertices.createRings(squareTemplate(), std::vector<double>{1.0});
  // Here the source is the output array itself, which holds four vertices before the call and
  // eight after it. Vertex 5 is corner (1, -1) of the ring scaled by 2, so it lands on (2, -2)
  // while the depth stays -5.
  fromVertices.createRings(fromVertices.vertices, std::vector<double>{1.0, 2.0});
  EXPECT_EQ(fromVertices.sizeOfVertices(), 8u);
  EXPECT_EQ(fromVertices.vertices[5].position, (TVector3{2, -2, -5}));
}

TEST(CreateRings, FewerThanTwoRingsGiveNoIndices) {
  const auto t = squareTemplate();
  struct Case {
    std::vector<double> scales;
    std::size_t vertices;
  };
  const Case cases[] = {{{1.0}, 4}, {{}, 0}};
  for (const Case& c : cases) {
    TGeometry g;
    // Leftover indices are planted so that the check below proves they are dropped even when no
    // ring pair exists to replace them.
    g.indices = {1, 2, 3};
    g.createRings(t, c.scales);
    EXPECT_EQ(g.sizeOfVertices(), c.vertices);
    EXPECT_TRUE(g.indices.empty());
  }
  TGeometry empty;
  empty.createRings({}, std::vector<double>{1.0, 2.0});
  EXPECT_TRUE(empty.vertices.empty());
  EXPECT_TRUE(empty.indices.empty());
}

TEST(CreateRings, TemplateWithoutExtentMapsToTheBoxMinimumNotNaN) {
  // All on the line x = 0: no width.
  std::vector<TCustomVertex> line{vertexAt(0, -1), vertexAt(0, 1), vertexAt(0, 0)};
  line[0].texCoord = {0.25f, 0};
  line[1].texCoord = {0.75f, 1};
  line[2].texCoord = {0.5f, 0.5f};
  TGeometry g;
  // With a width of 0, mapping x to a texture coordinate would divide zero by zero. The expected
  // result is the smallest texCoord.x of the template, 0.25, for every vertex, while y still maps
  // normally over its height of 2.
  g.createRings(line, std::vector<double>{1.0, 0.5});
  EXPECT_DOUBLE_EQ(g.width, 0);
  for (const TCustomVertex& v : g.vertices) {
    EXPECT_FLOAT_EQ(v.texCoord.x, 0.25f);
    EXPECT_TRUE(std::isfinite(v.texCoord.y));
    EXPECT_TRUE(std::isfinite(v.texCoord2.x));
  }
  EXPECT_FLOAT_EQ(g.vertices[1].texCoord.y, 1);
}

TEST(CreateWithContur, SquareGivesCentreInnerAndTransparentOuterRing) {
  auto contour = squareTemplate();
  TGeometry g;
  g.createWithContur(contour, 2.0);
  ASSERT_EQ(g.sizeOfVertices(), 9u);
  // One centre, four inner and four outer vertices make 9. The fan takes 4 * 3 indices and the
  // band between the rings 4 * 6, together 36.
  ASSERT_EQ(g.sizeOfIndices(), 36u);

  const TCustomVertex& centre = g.vertices[0];
  EXPECT_EQ(centre.position, (TVector3{0, 0, -5}));
  EXPECT_EQ(centre.color, contour[0].color);
  EXPECT_EQ(centre.normal, contour[0].normal);
  EXPECT_FLOAT_EQ(centre.texCoord.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.texCoord.y, 0.5f);
  EXPECT_FLOAT_EQ(centre.texCoord2.x, 0.25f);

  for (int i = 1; i <= 4; ++i) {
    const TCustomVertex& inner = g.vertices[i];
    // The factor 2.0 divides the contour to give the inner ring, vertices 1 to 4; the outer ring,
    // 5 to 8, keeps the full size.
    EXPECT_FLOAT_EQ(inner.position.x, contour[i - 1].position.x / 2) << i;
    EXPECT_FLOAT_EQ(inner.position.y, contour[i - 1].position.y / 2) << i;
    EXPECT_EQ(inner.color, contour[i - 1].color) << i;
    // Mapped from the shrunk position: halfway between centre and edge.
    EXPECT_FLOAT_EQ(inner.texCoord.x, (contour[i - 1].texCoord.x + 0.5f) / 2) << i;
  }
  for (int i = 5; i <= 8; ++i) {
    const TCustomVertex& outer = g.vertices[i];
    EXPECT_EQ(outer.position, contour[i - 5].position) << i;
    // Only alpha drops to 0 while the colour channels stay, so the band fades out between the
    // inner and outer ring without changing hue.
    EXPECT_EQ(outer.color.w, 0) << i;
    EXPECT_EQ(outer.color.x, contour[i - 5].color.x) << i;
  }

  const std::vector<std::int32_t> fan(g.indices.begin(), g.indices.begin() + 12);
  // Every fan triangle starts at the centre, vertex 0, and the last one wraps from inner vertex 4
  // back to 1.
  EXPECT_EQ(fan, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
  const std::vector<std::int32_t> firstBand(g.indices.begin() + 12, g.indices.begin() + 18);
  // Each band quad is two triangles: inner, next outer, outer, then next inner, next outer, inner.
  // For the last side, "next" wraps to inner 1 and outer 5, as lastBand shows.
  EXPECT_EQ(firstBand, (std::vector<std::int32_t>{1, 6, 5, 2, 6, 1}));
  const std::vector<std::int32_t> lastBand(g.indices.end() - 6, g.indices.end());
  EXPECT_EQ(lastBand, (std::vector<std::int32_t>{4, 5, 8, 1, 5, 4}));

  TGeometry none;
  none.createWithContur({}, 2.0);
  EXPECT_TRUE(none.vertices.empty());
  EXPECT_TRUE(none.indices.empty());
}

// Gives each test a fresh two-ring mesh: ring 0 at full size in vertices 0 to 3 and ring 1 at half
// size in vertices 4 to 7.
class RingEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    t = squareTemplate();
    g.createRings(t, std::vector<double>{1.0, 0.5});
  }
  std::vector<TCustomVertex> t;
  TGeometry g;
};

TEST_F(RingEdits, ColourAndScaleTouchOnlyTheirRing) {
  const TVector4 red{1, 0, 0, 1};
  g.SetRingColor(1, red);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.vertices[k].color, (TVector4{1, 1, 1, 1}));
    EXPECT_EQ(g.vertices[4 + k].color, red);
  }
  const auto before = g.vertices;
  // A ring number outside 0..1 must leave the vertices alone; the comparison below covers both the
  // colour and the scale call.
  g.SetRingColor(2, red);  // no such ring
  g.SetRingColor(-1, red);
  g.ChangeRingScale(2, 3.0);
  EXPECT_EQ(g.vertices, before);

  // Separate factors for x and y turn the template's (1, -1) into (0.5, -2). The picture
  // coordinate is recomputed from that, (-2 + 1) / 2 = -0.5, but the mask coordinate keeps its old
  // value.
  g.ChangeRingScale(0, 0.5, 2.0);
  const TCustomVertex& v = g.vertices[1];  // template (1, -1)
  EXPECT_FLOAT_EQ(v.position.x, 0.5f);
  EXPECT_FLOAT_EQ(v.position.y, -2.0f);
  EXPECT_FLOAT_EQ(v.position.z, -5.0f);
  EXPECT_FLOAT_EQ(v.texCoord.x, 0.75f);
  EXPECT_FLOAT_EQ(v.texCoord.y, -0.5f);  // the mapping follows the position beyond the box
  EXPECT_EQ(v.texCoord2, before[1].texCoord2);
  EXPECT_EQ(g.vertices[5], before[5]);
}

TEST_F(RingEdits, RingPosAtTheCentreWithUnitScaleReproducesTheTemplate) {
  // Ring 1 was built at half scale, yet a unit scale brings back the full square, so positions are
  // computed from the template and not from the ring's current vertices. That also lets the table
  // in the next test reuse one ring for all its rows.
  g.ChangeRingPos(1, 0.5, 0.5, 1, 1, 1);
  for (int k = 0; k < 4; ++k) {
    const TCustomVertex& v = g.vertices[4 + k];
    EXPECT_FLOAT_EQ(v.position.x, t[k].position.x) << k;
    EXPECT_FLOAT_EQ(v.position.y, t[k].position.y) << k;
    EXPECT_FLOAT_EQ(v.texCoord.x, t[k].texCoord.x) << k;
    EXPECT_FLOAT_EQ(v.texCoord2.y, t[k].texCoord2.y) << k;
  }
}

TEST_F(RingEdits, RingPosClampsIntoTheBoxDividedByTheContour) {
  struct Case {
    double px, py, sx, sy, contur;
    int vertex;          // template vertex checked (ring 1)
    float x, y;          // its new position
    float maskU, maskV;  // its texCoord2
  };
  // A position is template * scale + (p - 0.5) * box size, then clamped. The mask coordinate
  // undoes the move and scale on the clamped result: in the second row (1 - 1) / 0.5 = 0 maps to
  // 0.25, and y gives -0.5 / 0.5 = -1, which maps to 0.
  const Case cases[] = {
      // Contour 2 halves the bounds: (1, -1) lands on (0.5, -0.5); the mask
      // follows the clamped place.
      {0.5, 0.5, 1, 1, 2, 1, 0.5f, -0.5f, 0.375f, 0.125f},
      // Moved right by half the width and halved: x = 0.5 * 1 + 1 = 1.5, clamped to 1.
      {1.0, 0.5, 0.5, 0.5, 1, 1, 1.0f, -0.5f, 0.25f, 0.0f},
      // Moved, unclamped: the mask does not move with the scale.
      {0.75, 0.5, 0.5, 0.5, 1, 3, 0.0f, 0.5f, 0.0f, 0.5f},
      // Scales of 0: the division by the scale is left out.
      {0.5, 0.5, 0, 0, 1, 2, 0.0f, 0.0f, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    g.ChangeRingPos(1, c.px, c.py, c.sx, c.sy, c.contur);
    const TCustomVertex& v = g.vertices[4 + c.vertex];
    EXPECT_FLOAT_EQ(v.position.x, c.x) << c.px << " " << c.sx << " " << c.contur;
    EXPECT_FLOAT_EQ(v.position.y, c.y) << c.px << " " << c.sx << " " << c.contur;
    EXPECT_FLOAT_EQ(v.texCoord2.x, c.maskU) << c.px << " " << c.sx << " " << c.contur;
    EXPECT_FLOAT_EQ(v.texCoord2.y, c.maskV) << c.px << " " << c.sx << " " << c.contur;
  }
}

TEST_F(RingEdits, ContourOfZeroOrNaNStaysFinite) {
  for (double contur : {0.0, -1.0, std::nan("")}) {
    g.ChangeRingPos(1, 0.9, 0.1, 1.5, 1.5, contur);
    for (const TCustomVertex& v : g.vertices) {
      EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << contur;
      EXPECT_TRUE(std::isfinite(v.texCoord.x) && std::isfinite(v.texCoord2.y)) << contur;
    }
    // The bounds are then huge: nothing is clamped.
    EXPECT_FLOAT_EQ(g.vertices[5].position.x, 1.5f + 0.4f * 2) << contur;
  }
}

TEST(GeometryAdd, PrimitiveAppendersIndexTheNewVertices) {
  TGeometry g;
  // A single vertex returns its position in the array and adds no index, which is why the index
  // list below begins at 2.
  EXPECT_EQ(g.add(vertexAt(0, 0)), 0u);
  EXPECT_EQ(g.add(vertexAt(1, 0)), 1u);
  g.add(vertexAt(0, 1), vertexAt(1, 1));                                  // a line: 2, 3
  g.add(vertexAt(5, 0), vertexAt(6, 0), vertexAt(7, 0));                  // a triangle: 4, 5, 6
  g.add(vertexAt(0, 2), vertexAt(1, 2), vertexAt(1, 3), vertexAt(0, 3));  // a quad: 7..10
  EXPECT_EQ(g.sizeOfVertices(), 11u);
  // The quad becomes triangles 7, 8, 9 and 10, 9, 7, sharing the diagonal between its first and
  // third corners.
  EXPECT_EQ(indicesOf(g), (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 7}));
  EXPECT_EQ(g.vertices[9].position, (TVector3{1, 3, 0}));

  const std::vector<TCustomVertex> pentagon{vertexAt(0, 0), vertexAt(1, 0), vertexAt(2, 1), vertexAt(1, 2),
                                            vertexAt(0, 1)};
  TGeometry fan;
  // One vertex is stored beforehand so that the fan has to start at index 1 rather than 0.
  fan.add(vertexAt(9, 9));
  fan.add(pentagon);
  EXPECT_EQ(fan.sizeOfVertices(), 6u);
  EXPECT_EQ(indicesOf(fan), (std::vector<std::int32_t>{1, 2, 3, 1, 3, 4, 1, 4, 5}));
  const std::vector<TCustomVertex> two{vertexAt(0, 0), vertexAt(1, 0)};
  fan.add(two);  // no triangle from two vertices
  EXPECT_EQ(fan.sizeOfIndices(), 9u);
  EXPECT_EQ(fan.sizeOfVertices(), 8u);
}

TEST(GeometryAdd, WholeMeshesAreRebased) {
  TGeometry a;
  a.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1));
  TGeometry b;
  b.add(vertexAt(5, 5));
  b.add(a);
  EXPECT_EQ(b.sizeOfVertices(), 4u);
  EXPECT_EQ(indicesOf(b), (std::vector<std::int32_t>{1, 2, 3}));
  // The source grows while it is being read, so its size must be fixed beforehand. Four vertices
  // already exist, which turns indices 1, 2, 3 into 5, 6, 7.
  b.add(b);  // appending itself copies first
  EXPECT_EQ(b.sizeOfVertices(), 8u);
  EXPECT_EQ(indicesOf(b), (std::vector<std::int32_t>{1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(b.vertices[4].position, (TVector3{5, 5, 0}));
}

TEST(GeometryAdd, RangedAddCopiesTheRangesAndRebases) {
  std::vector<TCustomVertex> verts;
  for (int i = 0; i < 6; ++i) verts.push_back(vertexAt(float(i), 0));
  const std::vector<std::int32_t> idx{2, 3, 4, 4, 3, 5, 0, 1};
  struct Case {
    std::uint32_t vb, ve, ib, ie;
    std::vector<float> xs;              // x of the appended vertices
    std::vector<std::int32_t> indices;  // appended after one existing vertex
  };
  // Each index is shifted by the old vertex count minus the vertex begin. In the first row that is
  // 1 - 2 = -1, so 2 becomes 1. Index values are not checked against the vertex range: in the last
  // row 5, 0, 1 shift by -3 to 2, -3, -2.
  const Case cases[] = {
      {2, 6, 0, 6, {2, 3, 4, 5}, {1, 2, 3, 3, 2, 4}},
      {0, 2, 6, 8, {0, 1}, {1, 2}},
      {0, 0, 0, 0, {}, {}},                   // empty: end 0
      {4, 2, 3, 1, {}, {}},                   // end before begin
      {4, 100, 5, 100, {4, 5}, {2, -3, -2}},  // ends cut to the arrays
  };
  for (const Case& c : cases) {
    TGeometry g;
    g.add(vertexAt(-1, -1));
    g.add(verts, idx, c.vb, c.ve, c.ib, c.ie);
    std::vector<float> xs;
    for (std::size_t i = 1; i < g.vertices.size(); ++i) xs.push_back(g.vertices[i].position.x);
    EXPECT_EQ(xs, c.xs) << c.vb << ".." << c.ve;
    EXPECT_EQ(indicesOf(g), c.indices) << c.ib << ".." << c.ie;
  }
}

TEST(GeometryAdd, IndexRangeAddCopiesOnlyTheReferencedVertices) {
  std::vector<TCustomVertex> verts;
  for (int i = 0; i < 6; ++i) verts.push_back(vertexAt(float(i), 0));
  struct Case {
    std::vector<std::int32_t> idx;
    std::uint32_t ib, ie;
    std::vector<float> xs;
    std::vector<std::int32_t> indices;
  };
  // This overload finds the vertex range itself, from the smallest to the largest index in the
  // index range. Only the copy is limited to existing vertices: with {4, 9} the shift is 1 - 4 =
  // -3, so 9 is still stored as 6.
  const Case cases[] = {
      // indices 2..4 referenced: three vertices, rebased by (1 - 2).
      {{0, 1, 4, 2, 3, 5}, 2, 5, {2, 3, 4}, {3, 1, 2}},
      // one index: the smallest is not below the largest, nothing.
      {{0, 3, 5}, 1, 2, {}, {}},
      // all equal: nothing.
      {{2, 2, 2}, 0, 3, {}, {}},
      // the largest beyond the vertices: the copy stops at the last vertex.
      {{4, 9}, 0, 2, {4, 5}, {1, 6}},
      // empty range.
      {{0, 1, 2}, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    TGeometry g;
    g.add(vertexAt(-1, -1));
    g.add(verts, c.idx, c.ib, c.ie);
    std::vector<float> xs;
    for (std::size_t i = 1; i < g.vertices.size(); ++i) xs.push_back(g.vertices[i].position.x);
    EXPECT_EQ(xs, c.xs) << c.ib << ".." << c.ie;
    EXPECT_EQ(indicesOf(g), c.indices) << c.ib << ".." << c.ie;
  }
}

TEST(GeometryOptimize, MergesVerticesCloserThanTheThreshold) {
  struct Case {
    float offset;
    bool merged;
  };
  const Case cases[] = {{0.000009f, true}, {0.00002f, false}, {0.0f, true}};
  for (const Case& c : cases) {
    TGeometry g;
    g.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1));
    g.add(vertexAt(0, 0, c.offset), vertexAt(2, 0), vertexAt(0, 2));  // vertex 3 near vertex 0
    // Merging rewrites indices only; the duplicate vertex stays in the array, so the count remains
    // 6 and other vertex numbers keep their meaning.
    g.optimize();
    EXPECT_EQ(g.sizeOfVertices(), 6u);
    EXPECT_EQ(g.vertices[3].position.z, c.offset) << "vertices are not moved";
    EXPECT_EQ(g.indices[3], c.merged ? 0 : 3) << c.offset;
    EXPECT_EQ(g.indices[4], 4);
  }

  // A chain of near points follows the pairwise order: 1 joins 0, then 2
  // joins 1 (it is not within reach of 0).
  TGeometry chain;
  chain.add(vertexAt(0, 0), vertexAt(0.000008f, 0), vertexAt(0.000016f, 0));
  chain.optimize();
  // The third index stops at 1 although vertex 1 itself was redirected to 0, so redirections are
  // not followed through to the end of a chain.
  EXPECT_EQ(indicesOf(chain), (std::vector<std::int32_t>{0, 0, 1}));
}

TEST(GeometryCopy, CopiesMeshTemplateBoxesAndSizes) {
  TGeometry g;
  g.createRings(squareTemplate(), std::vector<double>{1.0, 0.5});
  // These sizes and numRings get values unrelated to the mesh, so the copy can match them only by
  // taking over the fields themselves.
  g.setAllocatedIndicesSize(77);
  g.setAllocatedVerticesSize(88);
  g.numRings = 2;
  TGeometry copy;
  copy.Copy(g);
  EXPECT_EQ(copy.vertices, g.vertices);
  EXPECT_EQ(copy.indices, g.indices);
  EXPECT_EQ(copy.beginVertices, g.beginVertices);
  EXPECT_EQ(copy.sizeOfAllocatedIndices(), 77);
  EXPECT_EQ(copy.sizeOfAllocatedVertices(), 88u);
  EXPECT_EQ(copy.numRings, 2);
  EXPECT_EQ(copy.pos.max, g.pos.max);
  EXPECT_EQ(copy.tc2.max, g.tc2.max);
  EXPECT_DOUBLE_EQ(copy.width, 2);

  // Clearing the source before the last check shows that the copy owns its arrays. getRealPtr
  // gives null for an empty mesh and otherwise the address of the first vertex's x.
  g.clear();
  EXPECT_TRUE(g.vertices.empty() && g.indices.empty());
  EXPECT_EQ(g.beginVertices.size(), 4u) << "clear keeps the template";
  EXPECT_EQ(g.getRealPtr(), nullptr);
  EXPECT_EQ(copy.getRealPtr(), &copy.vertices[0].position.x);
}

TEST(SmallGeometry, IndicesKeepTheLowSixteenBitsAfterTheRebase) {
  TSmallGeometry s;
  s.add(std::vector<TCustomVertex>{vertexAt(0, 0), vertexAt(1, 0)}, std::vector<std::uint16_t>{0, 1});
  const std::vector<TCustomVertex> one{vertexAt(2, 0)};
  s.add(one, std::vector<std::int32_t>{70000, 0});
  EXPECT_EQ(s.sizeOfVertices(), 3u);
  // Two vertices exist already, so 70000 becomes 70002, and 70002 - 65536 = 4466 remains in 16
  // bits.
  EXPECT_EQ(s.indices, (std::vector<std::uint16_t>{0, 1, 4464 + 2, 2}));

  // The ranged forms rebase by (old count - vertexBegin) before cutting.
  std::vector<TCustomVertex> verts;
  for (int i = 0; i < 5; ++i) verts.push_back(vertexAt(float(i), 1));
  TSmallGeometry r;
  // Nothing is stored yet and the range begins at 3, so the shift is -3: 65537 becomes 65534, and
  // 3 and 4 become 0 and 1.
  r.add(verts, std::vector<std::int32_t>{65537, 3, 4}, 3, 5, 0, 3);
  EXPECT_EQ(r.indices, (std::vector<std::uint16_t>{65534 & 0xFFFF, 0, 1}));
  EXPECT_EQ(r.sizeOfVertices(), 2u);
  // The index range holds 4 and 2, so the smallest is 2. Two vertices are already stored, which
  // makes the shift 2 - 2 = 0 and leaves both indices unchanged.
  r.add(verts, std::vector<std::uint16_t>{0, 4, 2}, 1, 3);  // vertices 2..4
  EXPECT_EQ(r.sizeOfVertices(), 5u);
  EXPECT_EQ(r.vertices[2].position.x, 2);
  EXPECT_EQ(r.indices, (std::vector<std::uint16_t>{65534, 0, 1, 4, 2}));
  r.add(verts, std::vector<std::uint16_t>{1, 2}, 0, 0, 0, 0);  // empty
  EXPECT_EQ(r.sizeOfVertices(), 5u);
  EXPECT_EQ(r.sizeOfIndices(), 5u);

  TGeometry big;
  big.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(2, 0));
  TSmallGeometry fromBig;
  // Fills the mesh with 65535 vertices so that the next one still has a 16-bit number and the two
  // after it do not.
  fromBig.add(std::vector<TCustomVertex>(65535), std::vector<std::uint16_t>{});
  fromBig.add(big);
  EXPECT_EQ(fromBig.indices, (std::vector<std::uint16_t>{65535, 0, 1})) << "65535 + 1 wraps to 0";
}

}  // namespace
}  // namespace zt::engine
