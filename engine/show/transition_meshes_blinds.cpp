// The blinds: strips of the captured picture that turn about their middle
// lines and darken.

#include <GL/gl.h>

#include <cmath>

#include "engine/base/numeric.h"
#include "engine/show/transition_meshes.h"
#include "engine/show/transition_meshes_internal.h"

namespace zt::engine {

using namespace transition_detail;

namespace {

// Cuts the box into strips of four vertices and, for a given progress, turns them about their
// middle lines while their colour fades to black. Creation sizes the mesh and fixes texture
// coordinates from the flat layout. An update lays the strips flat again, turns them, recolours
// them and uploads. The Hor variant runs the same steps with x in place of y, so its winding and
// its culled face are the opposite ones.
constexpr double kDefaultStrips = 20;
constexpr int kMaxStrips = 1000;

// NaN gives 20 strips, 0 or a negative value gives 1, and 5000 is cut to 1000. The result is at
// least 1, so layStrips can divide by it.
int stripCount(double param) {
  const int strips = truncChecked(std::isnan(param) ? kDefaultStrips : param);
  if (strips < 1) return 1;
  return strips > kMaxStrips ? kMaxStrips : strips;
}

void setStrip(TGeometry& g, int strip, const TVector2 (&corners)[4], const TAABB2& aabb, double tw, double th,
              bool withTexture) {
  for (int k = 0; k < 4; ++k) {
    TCustomVertex& v = g.vertices[std::size_t(strip) * 4 + std::size_t(k)];
    v.position = {corners[k].x, corners[k].y, kPlaneZ};
    // Texture coordinates are computed from the position just written, so they are set while the
    // strip is flat. Updates pass false and keep them, which makes the picture turn with its
    // strip.
    if (withTexture) {
      setStandardTexCoord(v, aabb, tw, th);
      v.texCoord2 = v.texCoord;
    }
  }
}

}  // namespace

TGeometryAnimationJaluzeVert::TGeometryAnimationJaluzeVert() { mParam[0] = kDefaultStrips; }

void TGeometryAnimationJaluzeVert::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                                  double /*th2*/) {
  mWasCreated = true;
  mNumJaluze = stripCount(mParam[0]);
  mGeometry.clear();
  mGeometry.vertices.assign(std::size_t(mNumJaluze) * 4, planeVertex(0, 0, {1, 1, 1, 1}));
  for (int i = 0; i < mNumJaluze; ++i) addTriangles(mGeometry, 4 * i, {0, 2, 1, 0, 3, 2});
  layStrips(aabb, tw, th, true);
  uploadCreated();
}

void TGeometryAnimationJaluzeVert::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                                  double th) {
  // Covers an update that comes before creation: without four vertices per strip nothing is laid
  // out or uploaded.
  if (mNumJaluze < 1 || mGeometry.vertices.size() != std::size_t(mNumJaluze) * 4) return;
  // turnStrips rotates the positions it finds, so the strips must be flat first. Without this the
  // turn would add up from frame to frame.
  layStrips(aabb, tw, th, false);
  turnStrips(aabb, kPi * time);
  // Squared, so the strips darken quickly at first: time 0.5 gives 0.25, time 1 gives black. Alpha
  // is left as it was.
  const auto grey = float((1 - time) * (1 - time));
  for (TCustomVertex& v : mGeometry.vertices) v.color = {grey, grey, grey, v.color.w};
  uploadUpdated(aGpuNum);
}

void TGeometryAnimationJaluzeVert::render(int aGpuNum) {
  TMeshRenderState& state = renderState();
  state.enable(GL_CULL_FACE);
  state.cullFace(culledFace());
  TGeometryAnimation::render(aGpuNum);
  // Culling is switched off again so that it does not carry over to what is drawn next.
  state.disable(GL_CULL_FACE);
}

void TGeometryAnimationJaluzeVert::layStrips(const TAABB2& aabb, double tw, double th, bool withTexture) {
  mWidth = (double(aabb.max.y) - aabb.min.y) / mNumJaluze;
  for (int i = 0; i < mNumJaluze; ++i) {
    // Both edges come from the strip index, so neighbours share exactly the same border. With y
    // from 0 to 100 and 20 strips, strip 3 spans 15 to 20.
    const auto top = float(aabb.min.y + i * mWidth), bottom = float(aabb.min.y + (i + 1) * mWidth);
    const TVector2 corners[4] = {
        {aabb.min.x, top}, {aabb.max.x, top}, {aabb.max.x, bottom}, {aabb.min.x, bottom}};
    setStrip(mGeometry, i, corners, aabb, tw, th, withTexture);
  }
}

void TGeometryAnimationJaluzeVert::turnStrips(const TAABB2& aabb, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i < mNumJaluze; ++i) {
    const double middle = aabb.min.y + (i + 0.5) * mWidth;
    for (int k = 0; k < 4; ++k) {
      TCustomVertex& v = mGeometry.vertices[std::size_t(i) * 4 + std::size_t(k)];
      // The signed distance must be read before y is overwritten. At a quarter turn, a corner 2.5
      // past the middle moves onto the middle line with z = -5 + 2.5 = -2.5.
      const double d = v.position.y - middle;
      v.position.y = float(middle + c * d);
      v.position.z = float(kPlaneZ + s * d);
    }
  }
}

std::uint32_t TGeometryAnimationJaluzeVert::culledFace() const { return GL_BACK; }

void TGeometryAnimationJaluzeHor::layStrips(const TAABB2& aabb, double tw, double th, bool withTexture) {
  mWidth = (double(aabb.max.x) - aabb.min.x) / mNumJaluze;
  for (int i = 0; i < mNumJaluze; ++i) {
    const auto left = float(aabb.min.x + i * mWidth), right = float(aabb.min.x + (i + 1) * mWidth);
    const TVector2 corners[4] = {
        {left, aabb.min.y}, {left, aabb.max.y}, {right, aabb.max.y}, {right, aabb.min.y}};
    setStrip(mGeometry, i, corners, aabb, tw, th, withTexture);
  }
}

void TGeometryAnimationJaluzeHor::turnStrips(const TAABB2& aabb, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i < mNumJaluze; ++i) {
    const double middle = aabb.min.x + (i + 0.5) * mWidth;
    for (int k = 0; k < 4; ++k) {
      TCustomVertex& v = mGeometry.vertices[std::size_t(i) * 4 + std::size_t(k)];
      const double d = v.position.x - middle;
      v.position.x = float(middle + c * d);
      v.position.z = float(kPlaneZ + s * d);
    }
  }
}

// The corners in this layStrips run the other way round than in the Vert one while the triangle
// indices are the same, so the opposite face has to be culled.
std::uint32_t TGeometryAnimationJaluzeHor::culledFace() const { return GL_FRONT; }

}  // namespace zt::engine
