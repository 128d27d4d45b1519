// The CPU side of the 3D text: layout, glyph meshes, band, side walls, forms
// and lighting, built without GL (no geometry containers are set).

#include "engine/text3d/layer_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "fake_buffer_backend.h"
#include "font_fixtures.h"
#include "support/heap_use.h"

namespace zt::engine {
namespace {

TAABB2 boxOf(const TGeometry& mesh) {
  TAABB2 b;
  for (const TCustomVertex& v : mesh.vertices) b.expandBy(v.position);
  return b;
}

TAABB2 screen(double width, double height) {
  TAABB2 b;
  b.expandBy(float(-width / 2), float(-height / 2));
  b.expandBy(float(width / 2), float(height / 2));
  return b;
}

// A layer on the square test font (a family name the program folder does
// not hold, so the layer keeps the font it is given).
class SquareText : public ::testing::Test {
 protected:
  void SetUp() override {
    layer.fFont = "Square test font";
    layer.Font = &font;
  }
  void set(TKeyFrameValues id, double value) {
    layer.mKeyFrames.GetItems(0)->KeyFrameValue[id] = value;
    layer.update(0, 0, 5);
  }
  // Glyph scale: the square is 10 units high.
  double scale() const { return layer.fHigh * 6.0 / (768.0 * 10); }
  TVectorFont font = testing::squareFont("Square test font");
  TLayerText layer;
};

TEST(LayerTextDefaults, NewLayerIsBoldCentredNewTextInTheFirstFont) {
  TLayerText layer;
  EXPECT_EQ(layer.name, "text");
  EXPECT_EQ(layer.fText, "New Text");
  EXPECT_EQ(layer.fFont, "DejaVu Sans");
  EXPECT_TRUE(layer.fBold);
  EXPECT_FALSE(layer.fItalic);
  EXPECT_EQ(layer.fAlignment, TLayerTextAlignmentCenter);
  EXPECT_FLOAT_EQ(layer.fZ, 0.2f);
  EXPECT_DOUBLE_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowContur], 1.03);
  layer.createGeometry(true);
  ASSERT_NE(layer.Font, nullptr);
  EXPECT_TRUE(layer.Font->Bold);
  const TAABB2 faces = boxOf(layer.geom);
  EXPECT_NEAR(double(faces.max.y) - faces.min.y, 60 * 6 / 768.0, 1e-5);
  // Centred on the screen box: only the side bearings offset it; the box
  // lies about the origin.
  EXPECT_NEAR(layer.fTranslateX, 0, 0.05);
  EXPECT_NEAR(double(layer.aabb.min.x) + layer.aabb.max.x, 0, 1e-5);
}

// In a fresh process, whose fonts no earlier test loaded: exits with 0 when
// a new layer names the first font without holding the fonts, and building
// its glyphs is what loads them.
[[noreturn]] void exitWithWhatANewLayerLoads() {
  constexpr std::size_t kMiB = 1 << 20;
  const std::size_t before = zt::test::heapInUse();
  TLayerText layer;
  if (layer.fFont != "DejaVu Sans") std::_Exit(1);
  if (zt::test::heapInUse() > before + kMiB) std::_Exit(2);
  layer.createGeometry(true);
  if (layer.Font == nullptr || zt::test::heapInUse() < before + 4 * kMiB) std::_Exit(3);
  std::_Exit(0);
}

TEST(LayerTextFont, ANewLayerNamesTheFirstFontWithoutLoadingTheFonts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWithWhatANewLayerLoads(), ::testing::ExitedWithCode(0), "");
}

