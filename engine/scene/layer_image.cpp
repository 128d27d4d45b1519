#include "engine/scene/layer_image.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/texture_container_group.h"

namespace zt::engine {

namespace {

// Soft-edge factors below this (0 or negative from a document, NaN) count as
// this, as in the ring builders.
constexpr double kMinContur = 1e-6;

double conturOf(double c) { return c >= kMinContur ? c : kMinContur; }

TGeometryContainer* container(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? GeometryContainers[std::size_t(aGpuNum)].load() : nullptr;
}

TTextureContainerGroup* textures(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? TEXTURES[std::size_t(aGpuNum)].get() : nullptr;
}

double boxWidth(const TAABB2& box) { return double(box.max.x) - box.min.x; }
double boxHeight(const TAABB2& box) { return double(box.max.y) - box.min.y; }

TVector4 rgba(const TVector3& rgb, double alpha) { return TVector4{rgb.x, rgb.y, rgb.z, float(alpha)}; }

// Colours of the rings of a mesh: rings 0 and 1 in `color`, a third ring (the
// soft outer edge) in the same colour but clear.
void colorRings(TGeometry& mesh, int rings, const TVector4& color) {
  mesh.SetRingColor(0, color);
  mesh.SetRingColor(1, color);
  if (rings > 2) mesh.SetRingColor(2, TVector4{color.x, color.y, color.z, 0});
}

void activeTexture(GLenum unit) {
  if (const gl::GlEntryPoints* ext = GLExtensions()) ext->glActiveTextureARB(unit);
}

void drawBatch(int aGpuNum, const TGeometryBatch& batch) {
  if (!IsValidBatch(batch)) return;
  if (TGeometryContainer* c = container(aGpuNum)) c->Render(batch);
}

// Switches depth testing and depth writes off and gives back whether the
// test was on.
bool depthOff() {
  const bool was = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  return was;
}

void depthRestore(bool was) {
  if (was) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
}

}  // namespace

TLayerImage::TLayerImage() : TLayerImage(TLayerKind::Image) {}

TLayerImage::TLayerImage(TLayerKind aKind) : TLayer(aKind) {
  radius3 = 0.05;
  numPoints = 100;
  mOpaqueIndices = 0;
  mOpaqueShadowIndices = 0;
  mSaveProportion = true;
  mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha] = 1;
  name = kLayerRoleImage;
}

void TLayerImage::Copy(const TLayer& el) {
  TLayer::Copy(el);
  if (const auto* image = dynamic_cast<const TLayerImage*>(&el); image != nullptr && image != this) {
    mTextureId = image->mTextureId;
    mBackgroundId = image->mBackgroundId;
    mMaskId = image->mMaskId;
    mColor = image->mColor;
    retakePictures();
  }
}

std::unique_ptr<TLayer> TLayerImage::Allocate() const { return std::make_unique<TLayerImage>(); }

void TLayerImage::copyViewport(const TLayerImage& el) {
  mScreen.storeFrom(el.mScreen);
  mFirstRender = el.mFirstRender.load();
}

void TLayerImage::resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) {
  mFirstRender.exchange(1);
  mScreen.store(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

void TLayerImage::setPosAndSize(double, double, double, double) {}

bool TLayerImage::loadImage(const std::string& aPath, std::uint32_t aMinFilter, std::uint32_t aMagFilter,
                            std::uint32_t aWrap, std::uint32_t aBytesType) {
  TTextureContainerGroup* slot0 = textures(0);
  if (slot0 == nullptr) return false;
  std::uint32_t width = mWidth, height = mHeight, width2 = mWidth2, height2 = mHeight2;
  mTextureId = slot0->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, 0, width,
                                  height, width2, height2);
  mWidth = width;
  mHeight = height;
  mWidth2 = width2;
  mHeight2 = height2;
  if (IsValidID(mTextureId)) {
    if (TTextureContainerGroup* slot1 = textures(1)) {
      slot1->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, 0, width, height, width2,
                         height2);
    }
  }
  retakePictures();
  return IsValidID(mTextureId);
}

void TLayerImage::AddRef(int aGpuNum) {
  taken_.take(aGpuNum, pictures());
  // Placed ahead of the frames that draw it.
  remakeDroppedGeometry();
}

void TLayerImage::Release(int aGpuNum) {
  taken_.handBack(aGpuNum);
  dropDerivedMeshParts();
}

std::vector<TID> TLayerImage::pictures() const { return {mTextureId, mMaskId, mBackgroundId}; }

