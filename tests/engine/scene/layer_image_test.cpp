// Picture and background layers on geometry containers over a recording
// buffer backend: the meshes they build, how they refresh them per GPU slot,
// and the guards against values that would divide by zero.

#include "engine/scene/layer_image.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/scene/layer_background.h"
#include "engine/pictures/texture_container_group.h"
#include "fake_buffer_backend.h"
#include "fake_texture_backend.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/picture_files.h"

namespace zt::engine {
namespace {

constexpr std::uint32_t kStrip = 5;  // GL_TRIANGLE_STRIP

TAABB2 box(float x0, float y0, float x1, float y1) {
  TAABB2 b;
  b.expandBy(x0, y0);
  b.expandBy(x1, y1);
  return b;
}

// Both GPU slots' containers on recording backends, registered process-wide
// for the layers.
class LayerMeshes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 0; slot < 2; ++slot) {
      containers_[slot] =
          std::make_unique<TGeometryContainer>(std::make_shared<testing::FakeBufferBackend>());
      containers_[slot]->Init(65535, 65535);
      GeometryContainers[std::size_t(slot)] = containers_[slot].get();
    }
  }
  void TearDown() override {
    for (auto& entry : GeometryContainers) entry = nullptr;
  }

  // The CPU copy of a mesh's vertices in a slot's container.
  std::vector<TCustomVertex> placed(int slot, const TGeometryBatch& batch) const {
    const TGeometryMemory* block = containers_[slot]->GetItems(batch.beginbuffer);
    if (block == nullptr) return {};
    const auto v = block->Vertices();
    return {v.begin() + batch.vertexBegin, v.begin() + batch.vertexEnd};
  }

  // The layer's mesh as the slot's container holds it: once placed, a layer
  // keeps its meshes' templates and indices, and the containers their
  // vertices.
  TGeometry held(const TLayerImage& layer, const TGeometry& mesh, int slot = 0) const {
    const std::pair<const TGeometry*, const TGeometryBatch*> meshes[] = {
        {&layer.geom, &layer.mGeometryBatch},
        {&layer.mGeomDirka, &layer.mDirkaBatch},
        {&layer.mGeomBackground, &layer.mBackgroundBatch},
        {&layer.mGeomBorder, &layer.mBorderBatch},
        {&layer.mGeomShadow, &layer.mShadowBatch},
        {&layer.mGeomDirkaShadow, &layer.mDirkaShadowBatch},
        {&layer.mGeomBackgroundShadow, &layer.mBackgroundShadowBatch}};
    TGeometry out = mesh;
    for (const auto& [m, batch] : meshes) {
      if (m == &mesh && mesh.vertices.empty()) out.vertices = placed(slot, *batch);
    }
    return out;
  }

  // Every vertex value of the layer's meshes, in both slots, is finite.
  void expectAllFinite(const TLayerImage& layer, const std::string& what) const {
    for (const TGeometry* mesh : {&layer.geom, &layer.mGeomDirka, &layer.mGeomBackground, &layer.mGeomBorder,
                                  &layer.mGeomShadow, &layer.mGeomDirkaShadow, &layer.mGeomBackgroundShadow}) {
      for (int slot = 0; slot < 2; ++slot) {
        for (const TCustomVertex& v : held(layer, *mesh, slot).vertices) {
          for (const float f : {v.position.x, v.position.y, v.position.z, v.texCoord.x, v.texCoord.y,
                                v.texCoord2.x, v.texCoord2.y, v.color.x, v.color.y, v.color.z, v.color.w}) {
            ASSERT_TRUE(std::isfinite(f)) << what;
          }
        }
      }
    }
    for (const TAnimationValue& v : layer.mKeyFrames.KeyFrameValue) {
      ASSERT_TRUE(std::isfinite(v.OldValue[0]) && std::isfinite(v.OldValue[1])) << what;
    }
  }

  std::unique_ptr<TGeometryContainer> containers_[2];
};

// A picture layer as a photo of the given size in its power-of-two texture.
void asPhoto(TLayerImage& layer, std::uint32_t width, std::uint32_t height, std::uint32_t width2,
             std::uint32_t height2) {
  layer.mWidth = width;
  layer.mHeight = height;
  layer.mWidth2 = width2;
  layer.mHeight2 = height2;
}

TKeyFrameValueArray& firstKeyFrame(TLayer& layer) { return layer.mKeyFrames.GetItems(0)->KeyFrameValue; }

// The vertex k of ring r of a mesh.
TCustomVertex ringVertex(const TGeometry& mesh, int ring, std::size_t k) {
  return mesh.vertices[std::size_t(ring) * mesh.beginVertices.size() + k];
}

