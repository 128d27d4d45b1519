// The page and the roll: columns of vertex pairs bent onto a half sine.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/show/transition_meshes.h"
#include "engine/show/transition_meshes_internal.h"

namespace zt::engine {

using namespace transition_detail;

// Builds a strip of vertex pairs whose columns are squeezed along x as if the picture were wrapped
// round a half cylinder, and in the rolled form also bent in depth. The shape is fixed at
// creation; an update only uploads the same mesh again, whatever the progress.
TGeometryAnimationPage::TGeometryAnimationPage() {
  mMaxRadius = 0.5;
  mNumLines = 1000;
}

void TGeometryAnimationPage::buildColumns(const TAABB2& aabb, double tw, double th, bool rolled) {
  // At least two columns are needed, both for one quad and because the angle divides by columns -
  // 1.
  const int columns = std::max(mNumLines, 2);
  const double w = double(aabb.max.x) - aabb.min.x;
  const double middle = (double(aabb.min.x) + aabb.max.x) / 2;
  mWidth = w / columns;
  mGeometry.clear();
  mGeometry.vertices.reserve(std::size_t(columns) * 2);
  for (int i = 0; i < columns; ++i) {
    const double x = aabb.min.x + i * mWidth;
    TCustomVertex top = planeVertex(x, aabb.min.y, {1, 1, 1, 1});
    TCustomVertex bottom = planeVertex(x, aabb.max.y, {1, 1, 1, 1});
    const double angle = i * kPi / (columns - 1) - kPi / 2;
    for (TCustomVertex* v : {&top, &bottom}) {
      // The mapping reads the position, so it must run while x is still flat; the bend below
      // overwrites x.
      setStandardTexCoord(*v, aabb, tw, th);
      v->texCoord2 = v->texCoord;
      // An arc of length w has radius w / pi, so a picture 100 wide ends up within 31.8 either
      // side of the middle.
      v->position.x = float(middle + std::sin(angle) * w / kPi);
      // The middle lies deepest and the outer columns stay on the plane: for a width of 100 the
      // middle is at about -5 - 3.18 = -8.18.
      if (rolled) v->position.z = float(kPlaneZ - std::cos(angle) * 0.1 * w / kPi);
    }
    mGeometry.vertices.push_back(top);
    mGeometry.vertices.push_back(bottom);
  }
  // Column i owns vertices 2i and 2i + 1, and two triangles join it to the next, so the last
  // column starts no quad.
  for (std::int32_t i = 0; i + 1 < columns; ++i) addTriangles(mGeometry, 2 * i, {0, 1, 2, 2, 1, 3});
}

void TGeometryAnimationPage::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                            double /*th2*/) {
  mWasCreated = true;
  buildColumns(aabb, tw, th, false);
  uploadCreated();
}

void TGeometryAnimationPage::updateGeometry(int aGpuNum, double /*time*/, const TAABB2& /*aabb*/,
                                            double /*tw*/, double /*th*/) {
  if (!mGeometry.vertices.empty()) uploadUpdated(aGpuNum);
}

void TGeometryAnimationPage::render(int aGpuNum) {
  TMeshRenderState& state = renderState();
  // Both faces are drawn, and the texture is multiplied by the vertex colour, which is white here.
  // Neither setting is put back in this method.
  state.disable(GL_CULL_FACE);
  state.texEnvMode(GL_MODULATE);
  TGeometryAnimation::render(aGpuNum);
}

void TGeometryAnimationRulon::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                             double /*th2*/) {
  mWasCreated = true;
  buildColumns(aabb, tw, th, true);
  mNum = 0;
  uploadCreated();
}

void TGeometryAnimationRulon::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                             double th) {
  TGeometryAnimationPage::updateGeometry(aGpuNum, time, aabb, tw, th);
}

}  // namespace zt::engine