void TLayerImage::retakePictures() { taken_.retake(pictures()); }

bool TLayerImage::wasLoad(double /*aTime*/, int aGpuNum) {
  TTextureContainerGroup* manager = textures(aGpuNum);
  for (const TID* id : {&mTextureId, &mMaskId, &mBackgroundId}) {
    if (!IsValidID(*id)) continue;
    if (manager == nullptr || !manager->load(*id, aGpuNum)) return false;
  }
  return true;
}

bool TLayerImage::isTransparent() {
  if (GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha != 1) return true;
  if (!IsValidID(mTextureId)) return false;
  return TTextureContainerGroup::getTransparent(mTextureId.group);
}

std::vector<TCustomVertex> TLayerImage::pictureQuad(double x0, double y0, double x1, double y1,
                                                    float alpha) const {
  const auto corner = [&](double x, double y, double u, double v, double um, double vm) {
    TCustomVertex c;
    c.position = TVector3{float(x), float(y), float(z)};
    c.texCoord = TVector2{float(u), float(v)};
    c.texCoord2 = TVector2{float(um), float(vm)};
    c.color = rgba(mColor, alpha);
    return c;
  };
  return {corner(x0, y0, 0, 0, 0, 0), corner(x1, y0, w, 0, wm, 0), corner(x1, y1, w, h, wm, hm),
          corner(x0, y1, 0, h, 0, hm)};
}

void TLayerImage::createGeometry(bool /*aFirstLoad*/) {
  buildPictureMeshes();
  placeMeshes();
}

void TLayerImage::buildPictureMeshes() {
  init(true);
  const std::vector<TCustomVertex> quad = pictureQuad(-pw, -ph, pw, ph, 1.0f);

  radius1 = (pw - radius3) * 2;
  radius2 = (ph - radius3) * 2;
  const std::vector<TCustomVertex> outline = roundedOutline(quad);
  buildMeshes(quad, outline);
}

std::vector<TCustomVertex> TLayerImage::roundedOutline(const std::vector<TCustomVertex>& quad) const {
  // A rounded rectangle of numPoints points with corner radius radius3. The
  // last point's angle repeats the first's, so the first and the last point
  // are the two ends of the top side and the ring closes along it.
  std::vector<TCustomVertex> outline;
  const int n = numPoints;
  if (n < 2) {
    outline = quad;
  } else {
    const double E = 2 * radius3 + radius1, F = 2 * radius3 + radius2;
    outline.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const double a = i * 2 * std::numbers::pi / (n - 1);
      double x = std::sin(a) * radius3, y = -std::cos(a) * radius3;
      if (i < n / 4.0) {
        x += radius1 / 2, y -= radius2 / 2;
      } else if (i < n / 2.0) {
        x += radius1 / 2, y += radius2 / 2;
      } else if (i < 3 * n / 4.0) {
        x -= radius1 / 2, y += radius2 / 2;
      } else {
        x -= radius1 / 2, y -= radius2 / 2;
      }
      const double fx = E != 0 ? (E / 2 + x) / E : 0.0;
      const double fy = F != 0 ? (F / 2 + y) / F : 0.0;
      TCustomVertex v;
      v.position = TVector3{float(x), float(y), float(z)};
      v.texCoord = TVector2{float(w * fx), float(h * fy)};
      v.texCoord2 = TVector2{float(wm * fx), float(hm * fy)};
      v.color = rgba(mColor, 1);
      outline.push_back(v);
    }
  }
  return outline;
}

namespace {

// The seven meshes buildMeshes fills, in the order of their slots in a
// TMeshMemory, with the template each is built from (the quad of 4
// vertices or the outline) and its ring count.
struct TPictureMesh {
  TGeometry TLayer::*mesh;
  bool outline;
  std::size_t rings;
};
constexpr std::array<TPictureMesh, TMeshMemory::kMeshes> kPictureMeshes{{
    {&TLayer::geom, false, 3},
    {&TLayer::mGeomShadow, true, 3},
    {&TLayer::mGeomDirka, false, 2},
    {&TLayer::mGeomDirkaShadow, false, 2},
    {&TLayer::mGeomBackground, false, 2},
    {&TLayer::mGeomBackgroundShadow, true, 3},
    {&TLayer::mGeomBorder, false, 3},
}};

}  // namespace