TEST(LayerImage, NewPictureLayerDefaults) {
  TLayerImage layer;
  EXPECT_EQ(layer.kind(), TLayerKind::Image);
  EXPECT_EQ(layer.name, "image");
  EXPECT_EQ(layer.renderLevel, 100000);
  EXPECT_TRUE(layer.blur);
  EXPECT_TRUE(layer.mSaveProportion);
  EXPECT_EQ(layer.radius3, 0.05);
  EXPECT_EQ(layer.numPoints, 100);
  EXPECT_EQ(layer.mColor, (TVector3{1, 1, 1}));
  EXPECT_FALSE(layer.mWasCreate);
  EXPECT_FALSE(IsValidID(layer.mTextureId));
  EXPECT_FALSE(IsValidID(layer.mMaskId));
  EXPECT_FALSE(IsValidID(layer.mBackgroundId));
  EXPECT_EQ(firstKeyFrame(layer)[KeyFrameValueAlpha], 1);
  // Nothing to wait for without pictures.
  EXPECT_TRUE(layer.wasLoad(0, 0));
  const std::unique_ptr<TLayer> other = layer.Allocate();
  EXPECT_NE(dynamic_cast<TLayerImage*>(other.get()), nullptr);
  EXPECT_EQ(other->kind(), TLayerKind::Image);
}

TEST(LayerImage, TransparencyFromOpacityElseFromThePicturesKey) {
  const std::uint32_t opaque = TTextureContainerGroup::createGroup(
      1024, 1024, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR, false, 0);
  const std::uint32_t clear = TTextureContainerGroup::createGroup(
      1024, 1024, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGRA, true, 0);
  ASSERT_NE(opaque, kInvalidTextureGroup);
  ASSERT_NE(clear, kInvalidTextureGroup);
  struct Case {
    const char* what;
    double alpha, globalAlpha;
    TID picture;
    bool transparent;
  };
  const Case cases[] = {
      {"no picture", 1, 1, TID{}, false},
      {"opaque picture", 1, 1, TID{0, opaque}, false},
      {"picture with alpha", 1, 1, TID{0, clear}, true},
      {"half opacity", 0.5, 1, TID{}, true},
      {"slide fading", 1, 0.5, TID{0, opaque}, true},
  };
  for (const Case& c : cases) {
    TLayerImage layer;
    firstKeyFrame(layer)[KeyFrameValueAlpha] = c.alpha;
    layer.update(0, 0, 1);
    layer.setGlobalAlpha(c.globalAlpha);
    layer.mTextureId = c.picture;
    EXPECT_EQ(layer.isTransparent(), c.transparent) << c.what;
  }
}

// Both slots' texture managers on a fake texture backend, fed with picture
// files the test writes.
class LayerPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t slot = 0; slot < 2; ++slot) {
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>(&backend_);
      TEXTURES[slot]->Init(false, 4096);
    }
  }
  void TearDown() override {
    for (auto& manager : TEXTURES) manager.reset();
  }

  static std::string pictureFile(const std::string& name, int width, int height) {
    const std::string path = zt::testing::pictureFile(name + ".bmp", width, height, 0xFF808080u);
    EXPECT_FALSE(path.empty());
    return path;
  }
  static TID registered(const std::string& path, std::uint32_t& width, std::uint32_t& height,
                        std::uint32_t& width2, std::uint32_t& height2) {
    TID id;
    for (auto& manager : TEXTURES) {
      id = manager->loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false,
                                0, 0, width, height, width2, height2);
    }
    return id;
  }

  testing::FakeTextureBackend backend_;
};

