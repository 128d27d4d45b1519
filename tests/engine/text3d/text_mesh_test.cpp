// The compact drawn mesh of a 3D text: each distinct vertex once, the parts'
// primitives as their meshes give them, the vertex values unchanged.

#include "engine/text3d/text_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zt::engine {
namespace {

TCustomVertex vertex(float x, float y, float z = 0, float red = 1) {
  TCustomVertex v;
  v.position = TVector3{x, y, z};
  v.normal = TVector3{0, 0, -1};
  v.color = TVector4{red, 0.5f, 0.25f, 0.75f};
  v.texCoord = v.texCoord2 = TVector2{x / 10, y / 10};
  return v;
}

// What each index of a mesh draws: the position, colour and texture
// coordinates of its vertex.
struct Drawn {
  TVector3 position;
  TVector4 color;
  TVector2 texCoord, texCoord2;
  friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::vector<Drawn> drawnBy(const TGeometry& mesh) {
  std::vector<Drawn> out;
  for (const std::int32_t i : mesh.indices) {
    const TCustomVertex& v = mesh.vertices.at(std::size_t(i));
    out.push_back({v.position, v.color, v.texCoord, v.texCoord2});
  }
  return out;
}

std::array<const TGeometry*, kTextPartCount> only(TTextPart part, const TGeometry& mesh) {
  std::array<const TGeometry*, kTextPartCount> parts{};
  parts[std::size_t(part)] = &mesh;
  return parts;
}

TEST(TextMesh, HoldsEachDistinctVertexOnceAndDrawsWhatItsMeshesDraw) {
  TGeometry twoTriangles;  // a quad as triangle soup: two corners twice
  twoTriangles.vertices = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 0), vertex(1, 1), vertex(0, 1)};
  twoTriangles.indices = {0, 1, 2, 3, 4, 5};
  TGeometry signedZero = twoTriangles;  // the same but one corner at -0: other bytes, kept apart
  signedZero.vertices[3].position.x = -0.0f;
  TGeometry otherColour = twoTriangles;
  otherColour.vertices[3].color.x = 0.5f;
  TGeometry badIndex = twoTriangles;  // the second triangle names a vertex the mesh lacks
  badIndex.indices = {0, 1, 2, 3, 4, 9};
  TGeometry partial = twoTriangles;  // a trailing index forms no triangle
  partial.indices = {0, 1, 2, 3};
  TGeometry lines;
  lines.vertices = {vertex(0, 0), vertex(1, 0), vertex(1, 0), vertex(1, 1)};
  lines.indices = {0, 1, 2, 3};

  const struct {
    const char* what;
    TTextPart part;
    const TGeometry* mesh;
    std::size_t vertices;
    std::vector<std::int32_t> drawnIndices;  // of the mesh, as the part draws them
  } cases[] = {
      {"shared corners", TTextPart::Faces, &twoTriangles, 4, {0, 1, 2, 3, 4, 5}},
      {"a signed zero", TTextPart::Walls, &signedZero, 5, {0, 1, 2, 3, 4, 5}},
      {"another colour", TTextPart::Band, &otherColour, 5, {0, 1, 2, 3, 4, 5}},
      {"a vertex the mesh lacks", TTextPart::Faces, &badIndex, 3, {0, 1, 2}},
      {"a partial triangle", TTextPart::Faces, &partial, 3, {0, 1, 2}},
      {"lines", TTextPart::WallOutline, &lines, 3, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTextMesh mesh;
    mesh.assign(only(c.part, *c.mesh));
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.indexCount(c.part), c.drawnIndices.size());
    TGeometry expected = *c.mesh;
    expected.indices = c.drawnIndices;
    EXPECT_EQ(drawnBy(mesh.part(c.part)), drawnBy(expected));
    for (std::size_t p = 0; p < kTextPartCount; ++p) {
      if (TTextPart(p) != c.part) {
        EXPECT_TRUE(mesh.empty(TTextPart(p))) << p;
      }
    }
  }
}

TEST(TextMesh, KeepsThePartsApartAndAddressesAPoolBeyondSixteenBitIndices) {
  TGeometry faces, outline;
  // More distinct vertices than 16-bit indices name.
  for (int i = 0; i < 70000; ++i) faces.vertices.push_back(vertex(float(i), float(i % 7), 0, float(i % 3)));
  for (std::int32_t i = 0; i + 2 < 70000; i += 3) faces.indices.insert(faces.indices.end(), {i, i + 1, i + 2});
  faces.indices.insert(faces.indices.end(), {69999, 0, 1});
  outline.vertices = {faces.vertices[69999], faces.vertices[5]};  // both in the faces' pool already
  outline.indices = {0, 1, 1, 0};
  std::array<const TGeometry*, kTextPartCount> parts{};
  parts[std::size_t(TTextPart::Faces)] = &faces;
  parts[std::size_t(TTextPart::FaceOutline)] = &outline;
  TTextMesh mesh;
  mesh.assign(parts);
  EXPECT_EQ(mesh.vertexCount(), 70000u);
  EXPECT_EQ(drawnBy(mesh.part(TTextPart::Faces)), drawnBy(faces));
  EXPECT_EQ(drawnBy(mesh.part(TTextPart::FaceOutline)), drawnBy(outline));
  EXPECT_EQ(mesh.bytes(), 70000 * sizeof(TTextVertex) + (faces.indices.size() + 4) * sizeof(std::uint32_t));

  mesh.clear();
  EXPECT_EQ(mesh.bytes(), 0u);
  EXPECT_TRUE(mesh.empty(TTextPart::Faces));
}

}  // namespace
}  // namespace zt::engine