void TLayerImage::reserveMeshes(TMeshMemory* Memory) {
  constexpr std::size_t quad = 4;
  const std::size_t outline = numPoints < 2 ? quad : std::size_t(numPoints);
  TMeshMemory fresh;
  TMeshMemory& memory = Memory != nullptr ? *Memory : fresh;
  for (std::size_t slot = 0; slot < kPictureMeshes.size(); ++slot) {
    const TPictureMesh& m = kPictureMeshes[slot];
    const std::size_t n = m.outline ? outline : quad;
    memory.Reserve(slot, this->*m.mesh, n, n * m.rings, (m.rings - 1) * (n + 1) * 2);
  }
}

void TLayerImage::keepMeshMemory(TLayer& Layer, TMeshMemory& Memory) {
  for (std::size_t slot = 0; slot < kPictureMeshes.size(); ++slot) Memory.Keep(slot, Layer.*kPictureMeshes[slot].mesh);
}

float TLayerImage::setMeshColors(const TKeyFrameValueArray& v) {
  const TVector3 contur{float(v[KeyFrameValueConturColorX]), float(v[KeyFrameValueConturColorY]),
                        float(v[KeyFrameValueConturColorZ])};
  const TVector3 shadow{float(v[KeyFrameValueShadowColorX]), float(v[KeyFrameValueShadowColorY]),
                        float(v[KeyFrameValueShadowColorZ])};
  const double alpha = v[KeyFrameValueAlpha] * mGlobalAlpha;
  const double picture = v[KeyFrameValueAlphaImage] * alpha;
  const double shadowAlpha = v[KeyFrameValueShadowColorW] * alpha;
  colorRings(geom, 3, rgba(mColor, picture));
  colorRings(mGeomDirka, 2, rgba(mColor, picture));
  colorRings(mGeomBackground, 2, rgba(mColor, alpha));
  colorRings(mGeomBorder, 3, rgba(contur, alpha));
  colorRings(mGeomShadow, 3, rgba(shadow, shadowAlpha));
  colorRings(mGeomDirkaShadow, 2, rgba(shadow, shadowAlpha));
  colorRings(mGeomBackgroundShadow, 3, rgba(shadow, shadowAlpha));
  return float(shadowAlpha);
}

namespace {

// The plate's coordinates of the shape: the picture's, whose used part of
// its texture is w x h, scaled to the plate's used part wb x hb; along an
// axis where the layer has no picture they follow the vertex's place in the
// quad instead.
std::vector<TCustomVertex> plateShape(std::vector<TCustomVertex> shape, const std::vector<TCustomVertex>& quad,
                                      const TPlateParts& parts) {
  const auto [w, h, wb, hb] = parts;
  TAABB2 box;
  for (const TCustomVertex& v : quad) box.expandBy(v.position);
  const double bw = boxWidth(box), bh = boxHeight(box);
  for (TCustomVertex& v : shape) {
    v.texCoord.x = w != 0   ? float(v.texCoord.x * (wb / w))
                   : bw > 0 ? float(wb * (v.position.x - box.min.x) / bw)
                            : 0.0f;
    v.texCoord.y = h != 0   ? float(v.texCoord.y * (hb / h))
                   : bh > 0 ? float(hb * (v.position.y - box.min.y) / bh)
                            : 0.0f;
  }
  return shape;
}

}  // namespace

std::vector<TCustomVertex> TLayerImage::plateCoordinates(std::vector<TCustomVertex> shape,
                                                         const std::vector<TCustomVertex>& quad) const {
  return plateShape(std::move(shape), quad, {w, h, wb, hb});
}

void TLayerImage::loading(const std::vector<TCustomVertex>& quad, const std::vector<TCustomVertex>& outline) {
  buildMeshes(quad, outline);
  placeMeshes();
}

