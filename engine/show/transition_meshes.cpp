// The mesh base with its upload rules and drawing state, and the simple
// meshes: the circle, the gradient-mask quad and the blur quad.

#include "engine/show/transition_meshes.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/show/transition_meshes_internal.h"

namespace zt::engine {

using namespace transition_detail;

namespace {

class TGlMeshRenderState final : public TMeshRenderState {
 public:
  void enable(std::uint32_t capability) override { glEnable(capability); }
  void disable(std::uint32_t capability) override { glDisable(capability); }
  void blendFunc(std::uint32_t source, std::uint32_t destination) override {
    glBlendFunc(source, destination);
  }
  void alphaFunc(std::uint32_t function, float reference) override { glAlphaFunc(function, reference); }
  void cullFace(std::uint32_t face) override { glCullFace(face); }
  void texEnvMode(std::int32_t mode) override { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); }
};

// Null stands for the OpenGL fallback in renderState. The pointer is not owned: nothing here
// deletes it, so an installed state has to stay alive until another one replaces it.
std::atomic<TMeshRenderState*> gInstalledState{nullptr};

// Answers null both for a slot number out of range and for a slot without a container, so callers
// need only one test.
TGeometryContainer* containerOf(int slot) {
  if (slot < 0 || slot >= kGpuSlotCount) return nullptr;
  return GeometryContainers[std::size_t(slot)].load(std::memory_order_acquire);
}

// The batch still addresses a mesh of this size, so its vertices can be
// rewritten in place.
bool fitsBatch(const TGeometryContainer& container, const TGeometryBatch& batch, const TGeometry& geometry) {
  // The validity test comes first, so the container is asked for sizes only with a valid batch.
  // Only the counts are compared; differing vertex contents are the normal case for an update.
  return IsValidBatch(batch) && container.SizeOfIndices(batch) == int(geometry.indices.size()) &&
         container.SizeOfVertices(batch) == int(geometry.vertices.size());
}

}  // namespace

TMeshRenderState* SetMeshRenderState(TMeshRenderState* state) { return gInstalledState.exchange(state); }

namespace transition_detail {

TMeshRenderState& renderState() {
  TMeshRenderState* installed = gInstalledState.load();
  if (installed != nullptr) return *installed;
  // Built on the first call that finds nothing installed, and kept for the rest of the process.
  static TGlMeshRenderState gl;
  return gl;
}

}  // namespace transition_detail

// ---- TGeometryAnimation

void TGeometryAnimation::render(int aGpuNum) {
  // Fetched once, so one draw sends all its state calls to the same object even if another is
  // installed meanwhile.
  TMeshRenderState& state = renderState();
  state.enable(GL_BLEND);
  state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  state.alphaFunc(GL_GREATER, 0);
  // Blending and the alpha test stay enabled after the draw, and they are set even when there is
  // nothing to draw. Later drawing must set the state it needs itself.
  state.enable(GL_ALPHA_TEST);
  TGeometryContainer* container = containerOf(aGpuNum);
  if (container != nullptr && IsValidBatch(mBatch)) container->Render(mBatch);
}

void TGeometryAnimation::uploadCreated() {
  // The first container present decides; both receive the same calls, so
  // the batch it answers serves the other slot too.
  TGeometryContainer* leading = nullptr;
  for (int slot = 0; slot < kGpuSlotCount && leading == nullptr; ++slot) leading = containerOf(slot);
  if (leading == nullptr) return;
  if (fitsBatch(*leading, mBatch, mGeometry)) {
    for (int slot = 0; slot < kGpuSlotCount; ++slot) {
      if (TGeometryContainer* container = containerOf(slot)) container->Update(mBatch, mGeometry);
    }
    return;
  }
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    TGeometryContainer* container = containerOf(slot);
    if (container == nullptr) continue;
    const TGeometryBatch batch = container->Load(mGeometry, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    if (container == leading) mBatch = batch;
  }
}

