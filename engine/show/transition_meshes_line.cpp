// The diagonal wipes: the single wipe from each corner and the composites of
// two and four wipes.

#include <memory>
#include <vector>

#include "engine/show/transition_meshes.h"
#include "engine/show/transition_meshes_internal.h"

namespace zt::engine {

using namespace transition_detail;

namespace {

// Draws a soft-edged wipe that sweeps the box from one corner to the opposite one, with alpha 1
// behind the edge and 0 ahead of it. Creation fixes the width of the edge, the triangles and the
// constant alphas; updates then place the eight vertices for the current progress. The corner
// variants reuse this by passing a flipped box and setting mTcMode so that the picture is not
// flipped with it. The composites own two smaller wipes and forward creation, update and drawing
// to them.
constexpr double kDefaultEdgeWidth = 0.1;
constexpr double kMaxEdgeWidth = 100;

// A flipped axis comes back with min greater than max. The wipe code accepts this because its
// extents are signed, so the sweep simply starts from the other side.
TAABB2 mirrored(const TAABB2& aabb, bool inX, bool inY) {
  TAABB2 box;
  box.min = {inX ? aabb.max.x : aabb.min.x, inY ? aabb.max.y : aabb.min.y};
  box.max = {inX ? aabb.min.x : aabb.max.x, inY ? aabb.min.y : aabb.max.y};
  return box;
}

struct Point {
  double x, y;
};

// The two border points of the edge at sweep value s of the box
// (x0, y0)-(x1, y1): on the top and left sides before the anti-diagonal, on
// the right and bottom sides from it on.
void edgeAt(double s, double x0, double y0, double x1, double y1, Point& first, Point& second) {
  // In a box of 100 by 50, s = 0.25 gives (50, 0) and (0, 25), and s = 0.75 gives (100, 25) and
  // (50, 50). Both branches meet at (100, 0) and (0, 50) for s = 0.5, so the edge does not jump.
  // Values above 1 run past the box.
  const double w = x1 - x0, h = y1 - y0;
  if (s < 0.5) {
    first = {x0 + 2 * s * w, y0};
    second = {x0, y0 + 2 * s * h};
  } else {
    first = {x1, y0 + 2 * (s - 0.5) * h};
    second = {x0 + 2 * (s - 0.5) * w, y1};
  }
}

void place(TCustomVertex& v, const Point& p) { v.position = {float(p.x), float(p.y), kPlaneZ}; }

}  // namespace

// ---- TGeometryAnimationLine

TGeometryAnimationLine::TGeometryAnimationLine() {
  mParam[0] = kDefaultEdgeWidth;
  mTcMode = 0;
}

void TGeometryAnimationLine::createGeometry(const TAABB2& /*aabb*/, double /*tw*/, double /*th*/,
                                            double /*tw2*/, double /*th2*/) {
  mWasCreated = true;
  // The width is a share of the sweep, not a length: 0.1 is a tenth of the way from corner to
  // corner. The parameter is read here, so a changed value takes effect at the next creation.
  mWidth = paramIn(mParam[0], kDefaultEdgeWidth, 0, kMaxEdgeWidth);
  // Corners 0..3, the trailing edge 5 (first point) and 4, the leading edge 6
  // (first point) and 7. Positions come with the first update; the corners 1
  // and 3 change their alpha per frame.
  mGeometry.clear();
  mGeometry.vertices.assign(8, planeVertex(0, 0, {1, 1, 1, 0}));
  // Corner 0 and the trailing edge stay opaque; corner 2 and the leading edge stay transparent.
  // The fade comes from blending alpha across the band between the edges.
  for (int opaque : {0, 4, 5}) mGeometry.vertices[std::size_t(opaque)].color.w = 1;
  // One fixed list serves the edges on both sides of the anti-diagonal. Triangles that are not
  // needed collapse to a line: 0, 5, 1 has no area while point 5 is on the first side, and fills
  // the gap once it has moved round the corner.
  addTriangles(mGeometry, 0,
               {0, 5, 1, 0, 4, 5, 0, 4, 3, 6, 2, 1, 7, 2, 6, 3, 2, 7, 4, 7, 6, 4, 6, 5, 5, 6, 1, 3, 7, 4});
  uploadCreated();
}

void TGeometryAnimationLine::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                            double th) {
  // Before creation there are no vertices to place, and the code below indexes up to 7.
  if (mGeometry.vertices.size() != 8) return;
  const double x0 = aabb.min.x, y0 = aabb.min.y, x1 = aabb.max.x, y1 = aabb.max.y;
  const double w = mWidth;
  std::vector<TCustomVertex>& v = mGeometry.vertices;

  place(v[0], {x0, y0});
  place(v[1], {x1, y0});
  place(v[2], {x1, y1});
  place(v[3], {x0, y1});

  // The sweep is stretched by the width so that the trailing edge reaches the far corner at time
  // 1. With width 0.1, time 0.5 gives a = 0.55 and b = 0.45, and time 1 gives a = 1.1 and b = 1.
  const double a = (1 + w) * time;  // the leading edge
  double b = a - w;                 // the trailing edge
  // Until the leading edge is a full width in, the trailing edge waits at the starting corner,
  // where both of its points coincide.
  if (b < 0) b = 0;
  Point first{}, second{};
  edgeAt(a, x0, y0, x1, y1, first, second);
  place(v[6], first);
  place(v[7], second);
  edgeAt(b, x0, y0, x1, y1, first, second);
  place(v[5], first);
  place(v[4], second);

  float cornerAlpha = 0;
  if (a < 0.5) {
    cornerAlpha = 0;
  } else if (b >= 0.5) {
    cornerAlpha = 1;
  } else {
    // Corners 1 and 3 lie at sweep value 0.5, so their alpha is what the band has there: a = 0.55
    // and width 0.1 give 0.5. This branch needs b below 0.5 and a at or above it, so the width
    // cannot be 0 here.
    cornerAlpha = float((a - 0.5) / w);
  }
  v[1].color.w = cornerAlpha;
  v[3].color.w = cornerAlpha;

  // For a flipped axis x0 is the larger end, so the fraction is measured from x1 instead. With the
  // box from 0 to 100 flipped, a vertex at x = 25 still gets 0.25; without this it would get 0.75
  // and show a mirrored picture.
  const bool mirrorU = mTcMode == 1 || mTcMode == 2;
  const bool mirrorV = mTcMode == 2 || mTcMode == 3;
  for (TCustomVertex& vertex : v) {
    const double fu = mirrorU ? fraction(vertex.position.x, x1, x0) : fraction(vertex.position.x, x0, x1);
    const double fv = mirrorV ? fraction(vertex.position.y, y1, y0) : fraction(vertex.position.y, y0, y1);
    vertex.texCoord = {float(tw * fu), float(th - th * fv)};
    vertex.texCoord2 = vertex.texCoord;
  }
  uploadUpdated(aGpuNum);
}