void TLayerImage::buildMeshes(const std::vector<TCustomVertex>& quad, const std::vector<TCustomVertex>& outline) {
  verticesPlaced_ = false;  // the meshes get vertices of their own again
  derivedMeshPartsDropped_ = false;
  // A value a document left non-finite builds with its default.
  const auto value = [&](TKeyFrameValues id) {
    const double v = GetKeyFrameValue(id);
    return std::isfinite(v) ? v : kDefaultKeyFrameValues[std::size_t(id)];
  };
  const double c = conturOf(value(KeyFrameValueContur));
  const double sc = conturOf(value(KeyFrameValueShadowContur));
  const double B = value(KeyFrameValueBorder);
  const double mx = value(KeyFrameValueMaskPosX), my = value(KeyFrameValueMaskPosY);
  const double msx = value(KeyFrameValueMaskScaleX), msy = value(KeyFrameValueMaskScaleY);

  const std::vector<TCustomVertex> plateQuad = plateCoordinates(quad, quad);
  const std::vector<TCustomVertex> plateOutline = plateCoordinates(outline, quad);

  const double pictureRings[] = {1 / c, 1 / c, 1};
  geom.createRings(quad, pictureRings);
  geom.ChangeRingPos(0, mx, my, msx / c, msy / c, c);

  const double shadowRings[] = {0, 1 / sc, 1};
  mGeomShadow.createRings(outline, shadowRings);
  mGeomShadow.ChangeRingPos(0, mx, my, msx / c, msy / c, c);

  const double windowRings[] = {0, 1 / c};
  mGeomDirka.createRings(quad, windowRings);
  mGeomDirka.ChangeRingPos(0, mx, my, 0, 0, c);
  mGeomDirka.ChangeRingPos(1, mx, my, msx / c, msy / c, c);

  const double windowShadowRings[] = {0, 1 / sc};
  mGeomDirkaShadow.createRings(quad, windowShadowRings);
  mGeomDirkaShadow.ChangeRingPos(0, mx, my, 0, 0, sc);
  mGeomDirkaShadow.ChangeRingPos(1, mx, my, msx / sc, msy / sc, sc);

  mGeomBackground.createRings(plateQuad, windowRings);
  mGeomBackgroundShadow.createRings(plateOutline, shadowRings);

  const double borderRings[] = {1 / c, B / c, B};
  mGeomBorder.createRings(quad, borderRings);

  TKeyFrameValueArray current{};
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) current[i] = value(TKeyFrameValues(i));
  shadowOpacity_.fill(setMeshColors(current));
  CalcAABB();
}

std::array<std::pair<TGeometryBatch*, TGeometry*>, TMeshMemory::kMeshes> TLayerImage::placingOrder() {
  return {{{&mGeometryBatch, &geom},
           {&mDirkaBatch, &mGeomDirka},
           {&mBackgroundBatch, &mGeomBackground},
           {&mBorderBatch, &mGeomBorder},
           {&mShadowBatch, &mGeomShadow},
           {&mDirkaShadowBatch, &mGeomDirkaShadow},
           {&mBackgroundShadowBatch, &mGeomBackgroundShadow}}};
}

void TLayerImage::placeMeshes() {
  TGeometryContainer* slot0 = container(0);
  TGeometryContainer* slot1 = container(1);
  if (slot0 != nullptr) {
    geometryDropped_ = false;
    for (const auto& [batch, mesh] : placingOrder()) {
      const bool sameSize = IsValidBatch(*batch) &&
                            std::size_t(slot0->SizeOfIndices(*batch)) == mesh->sizeOfIndices() &&
                            std::size_t(slot0->SizeOfVertices(*batch)) == mesh->sizeOfVertices();
      if (sameSize) {
        TGeometryContainer::UpdateBoth(slot0, slot1, *batch, *mesh);
      } else {
        *batch = slot0->Load(*mesh, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
        if (slot1 != nullptr) slot1->Load(*mesh, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
      }
    }
    releasePlacedVertices();
  }
  mWasCreate = true;
  dropDerivedMeshParts();
}

namespace {

// A placed mesh's vertices in a container's copy (empty when the batch does
// not lie in one block of it).
std::span<const TCustomVertex> placedVertices(const TGeometryContainer& c, const TGeometryBatch& batch) {
  if (!IsValidBatch(batch) || batch.beginbuffer != batch.endBuffer) return {};
  const TGeometryMemory* block = c.GetItems(batch.beginbuffer);
  if (block == nullptr || batch.vertexEnd < batch.vertexBegin || batch.vertexEnd > block->SizeOfVertices()) return {};
  return block->Vertices().subspan(batch.vertexBegin, batch.vertexEnd - batch.vertexBegin);
}

// The meshes whose template and indices a layer nobody draws lets go of, with
// where the template comes from (the picture's quad, the shadow's outline,
// either with the plate's texture coordinates) and the ring count. The
// shadow keeps its template: it is the outline the others are made from.
struct TDerivedMesh {
  TGeometry TLayer::*mesh;
  bool outline;
  bool plate;
  std::size_t rings;
};
constexpr std::array<TDerivedMesh, 6> kDerivedMeshes{{
    {&TLayer::mGeomShadow, true, false, 3},
    {&TLayer::mGeomDirka, false, false, 2},
    {&TLayer::mGeomDirkaShadow, false, false, 2},
    {&TLayer::mGeomBackground, false, true, 2},
    {&TLayer::mGeomBackgroundShadow, true, true, 3},
    {&TLayer::mGeomBorder, false, false, 3},
}};

// The strip indices of `rings` rings of the template, as createRings makes
// them.
std::vector<std::int32_t> ringIndices(const std::vector<TCustomVertex>& aTemplate, std::size_t rings) {
  TGeometry rebuilt;
  const std::array<double, 3> scales{1, 1, 1};
  rebuilt.createRings(aTemplate, std::span<const double>(scales.data(), rings));
  return std::move(rebuilt.indices);
}

// Bit for bit: a vertex is its floats, with no padding between them.
static_assert(sizeof(TCustomVertex) == kVertexFloatCount * sizeof(float));
bool sameVertices(const std::vector<TCustomVertex>& a, const std::vector<TCustomVertex>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TCustomVertex)) == 0);
}

}  // namespace