TEST_F(LayerPictures, LoadImageRegistersWithBothSlotsAndKeepsTheSizes) {
  TLayerImage layer;
  const std::string path = pictureFile("photo", 300, 200);
  ASSERT_TRUE(layer.loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  EXPECT_EQ(layer.mWidth, 300u);
  EXPECT_EQ(layer.mHeight, 200u);
  EXPECT_EQ(layer.mWidth2, 512u);
  EXPECT_EQ(layer.mHeight2, 256u);
  EXPECT_EQ(TEXTURES[0]->getPath(layer.mTextureId), path);
  EXPECT_EQ(TEXTURES[1]->getPath(layer.mTextureId), path);
  layer.update(0, 0, 1);
  EXPECT_FALSE(layer.isTransparent());  // a 24-bit picture at full opacity

  // A string that names nothing measurable leaves the layer as it was.
  TLayerImage other;
  EXPECT_FALSE(other.loadImage("", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  EXPECT_FALSE(IsValidID(other.mTextureId));
  EXPECT_EQ(other.mWidth, 0u);
}

TEST_F(LayerPictures, ReferencesDecideWhatSlotZeroWaitsFor) {
  TLayerImage layer;
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  layer.mTextureId =
      registered(pictureFile("picture", 64, 64), layer.mWidth, layer.mHeight, layer.mWidth2, layer.mHeight2);
  layer.mBackgroundId = registered(pictureFile("plate", 32, 32), w, h, w2, h2);
  ASSERT_TRUE(IsValidID(layer.mTextureId));
  ASSERT_TRUE(IsValidID(layer.mBackgroundId));

  // Slot 0 never waits for pictures nobody references.
  EXPECT_TRUE(layer.wasLoad(0, 0));
  EXPECT_EQ(TEXTURES[0]->StagingState(), 0);

  // With the layer's references it waits, and asks for the picture first
  // (the manager's first call for a new texture format only prepares it).
  layer.AddRef(0);
  EXPECT_FALSE(layer.wasLoad(0, 0));
  EXPECT_FALSE(layer.wasLoad(0, 0));
  EXPECT_EQ(TEXTURES[0]->StagingState(), 1);
  EXPECT_EQ(TEXTURES[0]->StagedId(), layer.mTextureId);

  // Slot 1 (the editor) waits whatever the references, picture first too.
  EXPECT_FALSE(layer.wasLoad(0, 1));
  EXPECT_FALSE(layer.wasLoad(0, 1));
  EXPECT_EQ(TEXTURES[1]->StagedId(), layer.mTextureId);

  // Dropping the references ends the wait on slot 0 again.
  layer.Release(0);
  EXPECT_TRUE(layer.wasLoad(0, 0));
}

TEST_F(LayerMeshes, PhotoQuadSpansItsHalfDiagonalWithTheUsedTexturePart) {
  TLayerImage layer;
  asPhoto(layer, 1600, 1200, 2048, 2048);
  layer.createGeometry(true);
  ASSERT_TRUE(layer.mWasCreate);
  EXPECT_DOUBLE_EQ(layer.pw, 0.8);
  EXPECT_DOUBLE_EQ(layer.ph, 0.6);

  // The outer ring of the picture is the quad itself, texture corners at
  // the used part of the texture; the mask coordinates stay 0 without a mask.
  ASSERT_EQ(layer.geom.beginVertices.size(), 4u);
  const struct {
    float x, y, u, v;
  } corners[] = {{-0.8f, -0.6f, 0, 0},
                 {0.8f, -0.6f, 0.78125f, 0},
                 {0.8f, 0.6f, 0.78125f, 0.5859375f},
                 {-0.8f, 0.6f, 0, 0.5859375f}};
  for (std::size_t k = 0; k < 4; ++k) {
    const TCustomVertex& v = ringVertex(held(layer, layer.geom), 2, k);
    EXPECT_FLOAT_EQ(v.position.x, corners[k].x) << k;
    EXPECT_FLOAT_EQ(v.position.y, corners[k].y) << k;
    EXPECT_FLOAT_EQ(v.position.z, -5) << k;
    EXPECT_FLOAT_EQ(v.texCoord.x, corners[k].u) << k;
    EXPECT_FLOAT_EQ(v.texCoord.y, corners[k].v) << k;
    EXPECT_FLOAT_EQ(v.color.w, 0) << k;  // the soft outer edge
    EXPECT_FLOAT_EQ(ringVertex(held(layer, layer.geom), 0, k).color.w, 1) << k;
  }
  EXPECT_FLOAT_EQ(layer.aabb.min.x, -0.8f);
  EXPECT_FLOAT_EQ(layer.aabb.max.y, 0.6f);

  // The shadow outline: a rounded rectangle over the same box whose first
  // and last points are the ends of its top side (the ring closes between
  // them), its texture coordinates inside the used part.
  const std::size_t n = layer.mGeomShadow.beginVertices.size();
  ASSERT_EQ(n, 100u);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomShadow), 2, 0).position.x, 0.8 - 0.05, 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomShadow), 2, 0).position.y, -0.6, 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomShadow), 2, n - 1).position.x, -(0.8 - 0.05), 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomShadow), 2, n - 1).position.y, -0.6, 1e-6);
  // The bottom-right corner's middle point lies on the corner's arc.
  const TCustomVertex& arc = ringVertex(held(layer, layer.mGeomShadow), 2, 37);
  EXPECT_NEAR(std::hypot(arc.position.x - 0.75, arc.position.y - 0.55), 0.05, 1e-6);
  float minX = 1, maxX = -1, maxU = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const TCustomVertex& v = ringVertex(held(layer, layer.mGeomShadow), 2, k);
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    maxU = std::max(maxU, v.texCoord.x);
    EXPECT_GE(v.texCoord.y, -1e-6f);
    EXPECT_LE(v.texCoord.y, 0.5859375f + 1e-6f);
  }
  // The rounded corners' points lie a hair inside the quad's sides.
  EXPECT_NEAR(minX, -0.8, 1e-4);
  EXPECT_NEAR(maxX, 0.8, 1e-4);
  EXPECT_NEAR(maxU, 0.78125, 1e-4);

  // Seven meshes, placed at the same place in both slots.
  for (const TGeometryBatch* batch :
       {&layer.mGeometryBatch, &layer.mDirkaBatch, &layer.mBackgroundBatch, &layer.mBorderBatch,
        &layer.mShadowBatch, &layer.mDirkaShadowBatch, &layer.mBackgroundShadowBatch}) {
    ASSERT_TRUE(IsValidBatch(*batch));
    EXPECT_EQ(placed(0, *batch), placed(1, *batch));
    EXPECT_EQ(containers_[0]->GetItems(batch->beginbuffer)->GetTypeOfGeometry(), kStrip);
  }
  // The containers hold the vertices; the layer keeps its templates.
  EXPECT_TRUE(layer.geom.vertices.empty());
  EXPECT_EQ(layer.geom.indices.size(), 20u);
  EXPECT_FALSE(IsValidBatch(layer.mGeometryBatchAlias));
}