// Layers of one face refer to the one style of the process's fonts: a layer
// holds its meshes, not a copy of its font (about 1 MB a style).
TEST(LayerTextFont, LayersOfOneFaceShareTheStyleOfTheProcesssFonts) {
  const TVectorFont* bold = FindVectorFont(VectorFonts(), "DejaVu Sans", true, false);
  const TVectorFont* italic = FindVectorFont(VectorFonts(), "DejaVu Sans", false, true);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(italic, nullptr);
  constexpr int kLayers = 40;
  std::vector<std::unique_ptr<TLayerText>> layers;
  const std::size_t before = zt::test::heapInUse();
  for (int i = 0; i < kLayers; ++i) {
    auto layer = std::make_unique<TLayerText>();
    layer->fText = "A";
    layer->fItalic = i % 2 == 1;
    layer->fBold = !layer->fItalic;
    layer->createGeometry(true);
    layers.push_back(std::move(layer));
  }
  const std::size_t perLayer = (zt::test::heapInUse() - before) / kLayers;
  for (int i = 0; i < kLayers; ++i) EXPECT_EQ(layers[std::size_t(i)]->Font, i % 2 ? italic : bold) << i;
  EXPECT_LT(perLayer, std::size_t{64} << 10) << "bytes a layer of one letter holds";
}

// The bytes of a layer's meshes as they are: what they hold, not room.
std::size_t meshBytes(const TLayerText& layer) {
  std::size_t bytes = 0;
  for (const TGeometry* mesh : {&layer.geom, &layer.geomAlias, &layer.mGeomZ, &layer.mGeomZAlias, &layer.mGeomBorder,
                                &layer.mGeomBorderAlias, &layer.mGeomBackground, &layer.mGeomBackgroundAlias}) {
    bytes += mesh->vertices.size() * sizeof(TCustomVertex) + mesh->indices.size() * sizeof(std::int32_t);
  }
  return bytes;
}

// A built layer holds its meshes and little more: no room its vectors grew
// into, no second copy of positions while the text is straight; bent, it
// keeps what it needs to bend again and goes back to straight exactly.
TEST(LayerTextMemory, BuiltLayerHoldsItsMeshesAndLittleMore) {
  constexpr int kLayers = 8;
  // The first build reads the process's fonts.
  TLayerText().createGeometry(true);
  std::vector<std::unique_ptr<TLayerText>> layers;
  const std::size_t before = zt::test::heapInUse();
  for (int i = 0; i < kLayers; ++i) {
    layers.push_back(std::make_unique<TLayerText>());
    layers.back()->createGeometry(true);
  }
  const std::size_t perLayer = (zt::test::heapInUse() - before) / kLayers;
  const std::size_t meshes = meshBytes(*layers.front());
  ASSERT_GT(meshes, std::size_t{0});
  EXPECT_LT(perLayer, meshes + meshes / 8 + (std::size_t{8} << 10))
      << "heap of a \"New Text\" layer " << perLayer << " bytes, its meshes " << meshes;

  TLayerText& layer = *layers.front();
  std::vector<TVector3> straight;
  for (const TCustomVertex& v : layer.mGeomZ.vertices) straight.push_back(v.position);
  layer.fForm = TLayerTextFormSin;
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueFormValue2] = 0.3;
  layer.update(0, 0, 5);
  layer.updateGeometry(0, screen(layer.fScaleX, layer.fScaleY));
  std::size_t moved = 0;
  for (std::size_t i = 0; i < straight.size(); ++i) moved += layer.mGeomZ.vertices[i].position != straight[i];
  EXPECT_GT(moved, straight.size() / 2) << "the wave bends the walls";
  layer.fForm = TLayerTextFormSimple;
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueFormValue2] = 0.2;
  layer.update(0, 0, 5);
  layer.updateGeometry(0, screen(layer.fScaleX, layer.fScaleY));
  ASSERT_EQ(layer.mGeomZ.vertices.size(), straight.size());
  for (std::size_t i = 0; i < straight.size(); ++i) EXPECT_EQ(layer.mGeomZ.vertices[i].position, straight[i]) << i;
}