void TLayerImage::dropDerivedMeshParts() {
  if (derivedMeshPartsDropped_ || !verticesPlaced_) return;
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    if (taken_.takes(slot) > 0) return;
  }
  const std::vector<TCustomVertex>& quad = geom.beginVertices;
  const std::vector<TCustomVertex>& outline = mGeomShadow.beginVertices;
  // The plate's parts as they are now: what the plate's templates were made
  // with may change before they are remade (a copy of another layer's
  // settings), and the remade ones must be the ones dropped.
  const TPlateParts parts{w, h, wb, hb};
  for (const TDerivedMesh& m : kDerivedMeshes) {
    const TGeometry& mesh = this->*m.mesh;
    const std::vector<TCustomVertex>& source = m.outline ? outline : quad;
    const bool sameTemplate = sameVertices(mesh.beginVertices, m.plate ? plateShape(source, quad, parts) : source);
    if (!sameTemplate || mesh.indices != ringIndices(mesh.beginVertices, m.rings)) return;
  }
  for (const TDerivedMesh& m : kDerivedMeshes) {
    TGeometry& mesh = this->*m.mesh;
    if (m.mesh != &TLayer::mGeomShadow) std::vector<TCustomVertex>().swap(mesh.beginVertices);
    std::vector<std::int32_t>().swap(mesh.indices);
  }
  droppedPlateParts_ = parts;
  derivedMeshPartsDropped_ = true;
}

void TLayerImage::remakeDerivedMeshParts() {
  if (!derivedMeshPartsDropped_) return;
  const std::vector<TCustomVertex>& quad = geom.beginVertices;
  for (const TDerivedMesh& m : kDerivedMeshes) {
    TGeometry& mesh = this->*m.mesh;
    if (m.mesh != &TLayer::mGeomShadow) {
      const std::vector<TCustomVertex>& source = m.outline ? mGeomShadow.beginVertices : quad;
      mesh.beginVertices = m.plate ? plateShape(source, quad, droppedPlateParts_) : source;
    }
    mesh.indices = ringIndices(mesh.beginVertices, m.rings);
  }
  derivedMeshPartsDropped_ = false;
}

void TLayerImage::dropUndrawnGeometry() {
  if (geometryDropped_ || !verticesPlaced_ || !remadeFromTemplates()) return;
  if (IsValidID(mMaskId) && name != kLayerRoleImage) return;
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    if (taken_.takes(slot) > 0) return;
  }
  TGeometryContainer* slot0 = container(0);
  if (slot0 == nullptr) return;
  TGeometryContainer* slot1 = container(1);
  for (const auto& [batch, mesh] : placingOrder()) {
    if (IsValidBatch(*batch)) TGeometryContainer::FreeBoth(slot0, slot1, *batch);
    InitBatch(*batch);
  }
  verticesPlaced_ = false;
  geometryDropped_ = true;
  droppedWasCreate_ = mWasCreate;
  // The shadow's template, when it is the rounded outline the layer's
  // values make, is made again with the meshes.
  const std::vector<TCustomVertex>& quad = geom.beginVertices;
  outlineDropped_ = sameVertices(mGeomShadow.beginVertices, roundedOutline(quad));
  if (outlineDropped_) std::vector<TCustomVertex>().swap(mGeomShadow.beginVertices);
}