// A layer whose meshes are reserved first is built in that room: building
// on a helper thread then allocates nothing there, whatever the outline.
TEST(LayerImage, ReservedMeshesAreBuiltWithoutGrowing) {
  for (const int points : {0, 1, 2, 3, 37, 100, 1000}) {
    TLayerImage layer;
    asPhoto(layer, 1600, 1200, 2048, 2048);
    layer.numPoints = points;
    layer.reserveMeshes();
    TGeometry* meshes[] = {&layer.geom,       &layer.mGeomShadow,           &layer.mGeomDirka,
                           &layer.mGeomDirkaShadow, &layer.mGeomBackground, &layer.mGeomBackgroundShadow,
                           &layer.mGeomBorder};
    std::vector<const void*> room;
    for (const TGeometry* mesh : meshes)
      room.insert(room.end(), {mesh->vertices.data(), mesh->indices.data(), mesh->beginVertices.data()});
    layer.buildPictureMeshes();
    std::size_t k = 0;
    for (const TGeometry* mesh : meshes) {
      EXPECT_FALSE(mesh->vertices.empty()) << points << " mesh " << k / 3;
      EXPECT_EQ(mesh->vertices.data(), room[k++]) << points << " mesh " << k / 3;
      EXPECT_EQ(mesh->indices.data(), room[k++]) << points << " mesh " << k / 3;
      EXPECT_EQ(mesh->beginVertices.data(), room[k++]) << points << " mesh " << k / 3;
    }
  }
}

// Room taken from the meshes of freed layers builds the same meshes as room
// reserved anew, and a kept buffer serves only a need it holds without
// wasting more than as much again.
TEST(LayerImage, MeshesBuiltInKeptRoomAreThoseBuiltInFreshRoom) {
  const auto meshesOf = [](TLayer& layer) {
    return std::vector<TGeometry*>{&layer.geom,       &layer.mGeomShadow,           &layer.mGeomDirka,
                                   &layer.mGeomDirkaShadow, &layer.mGeomBackground, &layer.mGeomBackgroundShadow,
                                   &layer.mGeomBorder};
  };
  // The freed show: a background, then photos with outlines of 20, 100 and
  // 100 points (the last freed is used first).
  TMeshMemory memory;
  TLayerBackground background;
  background.createGeometry(true);
  TLayerImage::keepMeshMemory(background, memory);
  std::vector<std::vector<const void*>> keptVertices;
  for (const int points : {20, 100, 100}) {
    TLayerImage old;
    asPhoto(old, 800, 600, 1024, 1024);
    old.numPoints = points;
    old.createGeometry(true);
    std::vector<const void*> buffers;
    for (const TGeometry* mesh : meshesOf(old)) buffers.push_back(mesh->vertices.data());
    keptVertices.push_back(buffers);
    TLayerImage::keepMeshMemory(old, memory);
    for (const TGeometry* mesh : meshesOf(old)) {
      EXPECT_EQ(mesh->vertices.capacity(), 0u);
      EXPECT_EQ(mesh->indices.capacity(), 0u);
      EXPECT_EQ(mesh->beginVertices.capacity(), 0u);
    }
  }
  // 100 points takes the last photo's room and then the one before; 45 fits
  // neither the 20-point room (too small) nor any 100-point room (more than
  // twice as much), which it frees on its way; 0 points builds on quads.
  const std::vector<std::pair<int, int>> layers = {{100, 2}, {100, 1}, {45, -1}, {0, -1}};
  for (const auto& [points, reused] : layers) {
    TLayerImage kept, fresh;
    for (TLayerImage* layer : {&kept, &fresh}) {
      asPhoto(*layer, 1600, 1200, 2048, 2048);
      layer->numPoints = points;
      layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueBorder] = 0.1;
    }
    kept.reserveMeshes(&memory);
    fresh.reserveMeshes();
    const std::vector<TGeometry*> keptMeshes = meshesOf(kept), freshMeshes = meshesOf(fresh);
    if (reused >= 0) {
      EXPECT_EQ(keptMeshes[1]->vertices.data(), keptVertices[std::size_t(reused)][1]) << points;
      EXPECT_EQ(keptMeshes[5]->vertices.data(), keptVertices[std::size_t(reused)][5]) << points;
    }
    std::vector<const void*> room;
    for (const TGeometry* mesh : keptMeshes)
      room.insert(room.end(), {mesh->vertices.data(), mesh->indices.data(), mesh->beginVertices.data()});
    kept.buildPictureMeshes();
    fresh.buildPictureMeshes();
    for (std::size_t m = 0; m < keptMeshes.size(); ++m) {
      const TGeometry& a = *keptMeshes[m];
      const TGeometry& b = *freshMeshes[m];
      EXPECT_EQ(a.vertices, b.vertices) << points << " mesh " << m;
      EXPECT_EQ(a.indices, b.indices) << points << " mesh " << m;
      EXPECT_EQ(a.beginVertices, b.beginVertices) << points << " mesh " << m;
      // Built in the room given, which wastes at most as much again.
      EXPECT_EQ(a.vertices.data(), room[3 * m]) << points << " mesh " << m;
      EXPECT_EQ(a.indices.data(), room[3 * m + 1]) << points << " mesh " << m;
      EXPECT_EQ(a.beginVertices.data(), room[3 * m + 2]) << points << " mesh " << m;
      EXPECT_LE(a.vertices.capacity(), 2 * a.vertices.size()) << points << " mesh " << m;
      EXPECT_LE(a.indices.capacity(), 2 * a.indices.size()) << points << " mesh " << m;
    }
    EXPECT_EQ(kept.aabb.min.x, fresh.aabb.min.x);
    EXPECT_EQ(kept.aabb.max.y, fresh.aabb.max.y);
  }
}