// Where the GPU slots exist, a built layer keeps one compact copy of its
// meshes, the drawn one, which holds what the built meshes draw: its heap
// is well under the meshes a layer without slots keeps.
TEST(LayerTextMemory, PlacedLayerHoldsOnlyItsDrawnMeshOfWhatItsMeshesDraw) {
  constexpr int kLayers = 8;
  TLayerText().createGeometry(true);
  const struct {
    const char* what;
    TLayerTextForm form;
    double border;
  } looks[] = {{"straight", TLayerTextFormSimple, 1}, {"bent", TLayerTextFormIzgib, 1}, {"banded", TLayerTextFormSimple, 3}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.what);
    const auto make = [&] {
      auto layer = std::make_unique<TLayerText>();
      layer->fForm = look.form;
      layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueFormValue2] = 0.3;
      layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueBorder] = look.border;
      layer->createGeometry(true);
      return layer;
    };
    const std::unique_ptr<TLayerText> built = make();
    const std::size_t builtBytes = meshBytes(*built);
    ASSERT_GT(builtBytes, std::size_t{0});

    TGeometryContainer slots[kGpuSlotCount] = {TGeometryContainer(std::make_shared<testing::FakeBufferBackend>()),
                                               TGeometryContainer(std::make_shared<testing::FakeBufferBackend>())};
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      slots[slot].Init(65535, 65535);
      GeometryContainers[slot] = &slots[slot];
    }
    std::vector<std::unique_ptr<TLayerText>> layers;
    const std::size_t before = zt::test::heapInUse();
    for (int i = 0; i < kLayers; ++i) layers.push_back(make());
    const std::size_t perLayer = (zt::test::heapInUse() - before) / kLayers;
    const TLayerText& placed = *layers.front();
    EXPECT_TRUE(placed.meshesDropped());
    EXPECT_LT(perLayer, placed.drawnMesh().bytes() + placed.drawnMesh().bytes() / 8 + (std::size_t{12} << 10));
    EXPECT_LT(perLayer, builtBytes / 2) << "heap of a placed layer " << perLayer << ", meshes built " << builtBytes;

    const std::pair<TTextPart, const TGeometry*> parts[] = {
        {TTextPart::Faces, &built->geom},       {TTextPart::FaceOutline, &built->geomAlias},
        {TTextPart::Walls, &built->mGeomZ},     {TTextPart::WallOutline, &built->mGeomZAlias},
        {TTextPart::Band, &built->mGeomBorder}, {TTextPart::BandOutline, &built->mGeomBorderAlias}};
    for (const auto& [part, mesh] : parts) {
      const TGeometry drawn = placed.drawnMesh().part(part);
      ASSERT_EQ(drawn.indices.size(), mesh->indices.size()) << int(part);
      for (std::size_t k = 0; k < drawn.indices.size(); ++k) {
        const TCustomVertex& a = drawn.vertices[std::size_t(drawn.indices[k])];
        const TCustomVertex& b = mesh->vertices[std::size_t(mesh->indices[k])];
        ASSERT_TRUE(a.position == b.position && a.color == b.color && a.texCoord == b.texCoord &&
                    a.texCoord2 == b.texCoord2)
            << int(part) << " index " << k;
      }
    }
    layers.clear();
    for (auto& slot : GeometryContainers) slot = nullptr;
  }
}

TEST_F(SquareText, OneGlyphBuildsFaceOutlineBandAndWallsOfKnownSize) {
  layer.fText = "A";
  set(KeyFrameValueBorder, 2);
  layer.createGeometry(true);
  EXPECT_EQ(layer.geom.vertices.size(), 4u);
  EXPECT_EQ(layer.geom.indices.size(), 6u);
  EXPECT_EQ(layer.geomAlias.vertices.size(), 4u);
  EXPECT_EQ(layer.geomAlias.indices.size(), 8u);
  // Four walls sharing the vertices of consecutive edges: 4 + 3 * 2.
  EXPECT_EQ(layer.mGeomZ.vertices.size(), 10u);
  EXPECT_EQ(layer.mGeomZ.indices.size(), 24u);
  // Two lines per edge and one more for the first.
  EXPECT_EQ(layer.mGeomZAlias.vertices.size(), 18u);
  EXPECT_EQ(layer.mGeomBorder.vertices.size(), 16u);
  EXPECT_EQ(layer.mGeomBorder.indices.size(), 24u);
  EXPECT_EQ(layer.mGeomBorderAlias.vertices.size(), 16u);
  EXPECT_TRUE(layer.fGeomZ.empty()) << "straight, the walls hold their own positions";

  // The square's face spans 10 glyph units, y flipped, at depth z.
  const double s = scale();
  const TAABB2 face = boxOf(layer.geom);
  EXPECT_NEAR(double(face.max.x) - face.min.x, 10 * s, 1e-6);
  for (const TCustomVertex& v : layer.geom.vertices) {
    EXPECT_FLOAT_EQ(v.position.z, float(layer.z));
    EXPECT_EQ(v.normal, (TVector3{0, 0, -1}));
  }
}