void TLayerImage::remakeDroppedGeometry() {
  if (!geometryDropped_ || container(0) == nullptr) return;
  geometryDropped_ = false;
  const std::vector<TCustomVertex> quad = geom.beginVertices;
  const std::vector<TCustomVertex> outline = outlineDropped_ ? roundedOutline(quad) : mGeomShadow.beginVertices;
  outlineDropped_ = false;
  loading(quad, outline);
  // A layer built but not yet drawn (a background waits for its screen)
  // stays so.
  mWasCreate = droppedWasCreate_;
  // The copies of both slots hold what loading built: each slot applies its
  // values to them again at its next update.
  constexpr double kNotApplied = std::numeric_limits<double>::quiet_NaN();
  for (TAnimationValue& v : mKeyFrames.KeyFrameValue) v.OldValue.fill(kNotApplied);
  mLastAlpha.fill(kNotApplied);
}

void TLayerImage::releasePlacedVertices() {
  TGeometryContainer* slot0 = container(0);
  if (slot0 == nullptr) return;
  const auto meshes = placingOrder();
  // Only when every mesh can be taken back: a mesh the container refused
  // keeps its vertices, and so do the others.
  for (const auto& [batch, mesh] : meshes) {
    if (placedVertices(*slot0, *batch).size() != mesh->vertices.size()) return;
  }
  for (const auto& [batch, mesh] : meshes) std::vector<TCustomVertex>().swap(mesh->vertices);
  verticesPlaced_ = true;
}

bool TLayerImage::takePlacedVertices(int aGpuNum) {
  remakeDerivedMeshParts();
  if (!verticesPlaced_) return true;
  TGeometryContainer* c = container(aGpuNum);
  if (c == nullptr) c = container(0);
  if (c == nullptr) return false;
  for (const auto& [batch, mesh] : placingOrder()) {
    const std::span<const TCustomVertex> placed = placedVertices(*c, *batch);
    mesh->vertices.assign(placed.begin(), placed.end());
  }
  verticesPlaced_ = false;
  return true;
}

double TLayerImage::rawEdgeFactor(const TAABB2& screenBox) const {
  // About 1.2 % of the screen beyond the picture's edge, whichever axis
  // needs less. A mirrored layer gets the edge of its unmirrored twin; an
  // axis without extent offers no factor.
  const double sw = boxWidth(screenBox), sh = boxHeight(screenBox);
  const double x = std::fabs(GetKeyFrameValue(KeyFrameValueScaleX) * boxWidth(aabb));
  const double y = std::fabs(GetKeyFrameValue(KeyFrameValueScaleY) * boxHeight(aabb));
  double c = std::numeric_limits<double>::infinity();
  if (x > 0) c = std::min(c, 1 + 0.012 * sw / x);
  if (y > 0) c = std::min(c, 1 + 0.012 * sh / y);
  return std::isfinite(c) ? c : 1.0;
}

double TLayerImage::edgeFactor(const TAABB2& screenBox) const {
  return blur && !IsValidID(mMaskId) ? rawEdgeFactor(screenBox) : 1.0;
}