// ---- the corner variants

void TGeometryAnimationLine2::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                             double th2) {
  // The mode must match the axes flipped in updateGeometry: 1 for x, 2 for both, 3 for y. It is
  // set at creation, so creation has to come before the first update.
  mTcMode = 1;
  TGeometryAnimationLine::createGeometry(mirrored(aabb, true, false), tw, th, tw2, th2);
}

void TGeometryAnimationLine2::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                             double th) {
  TGeometryAnimationLine::updateGeometry(aGpuNum, time, mirrored(aabb, true, false), tw, th);
}

void TGeometryAnimationLine3::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                             double th2) {
  mTcMode = 2;
  TGeometryAnimationLine::createGeometry(mirrored(aabb, true, true), tw, th, tw2, th2);
}

void TGeometryAnimationLine3::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                             double th) {
  TGeometryAnimationLine::updateGeometry(aGpuNum, time, mirrored(aabb, true, true), tw, th);
}

void TGeometryAnimationLine4::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                             double th2) {
  mTcMode = 3;
  TGeometryAnimationLine::createGeometry(mirrored(aabb, false, true), tw, th, tw2, th2);
}

void TGeometryAnimationLine4::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                             double th) {
  TGeometryAnimationLine::updateGeometry(aGpuNum, time, mirrored(aabb, false, true), tw, th);
}