TEST_F(SquareText, SideWallNormalsPointOutOfTheGlyphAndWallsSpanTheDepth) {
  layer.fText = "O";
  layer.createGeometry(true);
  const TAABB2 face = boxOf(layer.geom);
  const double cx = (double(face.min.x) + face.max.x) / 2, cy = (double(face.min.y) + face.max.y) / 2;
  const double half = (double(face.max.x) - face.min.x) / 2;
  ASSERT_EQ(layer.mGeomZ.indices.size(), 8u * 6);
  int outerWalls = 0, holeWalls = 0;
  for (std::size_t t = 0; t < layer.mGeomZ.indices.size(); t += 3) {
    const TCustomVertex& a = layer.mGeomZ.vertices[std::size_t(layer.mGeomZ.indices[t])];
    const TCustomVertex& b = layer.mGeomZ.vertices[std::size_t(layer.mGeomZ.indices[t + 1])];
    const TCustomVertex& c = layer.mGeomZ.vertices[std::size_t(layer.mGeomZ.indices[t + 2])];
    // The third vertex of both triangles of a wall is its own; the first
    // two may be shared with the previous wall and keep its normal.
    const TVector3 n = c.normal;
    EXPECT_NEAR(std::hypot(n.x, n.y, n.z), 1, 1e-6);
    EXPECT_FLOAT_EQ(n.z, 0);
    const double mx = (a.position.x + b.position.x + c.position.x) / 3 - cx;
    const double my = (a.position.y + b.position.y + c.position.y) / 3 - cy;
    // Outer walls lie farther out than the hole's (at 2/10 of the size).
    const bool outer = std::max(std::fabs(mx), std::fabs(my)) > half * 0.6;
    const double outward = n.x * mx + n.y * my;
    if (outer) {
      EXPECT_GT(outward, 0) << "outer wall faces away from the glyph";
      ++outerWalls;
    } else {
      EXPECT_LT(outward, 0) << "hole wall faces into the hole";
      ++holeWalls;
    }
    // Each triangle reaches from the front face to the back.
    const float zs[] = {a.position.z, b.position.z, c.position.z};
    EXPECT_FLOAT_EQ(*std::min_element(std::begin(zs), std::end(zs)), float(layer.z));
    EXPECT_FLOAT_EQ(*std::max_element(std::begin(zs), std::end(zs)), float(layer.z + layer.fZ));
  }
  EXPECT_EQ(outerWalls, 8);
  EXPECT_EQ(holeWalls, 8);
}

TEST_F(SquareText, ZeroLengthEdgesGetNoWallAndTooShortContoursNoBand) {
  TSymbol& a = font.Symbols[0].Symbol;
  // A repeated point: the edge 1 -> 2 has no length.
  a.PlusPolygons[0] = testing::contourOf({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}});
  TFontGeometry oneEdge;
  oneEdge.Vertices = {{2, 2}, {5, 5}};
  oneEdge.Indices = {0, 1};
  a.MinusPolygons.push_back(oneEdge);
  layer.fText = "A";
  set(KeyFrameValueBorder, 3);
  layer.createGeometry(true);
  // Four walls of the square and one of the single edge; no NaN anywhere.
  EXPECT_EQ(layer.mGeomZ.indices.size(), 5u * 6);
  for (const TGeometry* mesh : {&layer.mGeomZ, &layer.mGeomBorder, &layer.geom}) {
    for (const TCustomVertex& v : mesh->vertices) {
      EXPECT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
  }
  // The band runs along the square only; the two edges touching the
  // repeated point get no piece of it.
  EXPECT_EQ(layer.mGeomBorder.indices.size(), 3u * 6);
}