TEST_F(LayerMeshes, RebuildingKeepsThePlacesOfMeshesOfTheSameSize) {
  TLayerImage layer;
  asPhoto(layer, 800, 600, 1024, 1024);
  layer.createGeometry(true);
  const TGeometryBatch picture = layer.mGeometryBatch, shadow = layer.mShadowBatch;
  const std::size_t blocks = containers_[0]->Count();
  const std::size_t used = containers_[0]->GetItems(0)->SizeOfVertices();
  layer.mColor = {0, 1, 0};
  layer.createGeometry(false);
  EXPECT_EQ(layer.mGeometryBatch, picture);
  EXPECT_EQ(containers_[0]->Count(), blocks);
  EXPECT_EQ(containers_[0]->GetItems(0)->SizeOfVertices(), used);
  EXPECT_EQ(placed(1, picture).front().color, (TVector4{0, 1, 0, 1}));

  // Fewer outline points: the shadow needs a new place.
  layer.numPoints = 40;
  layer.createGeometry(false);
  EXPECT_EQ(layer.mGeometryBatch, picture);
  EXPECT_NE(layer.mShadowBatch, shadow);
  EXPECT_EQ(placed(0, layer.mShadowBatch).size(), 3u * 40u);
  EXPECT_EQ(placed(1, layer.mShadowBatch), placed(0, layer.mShadowBatch));
  // The rebuilt outline: its outer ring is its template of 40 points.
  ASSERT_EQ(layer.mGeomShadow.beginVertices.size(), 40u);
  EXPECT_EQ(ringVertex(held(layer, layer.mGeomShadow), 2, 39).position, layer.mGeomShadow.beginVertices[39].position);
}

TEST_F(LayerMeshes, EdgeFactorIsAboutOnePercentOfTheScreenWithBlurAndNoMask) {
  // A layer box (1.6 x 1.2) a tenth of the screen box in both directions.
  const TAABB2 screen = box(-8, -6, 8, 6);
  struct Case {
    const char* what;
    bool blur, mask;
    double e;
  };
  const Case cases[] = {
      {"blur", true, false, 1.12}, {"blur with mask", true, true, 1}, {"sharp", false, false, 1}};
  for (const Case& c : cases) {
    TLayerImage layer;
    asPhoto(layer, 1600, 1200, 2048, 2048);
    layer.blur = c.blur;
    if (c.mask) layer.mMaskId = TID{0, 1};
    layer.createGeometry(true);
    EXPECT_NEAR(layer.edgeFactor(screen), c.e, 1e-6) << c.what;
    layer.updateGeometry(0, screen);
    EXPECT_NEAR(layer.GetKeyFrameOldValue(KeyFrameValueContur, 0), c.e, 1e-6) << c.what;
    // The picture's inner rings shrink by the factor, the outer one stays.
    EXPECT_NEAR(ringVertex(held(layer, layer.geom), 1, 2).position.x, 0.8 / c.e, 1e-6) << c.what;
    EXPECT_NEAR(ringVertex(held(layer, layer.geom), 2, 2).position.x, 0.8, 1e-6) << c.what;
  }
  // A larger scale makes the edge finer: twice the size, half the margin.
  TLayerImage layer;
  asPhoto(layer, 1600, 1200, 2048, 2048);
  layer.createGeometry(true);
  firstKeyFrame(layer)[KeyFrameValueScaleX] = 2;
  firstKeyFrame(layer)[KeyFrameValueScaleY] = 2;
  layer.update(0, 0, 1);
  EXPECT_NEAR(layer.edgeFactor(screen), 1.06, 1e-6);
}