void TGeometryAnimation::uploadUpdated(int aGpuNum) {
  TGeometryContainer* container = containerOf(aGpuNum);
  if (container == nullptr) return;
  // The slot's own container is asked here, not the first one present as in uploadCreated, because
  // only this slot receives the vertices.
  if (fitsBatch(*container, mBatch, mGeometry)) {
    container->Update(mBatch, mGeometry);
  } else {
    mBatch = container->Load(mGeometry, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  }
}

// ---- TGeometryAnimationCircle

namespace {

constexpr double kDefaultRimWidth = 0.4;
constexpr double kCentreLimit = 1e6;
constexpr double kMinRadius = 1e-6;
// The rim's share of the radius stays below 1: the inner radius divides by
// what is left of it.
constexpr double kMaxRimShare = 0.999;
// createWithContur divides the contour by its width; the ring it makes is
// replaced by the first update, this only keeps it finite.
constexpr double kMinContourWidth = 1e-6;

// Two points are the least that contourAngle can take, since it divides by count - 1.
int contourPoints(int wanted) { return std::max(wanted, 2); }

// Runs from 0 to a full turn inclusive, which closes the ring: with 5 points the angles are 0, 90,
// 180, 270 and 360 degrees.
double contourAngle(int k, int count) { return double(k) * 2.0 * kPi / double(count - 1); }

}  // namespace

TGeometryAnimationCircle::TGeometryAnimationCircle() {
  mParam[0] = kDefaultRimWidth;
  mCenter = {0, 0, 0};
  mDirection = true;
  mNumPoints = 100;
}

void TGeometryAnimationCircle::createGeometry(const TAABB2& aabb, double /*tw*/, double /*th*/,
                                              double /*tw2*/, double /*th2*/) {
  mWasCreated = true;
  mCenter = {float(paramIn(mParam[1], 0, -kCentreLimit, kCentreLimit)),
             float(paramIn(mParam[2], 0, -kCentreLimit, kCentreLimit)),
             float(paramIn(mParam[3], 0, -kCentreLimit, kCentreLimit))};
  const double cx = mCenter.x, cy = mCenter.y;
  mRadius = 0;
  // The farthest corner sets the radius, so an off-centre disc still covers the box at full
  // progress. For a box from (-1.6, -0.9) to (1.6, 0.9) centred on 0, 0 it is about 1.84.
  for (int corner = 0; corner < 4; ++corner) {
    const TVector3 p = aabb.Corner(corner);
    mRadius = std::max(mRadius, std::hypot(double(p.x) - cx, double(p.y) - cy));
  }
  // A box shrunk to the centre point gives 0; the floor keeps mWidth / mRadius in updateGeometry
  // finite.
  if (!(mRadius >= kMinRadius)) mRadius = kMinRadius;
  // The default is cut to the radius too, so it stays within the permitted range on a tiny box.
  mWidth = paramIn(mParam[0], std::min(kDefaultRimWidth, mRadius), 0, mRadius);

  const int count = contourPoints(mNumPoints);
  std::vector<TCustomVertex> contour;
  contour.reserve(std::size_t(count));
  for (int k = 0; k < count; ++k) {
    const double angle = contourAngle(k, count);
    // Angle 0 is the top of the circle, because world y grows downwards; the points then run
    // clockwise on screen. updateGeometry uses the same formula.
    contour.push_back(
        planeVertex(cx + std::sin(angle) * mRadius, cy - std::cos(angle) * mRadius, {1, 1, 1, 1}));
  }
  mGeometry.createWithContur(contour, std::max(mWidth, kMinContourWidth));
  uploadCreated();
}

void TGeometryAnimationCircle::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                              double th) {
  // Five vertices are one centre and two pairs. With fewer, count would drop below 2 and
  // contourAngle would divide by zero; this also covers a mesh not yet created.
  if (mGeometry.vertices.size() < 5) return;
  // Vertex 0 keeps its place, 1 to count form the inner ring and count + 1 to 2 * count the outer
  // one: 201 vertices give 100 points.
  const int count = int((mGeometry.vertices.size() - 1) / 2);
  // The part of the progress spent opening the rim before the opaque inner disc starts to grow.
  const double k = std::min(mWidth / mRadius, kMaxRimShare);
  // An eased progress may overshoot below 0; the disc then stays closed.
  double u = mDirection ? time : 1 - time;
  // The negated test also turns a progress that is not a number into 0.
  if (!(u >= 0)) u = 0;
  double r = 0, d = 0;
  // With radius 2 and width 0.4, k is 0.2: u = 0.1 gives r = 0, d = 0.2; u = 0.6 gives r = 1, d =
  // 0.4; u = 1 gives r = 2. Both branches meet at u = k with r = 0 and d = mWidth, so there is no
  // jump.
  if (u > k) {
    r = mRadius * (u - k) / (1 - k);
    d = mWidth;
  } else if (k > 0) {
    // A zero width makes k zero; the test above avoids 0 / 0 and leaves both radii at 0.
    d = u * mWidth / k;
  }
  const double cx = mCenter.x, cy = mCenter.y;
  for (int j = 1; j <= count; ++j) {
    const double angle = contourAngle(j - 1, count);
    const double s = std::sin(angle), c = std::cos(angle);
    TCustomVertex& inner = mGeometry.vertices[std::size_t(j)];
    inner.position = {float(cx + s * r), float(cy - c * r), kPlaneZ};
    inner.color.w = 1;
    TCustomVertex& outer = mGeometry.vertices[std::size_t(count + j)];
    outer.position = {float(cx + s * (r + d)), float(cy - c * (r + d)), kPlaneZ};
    // Alpha is interpolated from 1 on the inner ring to 0 here, which makes the soft edge.
    outer.color.w = 0;
  }
  for (TCustomVertex& v : mGeometry.vertices) {
    // Recomputed from the moved positions, so the picture stands still while the disc grows over
    // it.
    setStandardTexCoord(v, aabb, tw, th);
    v.texCoord2 = v.texCoord;
  }
  uploadUpdated(aGpuNum);
}