TEST_F(SquareText, TwoRightAlignedLinesEndAtTheScreenEdgeOneLineApart) {
  layer.fText = "AB\rC";
  layer.fAlignment = TLayerTextAlignmentRight;
  layer.createGeometry(true);
  const double s = scale();
  ASSERT_EQ(layer.MoveSymbol.size(), 5u);
  // Pens after "B" and after "C" lie on the right edge (fScaleX = 6).
  EXPECT_NEAR(layer.MoveSymbol[2].x, 6, 1e-5);
  EXPECT_NEAR(layer.MoveSymbol[4].x, 6, 1e-5);
  EXPECT_NEAR(layer.MoveSymbol[0].x, 6 - 24 * s, 1e-5);
  EXPECT_NEAR(layer.MoveSymbol[3].x, 6 - 12 * s, 1e-5);
  EXPECT_FLOAT_EQ(layer.MoveSymbol[0].y, 0);
  EXPECT_NEAR(layer.MoveSymbol[3].y, 10 * s, 1e-6);
  // The built block ends at the screen box's right edge once placed.
  EXPECT_NEAR(layer.aabb.max.x + layer.fTranslateX, 3 - 2 * s, 1e-4);

  // A trailing line break starts an empty last line.
  layer.fText = "A\r";
  layer.fAlignment = TLayerTextAlignmentCenter;
  layer.createGeometry(true);
  ASSERT_EQ(layer.MoveSymbol.size(), 3u);
  EXPECT_NEAR(layer.MoveSymbol[2].x, 3, 1e-5);
  EXPECT_NEAR(layer.MoveSymbol[2].y, 10 * s, 1e-6);
}

TEST_F(SquareText, TextWithoutGlyphsBuildsEmptyMeshesAndNoPlate) {
  layer.fBackground = true;
  for (const char* text : {"", "zz", "\r"}) {
    layer.fText = text;
    layer.createGeometry(true);
    EXPECT_TRUE(layer.geom.vertices.empty()) << text;
    EXPECT_TRUE(layer.mGeomZ.vertices.empty()) << text;
    EXPECT_TRUE(layer.mGeomBackground.vertices.empty()) << text;
    EXPECT_TRUE(std::isfinite(layer.fTranslateX)) << text;
    EXPECT_TRUE(layer.mWasCreate);
  }
}

TEST_F(SquareText, BandWidthFollowsBorderAndIsRebuiltWhenBorderAnimates) {
  layer.fText = "A";
  layer.createGeometry(true);
  const double s = scale();
  EXPECT_TRUE(layer.mGeomBorder.vertices.empty()) << "Border 1: no band is drawn, none is built";
  EXPECT_TRUE(layer.mGeomBorderAlias.vertices.empty());

  // Border 3 reaches the band through the per-frame update alone.
  set(KeyFrameValueBorder, 3);
  layer.updateGeometry(0, screen(layer.fScaleX, layer.fScaleY));
  const TAABB2 wide = boxOf(layer.mGeomBorder);
  EXPECT_NEAR(double(wide.max.x) - wide.min.x, 14 * s, 1e-5) << "2 glyph units on each side";
  EXPECT_TRUE(layer.fGeomBorder.empty()) << "straight, the band holds its own positions";
  set(KeyFrameValueBorder, 1);
  layer.updateGeometry(0, screen(layer.fScaleX, layer.fScaleY));
  EXPECT_TRUE(layer.mGeomBorder.vertices.empty()) << "back to Border 1: the band is dropped";
}