TEST_F(LayerMeshes, BorderBandIsEquallyWideOnAllSidesOfAPhoto) {
  const TAABB2 screen = box(-8, -6, 8, 6);
  struct Case {
    const char* name;
    double border, ringX, ringY;
  };
  const Case cases[] = {
      {"image", 1.2, 1.2, 1 + 0.2 * 4.0 / 3.0},
      {"text", 1.2, 1.2, 1.2},
      {"image", 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    TLayerImage layer;
    layer.name = c.name;
    layer.blur = false;
    asPhoto(layer, 1600, 1200, 2048, 2048);
    firstKeyFrame(layer)[KeyFrameValueBorder] = c.border;
    layer.createGeometry(true);
    layer.updateGeometry(0, screen);
    const TCustomVertex& outer = ringVertex(held(layer, layer.mGeomBorder), 2, 2);
    EXPECT_NEAR(outer.position.x / 0.8, c.ringX, 1e-6) << c.name << " " << c.border;
    EXPECT_NEAR(outer.position.y / 0.6, c.ringY, 1e-6) << c.name << " " << c.border;
    if (c.border > 1) {
      // On screen: the band is 0.16 wide at the sides and at the top for a photo.
      EXPECT_NEAR(outer.position.x - 0.8, 0.16, 1e-6);
    }
    // The layer's box grows with the band.
    EXPECT_NEAR(layer.aabb.max.y, 0.6 * c.ringY, 1e-6) << c.name;
  }
}

TEST_F(LayerMeshes, MaskWindowOfAPhotoReachesUnderThePictureAroundIt) {
  const TAABB2 screen = box(-8, -6, 8, 6);
  TLayerImage layer;
  asPhoto(layer, 1600, 1200, 2048, 2048);
  layer.mMaskId = TID{0, 1};  // a mask: no automatic edge (e = 1)
  firstKeyFrame(layer)[KeyFrameValueMaskScaleX] = 0.5;
  firstKeyFrame(layer)[KeyFrameValueMaskScaleY] = 0.5;
  layer.createGeometry(true);
  layer.updateGeometry(0, screen);
  // The picture's window ring is half the picture; the window's fill reaches
  // further by twice the raw edge margin (C = 1.12 -> 1.24).
  EXPECT_NEAR(ringVertex(held(layer, layer.geom), 0, 2).position.x, 0.4, 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.geom), 0, 2).position.y, 0.3, 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomDirka), 1, 2).position.x, 0.8 * 0.5 * 1.24, 1e-6);
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomDirka), 0, 2).position.x, 0, 1e-6);  // the window's centre
  EXPECT_NEAR(ringVertex(held(layer, layer.mGeomDirkaShadow), 1, 2).position.x, 0.8 * 0.5 * 1.24 / 1.2, 1e-6);
}

TEST_F(LayerMeshes, AChangeOnOneSlotRefreshesThatSlotOnly) {
  const TAABB2 screen = box(-8, -6, 8, 6);
  TLayerImage layer;
  asPhoto(layer, 800, 600, 1024, 1024);
  layer.createGeometry(true);
  layer.updateGeometry(0, screen);
  layer.updateGeometry(1, screen);
  ASSERT_EQ(placed(0, layer.mGeometryBatch), placed(1, layer.mGeometryBatch));

  TGeometryMemory* block0 = containers_[0]->GetItems(layer.mGeometryBatch.beginbuffer);
  TGeometryMemory* block1 = containers_[1]->GetItems(layer.mGeometryBatch.beginbuffer);
  block0->shouldUpdate = 0;
  block1->shouldUpdate = 0;
  // Nothing changed: no refresh.
  layer.updateGeometry(0, screen);
  EXPECT_EQ(block0->shouldUpdate.load(), 0);

  layer.SetKeyFrameValue(KeyFrameValueAlpha, 0.5);
  layer.update(0, 0, 1);
  layer.updateGeometry(0, screen);
  EXPECT_EQ(block0->shouldUpdate.load(), 1);
  EXPECT_EQ(block1->shouldUpdate.load(), 0);
  EXPECT_FLOAT_EQ(placed(0, layer.mGeometryBatch).front().color.w, 0.5f);
  EXPECT_FLOAT_EQ(placed(1, layer.mGeometryBatch).front().color.w, 1.0f);
  EXPECT_EQ(layer.mLastAlpha, (std::array<double, 2>{0.5, 1}));

  // Slot 1 catches up when it next draws.
  layer.updateGeometry(1, screen);
  EXPECT_EQ(block1->shouldUpdate.load(), 1);
  EXPECT_FLOAT_EQ(placed(1, layer.mGeometryBatch).front().color.w, 0.5f);

  // The slide's fading alone is a change too.
  block0->shouldUpdate = 0;
  layer.setGlobalAlpha(0.5);
  layer.updateGeometry(0, screen);
  EXPECT_EQ(block0->shouldUpdate.load(), 1);
  EXPECT_FLOAT_EQ(placed(0, layer.mGeometryBatch).front().color.w, 0.25f);
}