// ---- TGeometryAnimationGradient and TGeometryAnimationBlur

namespace {

// The quad (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y)
// with standard texture coordinates, opaque white.
void buildQuad(TGeometry& g, const TAABB2& aabb, double tw, double th) {
  g.clear();
  g.vertices = {
      planeVertex(aabb.min.x, aabb.min.y, {1, 1, 1, 1}), planeVertex(aabb.min.x, aabb.max.y, {1, 1, 1, 1}),
      planeVertex(aabb.max.x, aabb.max.y, {1, 1, 1, 1}), planeVertex(aabb.max.x, aabb.min.y, {1, 1, 1, 1})};
  for (TCustomVertex& v : g.vertices) setStandardTexCoord(v, aabb, tw, th);
  // Both triangles share the diagonal from min to max and have the same winding.
  addTriangles(g, 0, {0, 2, 1, 0, 3, 2});
}

}  // namespace

void TGeometryAnimationGradient::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                double th2) {
  mWasCreated = true;
  buildQuad(mGeometry, aabb, tw, th);
  for (TCustomVertex& v : mGeometry.vertices) {
    v.texCoord2.x = float(tw2 * fraction(v.position.x, aabb.min.x, aabb.max.x));
    // Not flipped, unlike the standard v: the top edge gets 0 and the bottom edge th2.
    v.texCoord2.y = float(th2 * fraction(v.position.y, aabb.min.y, aabb.max.y));
  }
  uploadCreated();
}

void TGeometryAnimationGradient::updateGeometry(int aGpuNum, double time, const TAABB2& /*aabb*/,
                                                double /*tw*/, double /*th*/) {
  if (mGeometry.vertices.empty()) return;
  // Fades out and back in: time 0 gives 1, 0.25 gives 0.5, 0.5 gives 0 and 1 gives 1. The halves
  // meet at 0.
  const double alpha = time < 0.5 ? 1 - 2 * time : 2 * (time - 0.5);
  for (TCustomVertex& v : mGeometry.vertices) v.color.w = float(alpha);
  uploadUpdated(aGpuNum);
}

void TGeometryAnimationBlur::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                            double /*th2*/) {
  mWasCreated = true;
  buildQuad(mGeometry, aabb, tw, th);
  for (TCustomVertex& v : mGeometry.vertices) v.texCoord2 = v.texCoord;
  uploadCreated();
}

void TGeometryAnimationBlur::updateGeometry(int aGpuNum, double /*time*/, const TAABB2& aabb, double tw,
                                            double th) {
  if (mGeometry.vertices.empty()) return;
  for (TCustomVertex& v : mGeometry.vertices) {
    // The positions stay as created; only the mapping follows the extents, which may differ from
    // those at creation.
    setStandardTexCoord(v, aabb, tw, th);
    v.texCoord2 = v.texCoord;
  }
  uploadUpdated(aGpuNum);
}

}  // namespace zt::engine