TEST_F(SquareText, FormsBendTheTextByTheirFormula) {
  layer.fText = "A";
  layer.createGeometry(true);
  layer.fAabbText.clear();
  layer.fAabbText.expandBy(0.0f, -1.0f);
  layer.fAabbText.expandBy(4.0f, 1.0f);
  const TVector3Array base = {{0, 0.5f, -5}, {1, 0.5f, -5}, {2, 1, -5}, {3, 0.5f, -5}, {4, 0.5f, -5}};
  TGeometry mesh;
  mesh.vertices.resize(base.size());
  const double pi = std::numbers::pi;
  const struct {
    TLayerTextForm form;
    double f2;
    std::array<double, 5> y;
  } cases[] = {
      {TLayerTextFormSimple, 0.1, {0.5, 0.5, 1, 0.5, 0.5}},
      {TLayerTextFormSin, 0.1, {0.5, 0.6, 1, 0.4, 0.5}},
      {TLayerTextFormSin, 0, {0.5, 0.5, 1, 0.5, 0.5}},
      {TLayerTextFormVipukl, 0.5, {0.5, 0.5 + std::sin(pi / 4) * 0.5 * -0.5, 1, 0.5 + std::sin(3 * pi / 4) * 0.5 * -0.5, 0.5}},
      {TLayerTextFormIzgib, 1, {0.5, 0.5 + std::pow(0.25, 4) * -1, 1 + std::pow(0.5, 4) * -0.5,
                                0.5 + std::pow(0.75, 4) * -1, 0.5 - 1}},
  };
  for (const auto& c : cases) {
    layer.fForm = c.form;
    set(KeyFrameValueFormValue1, 2 * pi);
    set(KeyFrameValueFormValue2, c.f2);
    layer.ChangeForm(mesh, base);
    for (std::size_t i = 0; i < base.size(); ++i) {
      EXPECT_NEAR(mesh.vertices[i].position.y, c.y[i], 1e-5) << int(c.form) << " vertex " << i;
      EXPECT_EQ(mesh.vertices[i].position.x, base[i].x);
      EXPECT_EQ(mesh.vertices[i].position.z, base[i].z);
    }
  }
}

TEST_F(SquareText, LightingDarkensWallsTurnedAwayFromTheLight) {
  layer.fText = "A";
  layer.fUseLighting = true;
  set(KeyFrameValueColorX, 1);
  set(KeyFrameValueColorY, 0.5);
  set(KeyFrameValueColorZ, 0);
  set(KeyFrameValueColorZX, 1);
  set(KeyFrameValueColorZY, 1);
  set(KeyFrameValueColorZZ, 1);
  // Light straight into the screen, then from the left at 60 degrees.
  set(KeyFrameValueLightDirPhi, 0);
  set(KeyFrameValueLightDirTheta, 0);
  layer.createGeometry(true);
  EXPECT_NEAR(layer.fLightDir.z, 1, 1e-6);
  for (const TCustomVertex& v : layer.geom.vertices) {
    EXPECT_NEAR(v.color.x, 1, 1e-6);
    EXPECT_NEAR(v.color.y, 0.5, 1e-6);
  }
  for (const TCustomVertex& v : layer.mGeomZ.vertices) EXPECT_NEAR(v.color.x, 0, 1e-6) << "walls edge-on to the light";

  set(KeyFrameValueLightDirPhi, 60);
  layer.createGeometry(false);
  // Only the left wall (normal -x) faces a light running towards +x.
  for (const TCustomVertex& v : layer.mGeomZ.vertices) {
    const double e = std::max(0.0, -double(v.normal.x) * std::sin(std::numbers::pi / 3));
    EXPECT_NEAR(v.color.x, e, 1e-5);
  }
  for (const TCustomVertex& v : layer.geom.vertices) EXPECT_NEAR(v.color.x, 0.5, 1e-5);
}

TEST_F(SquareText, PlateIsTheTextBoxEnlargedBehindTheExtrusion) {
  layer.fText = "A";
  layer.fBackground = true;
  layer.createGeometry(true);
  const TAABB2 text = boxOf(layer.geom);
  const TAABB2 plate = boxOf(layer.mGeomBackground);
  EXPECT_NEAR(double(plate.max.x) - plate.min.x, 1.9 * (double(text.max.x) - text.min.x), 1e-5);
  EXPECT_NEAR(double(plate.max.y) - plate.min.y, 1.9 * (double(text.max.y) - text.min.y), 1e-5);
  EXPECT_FLOAT_EQ(layer.mGeomBackground.vertices.back().position.z, float(layer.z + layer.fZ + 0.1));
  EXPECT_EQ(layer.mGeomBackgroundAlias.indices.size(), 8u);
}

TEST(LayerTextShadow, TextureSideIsTheLargestPowerOfTwoBelowTheViewportUpTo512) {
  const std::pair<int, int> cases[] = {{800, 512}, {600, 512}, {300, 256}, {200, 128}, {2000, 512}, {1, 1}, {0, 1}};
  for (const auto& [viewport, side] : cases) EXPECT_EQ(TLayerText::shadowTextureSide(viewport), side) << viewport;
}

}  // namespace
}  // namespace zt::engine