TEST_F(LayerMeshes, ContourChangeAloneDoesNotChangeARefreshedPicture) {
  const TAABB2 screen = box(-8, -6, 8, 6);
  TLayerImage layer;
  asPhoto(layer, 800, 600, 1024, 1024);
  layer.createGeometry(true);
  layer.updateGeometry(0, screen);
  const std::vector<TCustomVertex> before = placed(0, layer.mGeometryBatch);
  layer.SetKeyFrameValue(KeyFrameValueContur, 3);
  layer.update(0, 0, 1);
  layer.updateGeometry(0, screen);
  EXPECT_EQ(placed(0, layer.mGeometryBatch), before);
}

TEST_F(LayerMeshes, DegenerateValuesFromDocumentsGiveFiniteMeshes) {
  const TAABB2 screen = box(-8, -6, 8, 6);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::uint32_t width, height;
    double contur, shadowContur, scaleX;
    int numPoints;
  };
  const Case cases[] = {
      {"contour 0", 800, 600, 0, 1.2, 1, 100},       {"negative contour", 800, 600, -1, -2, 1, 100},
      {"contour NaN", 800, 600, nan, nan, 1, 100},   {"no picture size", 0, 0, 1, 1.2, 1, 100},
      {"scale 0", 800, 600, 1, 1.2, 0, 100},         {"one outline point", 800, 600, 1, 1.2, 1, 1},
      {"no outline points", 800, 600, 1, 1.2, 1, 0},
  };
  for (const Case& c : cases) {
    TLayerImage layer;
    asPhoto(layer, c.width, c.height, c.width == 0 ? 0 : 1024, c.height == 0 ? 0 : 1024);
    layer.numPoints = c.numPoints;
    layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueContur] = c.contur;
    layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowContur] = c.shadowContur;
    layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX] = c.scaleX;
    firstKeyFrame(layer)[KeyFrameValueBorder] = 1.5;
    layer.createGeometry(true);
    layer.updateGeometry(0, screen);
    layer.updateGeometry(1, screen);
    expectAllFinite(layer, c.what);
    EXPECT_TRUE(std::isfinite(layer.edgeFactor(screen))) << c.what;
  }
}

TEST_F(LayerMeshes, PlateWithoutAPictureSpansThePlatesUsedPart) {
  TLayerImage layer;
  layer.mBackgroundId = TID{0, 1};
  layer.mBackgroundWidth = 300;
  layer.mBackgroundHeight = 200;
  layer.mBackgroundWidth2 = 512;
  layer.mBackgroundHeight2 = 256;
  // A plate layer still has a size to show it at.
  layer.mWidth = 300;
  layer.mHeight = 200;
  // Held, as a slide about to be drawn: the plate keeps its ring template,
  // which ringVertex counts rings by.
  layer.AddRef(0);
  layer.createGeometry(true);
  // No picture texture: w = h = 0, yet the plate maps its own used part.
  EXPECT_EQ(layer.w, 0);
  const TCustomVertex& corner = ringVertex(held(layer, layer.mGeomBackground), 1, 2);
  EXPECT_NEAR(corner.texCoord.x, 300 / 512.0, 1e-6);
  EXPECT_NEAR(corner.texCoord.y, 200 / 256.0, 1e-6);
  float maxU = 0;
  for (const TCustomVertex& v : held(layer, layer.mGeomBackgroundShadow).vertices)
    maxU = std::max(maxU, v.texCoord.x);
  EXPECT_NEAR(maxU, 300 / 512.0, 1e-4);

  // With a picture the plate's coordinates are the picture's scaled to it.
  TLayerImage photo;
  asPhoto(photo, 800, 600, 1024, 1024);
  photo.mBackgroundWidth = 256;
  photo.mBackgroundHeight = 256;
  photo.mBackgroundWidth2 = 512;
  photo.mBackgroundHeight2 = 512;
  photo.AddRef(0);
  photo.createGeometry(true);
  EXPECT_NEAR(ringVertex(held(photo, photo.mGeomBackground), 1, 2).texCoord.x, 0.5, 1e-6);
  EXPECT_NEAR(ringVertex(held(photo, photo.mGeomBackground), 1, 2).texCoord.y, 0.5, 1e-6);
}

