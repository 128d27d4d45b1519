// The CPU side of the 3D text: glyph meshes, the contour band, side walls,
// forms, lighting and the plate.

#include <cmath>
#include <numbers>

#include "engine/text3d/layer_text.h"

namespace zt::engine {

namespace {

constexpr double kBandEpsilon = 0.001;

TVector2 sub(const TVector2& a, const TVector2& b) { return TVector2{a.x - b.x, a.y - b.y}; }
double length(const TVector2& v) { return std::hypot(double(v.x), double(v.y)); }
TVector2 normalised(const TVector2& v) {
  const double l = length(v);
  return l > 0 ? TVector2{float(v.x / l), float(v.y / l)} : v;
}

TCustomVertex faceVertex(double x, double y, double depth) {
  TCustomVertex v;
  v.position = TVector3{float(x), float(y), float(depth)};
  v.normal = TVector3{0, 0, -1};
  v.color = TVector4{1, 1, 1, 1};
  return v;
}

}  // namespace

void TLayerText::addGeometry(TGeometry& aGeom, const TFontGeometry& aGlyph, std::span<const std::uint16_t> aIndices,
                             const TVector2& aPen, double aScale, double aDepth) const {
  // Read before the new vertices go in: glyph index 2 added to a mesh of 10 vertices must become
  // 12.
  const auto base = std::int32_t(aGeom.vertices.size());
  for (const TVector2& g : aGlyph.Vertices) {
    aGeom.vertices.push_back(faceVertex(aPen.x + aScale * g.x, aPen.y - aScale * g.y, z + aDepth));
  }
  for (std::uint16_t i : aIndices) aGeom.indices.push_back(base + i);
}

// Builds the band along one closed contour whose indices come in pairs, one pair per edge. It
// works out the offset point of the first vertex, then AddCornerBorderDouble carries that point
// from corner to corner.
void TLayerText::ExtendBorder(const TFontGeometry& aContour, double aWidth, double aScaleX, double aScaleY,
                              double aMoveX, double aMoveY, double aMoveZ) {
  const auto& V = aContour.Vertices;
  const auto& I = aContour.Indices;
  const std::size_t n = I.size() / 2;
  if (n < 2) return;
  const TVector2 P0 = V[I[0]];
  TVector2 d1 = sub(V[I[1]], P0);
  TVector2 d2 = sub(V[I[2 * n - 2]], P0);
  if (length(d1) < kBandEpsilon || length(d2) < kBandEpsilon) return;
  d1 = normalised(d1);
  d2 = normalised(d2);
  TVector2 b{d1.x + d2.x, d1.y + d2.y};
  // The edges run straight through P0 and their directions cancel, so the perpendicular stands in
  // for the bisector.
  if (length(b) < kBandEpsilon) b = TVector2{float(d1.y * aWidth), float(-d1.x * aWidth)};
  b = normalised(b);
  const double dot = Dot2(d1, b);
  const double sine2 = 1 - dot * dot;
  // A point aWidth away from both edges lies aWidth / sin(half angle) along the bisector. With d1
  // = (1, 0) and d2 = (0, 1) that is 1.414 * aWidth, so L = P0 + (aWidth, aWidth).
  const double k = dot == 1 || !(sine2 > 0) ? 0.0 : aWidth / std::sqrt(sine2);
  const double crossZ = double(d1.x) * d2.y - double(d1.y) * d2.x;
  // The bisector points into the smaller angle, so the sign keeps the band on the same side of the
  // contour at corners turning either way.
  const double sign = crossZ > 0 ? 1.0 : -1.0;
  TVector2 L{float(P0.x + sign * k * b.x), float(P0.y + sign * k * b.y)};
  for (std::size_t j = 0; j < n; ++j) {
    // The modulo closes the loop: with n = 4 the last step reads index 9 % 8 = 1, the end of the
    // first edge.
    AddCornerBorderDouble(V[I[2 * j]], V[I[2 * j + 1]], V[I[(2 * j + 3) % (2 * n)]], L, aWidth, aScaleX, aScaleY,
                          aMoveX, aMoveY, aMoveZ);
  }
}

// Adds the band piece for the edge X1-X2. L comes in as the offset point of X1 and leaves as that
// of X2, so corners must be passed in contour order. A skipped corner leaves L as it was.
void TLayerText::AddCornerBorderDouble(const TVector2& X1, const TVector2& X2, const TVector2& X3, TVector2& L,
                                       double aWidth, double aScaleX, double aScaleY, double aMoveX, double aMoveY,
                                       double aMoveZ) {
  if (length(sub(X1, X3)) < kBandEpsilon || length(sub(X1, X2)) < kBandEpsilon ||
      length(sub(X3, X2)) < kBandEpsilon) {
    return;
  }
  const TVector2 p = normalised(sub(X1, X2));
  const TVector2 r = normalised(sub(X3, X2));
  TVector2 q{p.x + r.x, p.y + r.y};
  if (length(q) < kBandEpsilon) q = TVector2{float(p.y * aWidth), float(-p.x * aWidth)};
  q = normalised(q);
  TVector2 Q;
  // Q is where the line through L parallel to the edge meets the bisector at X2. With X1 = (0, 0),
  // X2 = (10, 0), X3 = (10, 10) and L = (1, 1) it lands on (9, 1).
  if (!IntersectLines2(TLine2{L.x, L.y, -p.x, -p.y}, TLine2{X2.x, X2.y, q.x, q.y}, Q)) return;
  const auto v = [&](const TVector2& P) {
    return faceVertex(P.x * aScaleX + aMoveX, -P.y * aScaleY + aMoveY, z + aMoveZ);
  };
  mGeomBorder.add(v(X2), v(Q), v(X1), v(L));
  mGeomBorderAlias.add(v(L), v(Q));
  mGeomBorderAlias.add(v(X1), v(X2));
  L = Q;
}

// Raises a wall from z to z + fZ on each edge that has length. An edge starting at the index where
// the previous one ended reuses its two end vertices, so a closed square takes 4 + 3 * 2 = 10
// vertices and a shared corner keeps the earlier edge's normal.
void TLayerText::addSideWalls(const TFontGeometry& aContour, const TVector2& aPen, double aScale,
                              bool aUnderline) {
  const auto& V = aContour.Vertices;
  const auto& I = aContour.Indices;
  const auto place = [&](const TVector2& g, double depth) {
    return TVector3{float(aPen.x + aScale * g.x), float(aPen.y - aScale * g.y), float(z + depth)};
  };
  bool havePrevious = false;
  std::int32_t prevB = 0, prevC = 0;
  std::uint16_t prevSecond = 0;
  bool first = true;
  for (std::size_t e = 0; e + 1 < I.size(); e += 2) {
    const TVector3 A = place(V[I[e]], 0), B = place(V[I[e + 1]], 0);
    const TVector3 C = place(V[I[e + 1]], fZ), D = place(V[I[e]], fZ);
    TVector3 ab, ac, n;
    Sub3(B, A, ab);
    Sub3(C, A, ac);
    Cross3(ab, ac, n);
    // An edge without length (or a flat text) has no wall and no normal.
    if (!(Length3(n) > 0)) {
      havePrevious = false;
      continue;
    }
    Normalize3(n);
    const auto vertex = [&](const TVector3& position) {
      TCustomVertex v;
      v.position = position;
      v.normal = n;
      v.color = TVector4{1, 1, 1, 1};
      return v;
    };
    std::int32_t ia, id;
    if (havePrevious && I[e] == prevSecond && !first) {
      ia = prevB;
      id = prevC;
    } else {
      ia = std::int32_t(mGeomZ.add(vertex(A)));
      id = std::int32_t(mGeomZ.add(vertex(D)));
    }
    const auto ib = std::int32_t(mGeomZ.add(vertex(B)));
    const auto ic = std::int32_t(mGeomZ.add(vertex(C)));
    // Both triangles wind the same way, which the back-face culling in render depends on.
    mGeomZ.indices.insert(mGeomZ.indices.end(), {ia, ib, ic, id, ia, ic});
    if (!aUnderline) {
      const TVector3 A4 = place(V[I[e]], fZ * 0.25), B4 = place(V[I[e + 1]], fZ * 0.25);
      mGeomZAlias.add(vertex(C), vertex(D));
      mGeomZAlias.add(vertex(B4), vertex(C));
      // Later edges get their starting line from the B4-C line of the edge before; the first has
      // to draw its own.
      if (first) mGeomZAlias.add(vertex(A4), vertex(D));
    }
    prevB = ib;
    prevC = ic;
    prevSecond = I[e + 1];
    havePrevious = true;
    first = false;
  }
}

// Bends from the untouched positions in aBase, so repeated calls do not add up. t runs from 0 at
// minX to 1 at maxX.
void TLayerText::ChangeForm(TGeometry& aGeom, const TVector3Array& aBase) const {
  const double F1 = GetKeyFrameValue(KeyFrameValueFormValue1);
  const double F2 = GetKeyFrameValue(KeyFrameValueFormValue2);
  const double minX = fAabbText.min.x, maxX = fAabbText.max.x, maxY = fAabbText.max.y;
  const double width = maxX - minX;
  const std::size_t n = std::min(aGeom.vertices.size(), aBase.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TVector3& b = aBase[i];
    const double t = width > 0 ? (b.x - minX) / width : 0.0;
    double y = b.y;
    switch (fForm) {
      case TLayerTextFormSimple:
        break;
      case TLayerTextFormSin:
        y = b.y + F2 * std::sin(F1 * t);
        break;
      case TLayerTextFormVipukl:
        // There is no shift at either end or on the line y = maxY. In the middle, with maxY = 10,
        // b.y = 0 and F2 = 1, y becomes -10.
        y = b.y + std::sin(std::numbers::pi * t) * F2 * (b.y - maxY);
        break;
      case TLayerTextFormIzgib:
        // The fourth power holds the bend back to the right end: halfway along, only 1/16 of it
        // applies.
        y = b.y + t * t * t * t * F2 * (b.y - 1.5 * maxY);
        break;
    }
    aGeom.vertices[i].position = TVector3{b.x, float(y), b.z};
  }
}

void TLayerText::CalcLighting(TGeometry& aGeom, const TVector3& Color) const {
  const float a = float(overallAlpha());
  for (TCustomVertex& v : aGeom.vertices) {
    double e = 1;
    // fLightDir points away from the light, hence the minus. Surfaces turned away get 0 and come
    // out black.
    if (fUseLighting) e = std::max(0.0, -Dot3(v.normal, fLightDir));
    v.color = TVector4{float(Color.x * e), float(Color.y * e), float(Color.z * e), a};
  }
}

// The angles are in degrees, and both at 0 give (0, 0, 1), straight at the faces. The raw vector
// can be longer than 1; normalising keeps the factor in CalcLighting within 0 to 1.
TVector3 TLayerText::lightDirection() const {
  const double phi = GetKeyFrameValue(KeyFrameValueLightDirPhi) * std::numbers::pi / 180;
  const double theta = GetKeyFrameValue(KeyFrameValueLightDirTheta) * std::numbers::pi / 180;
  TVector3 d{float(std::cos(theta) * std::sin(phi)), float(-std::sin(theta)), float(std::cos(phi))};
  Normalize3(d);
  return d;
}

// Grows the box about its centre: a factor of 1 keeps the size, and 1.5 on a box 20 wide adds 5 on
// each side. The plate sits 0.1 beyond the far end of the walls.
void TLayerText::loadBackground(const TAABB2& aBox) {
  const double hx = (double(aBox.max.x) - aBox.min.x) / 2, hy = (double(aBox.max.y) - aBox.min.y) / 2;
  const double kx = fBackgroundValueX - 1, ky = fBackgroundValueY - 1;
  const double depth = z + fZ + 0.1;
  const double xs[4] = {aBox.min.x - kx * hx, aBox.max.x + kx * hx, aBox.max.x + kx * hx, aBox.min.x - kx * hx};
  const double ys[4] = {aBox.min.y - ky * hy, aBox.min.y - ky * hy, aBox.max.y + ky * hy, aBox.max.y + ky * hy};
  const double u0[4] = {0, 0.99 * wb, 0.99 * wb, 0};
  const double v0[4] = {0, 0, 0.99 * hb, 0.99 * hb};
  const double u1[4] = {0, wm, wm, 0};
  const double v1[4] = {0, 0, hm, hm};
  std::vector<TCustomVertex> corners(4);
  for (int k = 0; k < 4; ++k) {
    corners[k] = faceVertex(xs[k], ys[k], depth);
    corners[k].texCoord = TVector2{float(u0[k]), float(v0[k])};
    corners[k].texCoord2 = TVector2{float(u1[k]), float(v1[k])};
  }
  const double rings[] = {0, 1};
  mGeomBackground.createRings(corners, rings);
  const TVector4 plate{fColorBackground.x, fColorBackground.y, fColorBackground.z,
                       float(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha)};
  for (TCustomVertex& v : mGeomBackground.vertices) v.color = plate;
  mGeomBackgroundAlias.clear();
  for (TCustomVertex c : corners) {
    c.color = TVector4{fColorBackground.x, fColorBackground.y, fColorBackground.z, 1};
    mGeomBackgroundAlias.vertices.push_back(c);
  }
  mGeomBackgroundAlias.indices = {0, 1, 1, 2, 2, 3, 3, 0};
}

// Picks the largest power of two below the viewport side, capped at 512, so the shadow fits the
// framebuffer it is drawn in: 1080 gives 512, 512 gives 256. Sides of 0 and 1 give 1.
int TLayerText::shadowTextureSide(int aViewportSide) {
  int side = 1;
  while (side * 2 < aViewportSide && side < 512) side *= 2;
  return side;
}

}  // namespace zt::engine