// ---- the composites

namespace {

template <class Composite>
void createParts(Composite& composite, const TAABB2& aabb, double tw, double th, double tw2, double th2) {
  composite.mWasCreated = true;
  // The parameter goes down before the parts are created, because a single wipe turns it into its
  // width during its own creation.
  composite.mLine1->mParam[0] = composite.mParam[0];
  composite.mLine2->mParam[0] = composite.mParam[0];
  composite.mLine1->createGeometry(aabb, tw, th, tw2, th2);
  composite.mLine2->createGeometry(aabb, tw, th, tw2, th2);
}

template <class Composite>
void renderParts(Composite& composite, int aGpuNum) {
  // The second part is drawn over the first, which matters where the two wipes overlap.
  composite.mLine1->render(aGpuNum);
  composite.mLine2->render(aGpuNum);
}

}  // namespace

// Pairs the plain wipe with the one flipped on both axes, so the two start from opposite corners
// and travel towards the same diagonal.
TGeometryAnimationDoubleLine::TGeometryAnimationDoubleLine()
    : mLine1(std::make_unique<TGeometryAnimationLine>()),
      mLine2(std::make_unique<TGeometryAnimationLine3>()) {
  mParam[0] = kDefaultEdgeWidth;
}

void TGeometryAnimationDoubleLine::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                  double th2) {
  createParts(*this, aabb, tw, th, tw2, th2);
}

void TGeometryAnimationDoubleLine::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                                  double th) {
  // Each wipe runs to just past the middle, where the two meet.
  const double partTime = (0.5 + mLine1->mWidth) * time;
  // At time 1 with width 0.1 the part runs to 0.6, which puts its edges at 0.66 and 0.56, both
  // beyond the diagonal at 0.5. With width 0 both stop exactly on it, so no gap is left in either
  // case.
  mLine1->updateGeometry(aGpuNum, partTime, aabb, tw, th);
  mLine2->updateGeometry(aGpuNum, partTime, aabb, tw, th);
}

void TGeometryAnimationDoubleLine::render(int aGpuNum) { renderParts(*this, aGpuNum); }

TGeometryAnimationDoubleLine2::TGeometryAnimationDoubleLine2()
    : mLine1(std::make_unique<TGeometryAnimationLine2>()),
      mLine2(std::make_unique<TGeometryAnimationLine4>()) {
  mParam[0] = kDefaultEdgeWidth;
}

void TGeometryAnimationDoubleLine2::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                   double th2) {
  createParts(*this, aabb, tw, th, tw2, th2);
}

void TGeometryAnimationDoubleLine2::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                                   double th) {
  // The width of the first part stands for both, since createParts gave them the same parameter.
  // It is known only after creation.
  const double partTime = (0.5 + mLine1->mWidth) * time;
  mLine1->updateGeometry(aGpuNum, partTime, aabb, tw, th);
  mLine2->updateGeometry(aGpuNum, partTime, aabb, tw, th);
}

void TGeometryAnimationDoubleLine2::render(int aGpuNum) { renderParts(*this, aGpuNum); }

TGeometryAnimationFourLine::TGeometryAnimationFourLine()
    : mLine1(std::make_unique<TGeometryAnimationDoubleLine>()),
      mLine2(std::make_unique<TGeometryAnimationDoubleLine2>()) {
  mParam[0] = kDefaultEdgeWidth;
}

void TGeometryAnimationFourLine::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                double th2) {
  // The parameter passes through two levels here: each double wipe hands it on to its own two
  // single wipes.
  createParts(*this, aabb, tw, th, tw2, th2);
}

void TGeometryAnimationFourLine::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                                double th) {
  // Each double wipe scales the progress itself.
  mLine1->updateGeometry(aGpuNum, time, aabb, tw, th);
  mLine2->updateGeometry(aGpuNum, time, aabb, tw, th);
}

void TGeometryAnimationFourLine::render(int aGpuNum) { renderParts(*this, aGpuNum); }

}  // namespace zt::engine