TEST_F(LayerMeshes, CopyTakesPicturesAndColourButBuildsNothing) {
  TLayerImage source;
  asPhoto(source, 800, 600, 1024, 1024);
  source.mTextureId = TID{1, 2};
  source.mMaskId = TID{3, 4};
  source.mBackgroundId = TID{5, 6};
  source.mColor = {0.5f, 0.25f, 1};
  source.createGeometry(true);
  TLayerImage target;
  target.Copy(source);
  EXPECT_EQ(target.mTextureId, (TID{1, 2}));
  EXPECT_EQ(target.mMaskId, (TID{3, 4}));
  EXPECT_EQ(target.mBackgroundId, (TID{5, 6}));
  EXPECT_EQ(target.mColor, source.mColor);
  EXPECT_EQ(target.mWidth, 800u);
  EXPECT_FALSE(target.mWasCreate);
  EXPECT_FALSE(IsValidBatch(target.mGeometryBatch));
  EXPECT_TRUE(target.geom.vertices.empty());
}

TEST_F(LayerMeshes, BackgroundCoversTheScreenBoxAndFollowsItsChanges) {
  TLayerBackground layer;
  EXPECT_EQ(layer.kind(), TLayerKind::Background);
  EXPECT_EQ(layer.name, "background");
  EXPECT_EQ(layer.renderLevel, -1);
  EXPECT_FALSE(layer.blur);
  EXPECT_FALSE(layer.mSaveProportion);
  asPhoto(layer, 1600, 900, 2048, 1024);

  const TAABB2 screen = box(-4.145f, -2.3315f, 4.145f, 2.3315f);
  layer.updateGeometry(0, screen);
  ASSERT_TRUE(layer.mWasCreate);
  EXPECT_EQ(layer.mScreenAabb.min, screen.min);
  EXPECT_EQ(layer.mScreenAabb.max, screen.max);
  // The window mesh fills the whole box with the picture's used part.
  const TCustomVertex& corner = ringVertex(held(layer, layer.mGeomDirka), 1, 2);
  EXPECT_FLOAT_EQ(corner.position.x, 4.145f);
  EXPECT_FLOAT_EQ(corner.position.y, 2.3315f);
  EXPECT_FLOAT_EQ(corner.texCoord.x, 1600 / 2048.0f);
  EXPECT_FLOAT_EQ(corner.texCoord.y, 900 / 1024.0f);
  EXPECT_FLOAT_EQ(ringVertex(held(layer, layer.mGeomDirka), 1, 0).position.x, -4.145f);
  EXPECT_FLOAT_EQ(layer.aabb.max.x, 4.145f);
  const TGeometryBatch window = layer.mDirkaBatch;
  const std::vector<TCustomVertex> first = placed(0, window);

  // The same box again: nothing is rebuilt.
  containers_[0]->GetItems(window.beginbuffer)->shouldUpdate = 0;
  layer.updateGeometry(0, screen);
  EXPECT_EQ(containers_[0]->GetItems(window.beginbuffer)->shouldUpdate.load(), 0);

  // A wider screen: rebuilt in place, covering the new box.
  const TAABB2 wide = box(-5, -2.3315f, 5, 2.3315f);
  layer.updateGeometry(0, wide);
  EXPECT_EQ(layer.mDirkaBatch, window);
  EXPECT_FLOAT_EQ(placed(0, window)[4 + 2].position.x, 5);
  EXPECT_FLOAT_EQ(placed(1, window)[4 + 2].position.x, 5);

  // A copy starts from the unit box again and takes the viewport.
  layer.resize(1, 2, 320, 180, 330, 200);
  TLayerBackground copy;
  copy.Copy(layer);
  EXPECT_EQ(copy.mScreenAabb.min, (TVector2{-1, -1}));
  EXPECT_EQ(copy.mScreenAabb.max, (TVector2{1, 1}));
  EXPECT_EQ(copy.mScreen.width.load(), 320);
  EXPECT_EQ(copy.mScreen.windowHeight.load(), 200);
  EXPECT_EQ(copy.mScreen.x.load(), 1);
  EXPECT_EQ(copy.mFirstRender.load(), 1);
  EXPECT_EQ(copy.Allocate()->kind(), TLayerKind::Background);
}

}  // namespace
}  // namespace zt::engine