void TLayerImage::updateGeometry(int aGpuNum, const TAABB2& screenBox) {
  remakeDroppedGeometry();
  if (!mWasCreate || !IsGpuSlot(aGpuNum)) return;
  const auto slot = std::size_t(aGpuNum);
  double C = rawEdgeFactor(screenBox);
  const double e = blur && !IsValidID(mMaskId) ? C : 1.0;

  // Change test.
  TAnimationValueArray& values = mKeyFrames.KeyFrameValue;
  bool changed = false;
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) {
    if (i == KeyFrameValueContur) continue;
    if (values[i].value != values[i].OldValue[slot]) changed = true;
  }
  if (e != values[KeyFrameValueContur].OldValue[slot]) changed = true;
  const double A = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha;
  if (A != mLastAlpha[slot]) {
    mLastAlpha[slot] = A;
    changed = true;
  }
  if (!changed || !takePlacedVertices(aGpuNum)) return;

  // A non-finite current value (only a document can bring one) keeps the
  // last applied one.
  for (TAnimationValue& v : values) {
    if (std::isfinite(v.value)) v.OldValue[slot] = v.value;
  }
  values[KeyFrameValueContur].OldValue[slot] = e;
  const auto applied = [&](TKeyFrameValues id) { return values[std::size_t(id)].OldValue[slot]; };
  const double sc = conturOf(applied(KeyFrameValueShadowContur));
  const double mx = applied(KeyFrameValueMaskPosX), my = applied(KeyFrameValueMaskPosY);
  const double msx = applied(KeyFrameValueMaskScaleX), msy = applied(KeyFrameValueMaskScaleY);

  // Ring scales.
  geom.ChangeRingScale(0, 1 / e);
  geom.ChangeRingScale(1, 1 / e);
  mGeomShadow.ChangeRingScale(0, 0);
  mGeomShadow.ChangeRingScale(1, 1 / sc);
  mGeomDirka.ChangeRingScale(1, 1 / e);
  mGeomDirkaShadow.ChangeRingScale(1, 1 / sc);
  mGeomBackground.ChangeRingScale(1, 1 / e);
  mGeomBackgroundShadow.ChangeRingScale(1, 1 / sc);

  // Border band.
  const double B = applied(KeyFrameValueBorder);
  if (B <= 1) {
    for (int ring = 0; ring < 3; ++ring) mGeomBorder.ChangeRingScale(ring, 1 / e);
  } else {
    mGeomBorder.ChangeRingScale(0, 1 / e);
    if (name == kLayerRoleImage) {
      // As wide on screen at the top and bottom as at the sides.
      const double divisor = double(mHeight) * applied(KeyFrameValueScaleY);
      const double ratio = divisor != 0 ? std::fabs(mWidth * applied(KeyFrameValueScaleX) / divisor) : 1.0;
      const double r = std::isfinite(ratio) ? 1 + (B - 1) * ratio : B;
      mGeomBorder.ChangeRingScale(1, B / e, r / e);
      mGeomBorder.ChangeRingScale(2, B, r);
    } else {
      mGeomBorder.ChangeRingScale(1, B / e);
      mGeomBorder.ChangeRingScale(2, B);
    }
  }

  // Mask window.
  geom.ChangeRingPos(0, mx, my, msx / e, msy / e, e);
  mGeomDirka.ChangeRingPos(0, mx, my, 0, 0, e);
  if (name == kLayerRoleImage) {
    if (msx != 1 && msy != 1) {
      // The window's fill reaches slightly under the picture around it.
      C = 2 * (C - 1) + 1;
      mGeomDirka.ChangeRingPos(1, mx, my, msx * C / e, msy * C / e, e);
    } else {
      mGeomDirka.ChangeRingPos(1, mx, my, msx, msy, e);
    }
  }
  mGeomDirkaShadow.ChangeRingPos(0, mx, my, 0, 0, sc);
  mGeomDirkaShadow.ChangeRingPos(1, mx, my, msx * C / sc, msy * C / sc, sc);

  // Colours from the applied values.
  TKeyFrameValueArray appliedValues{};
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) appliedValues[i] = values[i].OldValue[slot];
  shadowOpacity_[slot] = setMeshColors(appliedValues);

  CalcAABB();

  if (TGeometryContainer* c = container(aGpuNum)) {
    const std::pair<const TGeometryBatch*, const TGeometry*> meshes[] = {
        {&mShadowBatch, &mGeomShadow},
        {&mGeometryBatch, &geom},
        {&mDirkaBatch, &mGeomDirka},
        {&mBackgroundBatch, &mGeomBackground},
        {&mBorderBatch, &mGeomBorder},
        {&mDirkaShadowBatch, &mGeomDirkaShadow},
        {&mBackgroundShadowBatch, &mGeomBackgroundShadow},
    };
    for (const auto& [batch, mesh] : meshes) {
      if (IsValidBatch(*batch)) c->Update(*batch, *mesh);
    }
  }
  releasePlacedVertices();
}

void TLayerImage::beforeRender() {
  const double cx = (double(aabb.min.x) + aabb.max.x) / 2;
  const double cy = (double(aabb.min.y) + aabb.max.y) / 2;
  const auto value = [&](TKeyFrameValues id) { return GetKeyFrameValue(id); };
  glPushMatrix();
  glTranslated(cx, cy, z);
  glTranslated(value(KeyFrameValueTranslateX) + fTranslateX, value(KeyFrameValueTranslateY),
               value(KeyFrameValueTranslateZ));
  glRotated(value(KeyFrameValueAngleOXY), 0, 0, 1);
  glRotated(value(KeyFrameValueAngleOYZ), 1, 0, 0);
  glRotated(value(KeyFrameValueAngleOXZ), 0, 1, 0);
  glTranslated(-cx, -cy, -z);
  glScaled(value(KeyFrameValueScaleX), value(KeyFrameValueScaleY), value(KeyFrameValueScaleZ));
}

void TLayerImage::afterRender() { glPopMatrix(); }

void TLayerImage::renderGeometry(int aGpuNum) { drawBatch(aGpuNum, mGeometryBatch); }

void TLayerImage::render(int aGpuNum) {
  if (GLExtensions() == nullptr) return;
  const bool depth = depthOff();
  if (mWasCreate && IsValidBatch(mBorderBatch)) {
    beforeRender();
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    activeTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    if (GetKeyFrameOldValue(KeyFrameValueBorder, aGpuNum) > 1) drawBatch(aGpuNum, mBorderBatch);
    afterRender();
  }
  activeTexture(GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  DoRender(false, mTextureId, mGeometryBatch, mGeometryBatchAlias, mBackgroundBatch, aGpuNum);
  depthRestore(depth);
}

bool TLayerImage::castsShadow(int aGpuNum) const {
  // Colours are clamped to 0..1, and the slide's alpha test drops what is
  // left at 0; NaN counts as nothing too.
  return IsGpuSlot(aGpuNum) && shadowOpacity_[std::size_t(aGpuNum)] > 0;
}

void TLayerImage::renderShadow(int aGpuNum) {
  if (castsShadow(aGpuNum)) renderShadowPass(aGpuNum);
}

void TLayerImage::renderShadowPass(int aGpuNum) {
  if (GLExtensions() == nullptr) return;
  const bool depth = depthOff();
  // The shadow takes its colour from the vertices and its opacity from the
  // vertex alpha times the picture's alpha: a picture with transparent parts
  // casts a shadow of its shape.
  activeTexture(GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  // The offset is in world units, before the layer's own placement, so it
  // does not turn or scale with the layer.
  const double dx = GetKeyFrameOldValue(KeyFrameValueShadowVecX, aGpuNum);
  const double dy = GetKeyFrameOldValue(KeyFrameValueShadowVecY, aGpuNum);
  const double dz = GetKeyFrameOldValue(KeyFrameValueShadowVecZ, aGpuNum);
  glTranslated(dx, dy, dz);
  DoRender(true, mTextureId, mShadowBatch, mShadowBatchAlias, mBackgroundShadowBatch, aGpuNum);
  glTranslated(-dx, -dy, -dz);
  activeTexture(GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  depthRestore(depth);
}

void TLayerImage::DoRender(bool aShadow, const TID& aId, const TGeometryBatch& aBatch,
                           const TGeometryBatch& aBatchAlias, const TGeometryBatch& aBackgroundBatch,
                           int aGpuNum) {
  if (!mWasCreate) return;
  TTextureContainerGroup* manager = textures(aGpuNum);
  const auto bind = [&](const TID& id) { return manager != nullptr && manager->bind(id); };

  beforeRender();
  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);

  // The plate; a layer with a plate casts only the plate's shadow.
  bool plateBound = false;
  if (IsValidID(mBackgroundId)) {
    plateBound = bind(mBackgroundId);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  if (plateBound) {
    drawBatch(aGpuNum, aBackgroundBatch);
    if (aShadow) {
      activeTexture(GL_TEXTURE0);
      afterRender();
      return;
    }
  }

  // The picture on unit 0.
  bool ok = true;
  bool bound = false;
  if (IsValidID(aId)) {
    ok = bind(aId);
    bound = ok;
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  if (!bound) glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);

  // Until its picture is resident the layer shows as half-transparent black.
  const bool placeholder = IsValidID(aId) && !ok && !aShadow;
  if (placeholder) {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(0, 0, 0, 0.5f);
  }

  if ((IsValidID(aId) || !IsValidID(mBackgroundId)) && (mCheckMask || !IsValidID(mMaskId))) {
    drawBatch(aGpuNum, aBatch);
    drawBatch(aGpuNum, aBatchAlias);
  }

  // The mask on unit 1 (modulating the picture).
  bool maskBound = false;
  if (ok && IsValidID(mMaskId)) maskBound = bind(mMaskId);
  if (!maskBound) glDisable(GL_TEXTURE_2D);

  // The window belongs to the picture: a plate without a picture stays
  // uncovered.
  if (!aShadow && (IsValidID(aId) || !IsValidID(mBackgroundId))) drawBatch(aGpuNum, mDirkaBatch);

  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);
  if (placeholder) glEnableClientState(GL_COLOR_ARRAY);
  afterRender();
}

}  // namespace zt::engine
