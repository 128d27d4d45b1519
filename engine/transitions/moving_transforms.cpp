/*
 * Turns a moving transition's kind and progress P into at most two matrices with a drawing order.
 * MovingSlideDraws picks a helper by kind range, the helper fills a Pair with a matrix for each
 * slide, and a slide that is absent or hidden is then left out. In each helper the current slide's
 * matrix is the identity at P = 0 and the next slide's at P = 1, up to rounding, so the movement
 * joins the still picture at both ends.
 */
#include "engine/transitions/moving_transforms.h"

#include <cmath>
#include <numbers>

#include "engine/scene/slide_animation.h"

namespace zt::engine {

TMatrix4d ScalingMatrix(double x, double y, double z) {
  TMatrix4d m = IdentityMatrix();
  m[0] = x;
  m[5] = y;
  m[10] = z;
  return m;
}

namespace {

// a . b . c: c acts first.
TMatrix4d chain(const TMatrix4d& a, const TMatrix4d& b, const TMatrix4d& c) {
  return MultiplyMatrices(a, MultiplyMatrices(b, c));
}

// The edge is moved to the origin for the scaling and back, so it stays put: with edge -4 and
// factor 0.75, x = 4 lands at -4 + 8 * 0.75 = 2.
TMatrix4d scaleAboutX(double edge, double factor) {
  return chain(TranslationMatrix(edge, 0, 0), ScalingMatrix(factor, 1, 1), TranslationMatrix(-edge, 0, 0));
}

TMatrix4d scaleAboutY(double edge, double factor) {
  return chain(TranslationMatrix(0, edge, 0), ScalingMatrix(1, factor, 1), TranslationMatrix(0, -edge, 0));
}

// Turned by phi about the axis (0, 1, 0) or (1, 0, 0) through the centre
// moved `depth` back, then moved back `recede` more ... as the drum and the
// turn place their slides: T(C + (0, 0, front)) . Rot . T(-(C + (0, 0, back))).
TMatrix4d turnedAbout(const TMovingGeometry& g, double phi, bool aboutY, double front, double back) {
  return chain(TranslationMatrix(g.centreX, g.centreY, g.centreZ + front),
               RotationMatrix(phi, aboutY ? 0 : 1, aboutY ? 1 : 0, 0),
               TranslationMatrix(-g.centreX, -g.centreY, -g.centreZ - back));
}

struct Pair {
  TMatrix4d first, second;
  bool secondFirst = false;  // the next slide is drawn before the current one
  bool onlyFirst = false, onlySecond = false;
};

// The factors add up to 1 and the slides cling to opposite edges, so they meet without a gap:
// going left from -4 to 4 at P = 0.25, both have their seam at 2. The default branch takes every
// kind not named, so the caller must filter by range first.
Pair squeeze(int kind, double P, const TMovingGeometry& g) {
  switch (kind) {
    case saVitesnenieLeft:
      return {scaleAboutX(g.left, 1 - P), scaleAboutX(g.right, P)};
    case saVitesnenieRight:
      return {scaleAboutX(g.right, 1 - P), scaleAboutX(g.left, P)};
    case saVitesnenieUp:
      return {scaleAboutY(g.top, 1 - P), scaleAboutY(g.bottom, P)};
    default:
      return {scaleAboutY(g.bottom, 1 - P), scaleAboutY(g.top, P)};
  }
}

Pair push(int kind, double P, const TMovingGeometry& g) {
  const double w = g.right - g.left, h = g.bottom - g.top;
  switch (kind) {
    case saSdvigLeft:
      return {TranslationMatrix(-w * P, 0, 0), TranslationMatrix(w * (1 - P), 0, 0)};
    case saSdvigRight:
      return {TranslationMatrix(w * P, 0, 0), TranslationMatrix(-w * (1 - P), 0, 0)};
    case saSdvigUp:
      return {TranslationMatrix(0, -h * P, 0), TranslationMatrix(0, h * (1 - P), 0)};
    default:
      return {TranslationMatrix(0, h * P, 0), TranslationMatrix(0, -h * (1 - P), 0)};
  }
}

Pair drum(int kind, double P, const TMovingGeometry& g) {
  const double a = g.drumAngle;
  const bool sideways = kind == sa3DBarabanLeft || kind == sa3DBarabanRight;
  const bool forward = kind == sa3DBarabanLeft || kind == sa3DBarabanDown;
  const double phiFirst = forward ? P * a : -P * a;
  // Keeps the slides a degrees apart: with a = 35 and P = 0.5, going forward, they stand at 17.5
  // and -17.5.
  const double phiSecond = forward ? P * a - a : a - P * a;
  Pair pair;
  if (sideways) {
    // Rises to drumRadiusZ at half way and returns to 0; with drumRadiusZ = 2, P = 0.25 and P =
    // 0.75 both give 1.
    const double d = P < 0.5 ? 2 * P * g.drumRadiusZ : g.drumRadiusZ - 2 * (P - 0.5) * g.drumRadiusZ;
    pair.first = turnedAbout(g, phiFirst, true, g.drumRadius + d, g.drumRadius);
    pair.second = turnedAbout(g, phiSecond, true, g.drumRadius + d, g.drumRadius);
  } else {
    pair.first = turnedAbout(g, phiFirst, false, g.drumRadiusY, g.drumRadiusY);
    pair.second = turnedAbout(g, phiSecond, false, g.drumRadiusY, g.drumRadiusY);
  }
  // The slide with the smaller angle is drawn last: the current one before half way, the next one
  // from there on.
  pair.secondFirst = P < 0.5;
  return pair;
}

Pair turn(int kind, double P, const TMovingGeometry& g) {
  const bool sideways = kind == sa3DOborotLeft || kind == sa3DOborotRight;
  const double extent = sideways ? g.right - g.left : g.bottom - g.top;
  // The sign of the current slide's turn; the next one turns in the other way.
  const double sign = kind == sa3DOborotLeft || kind == sa3DOborotDown ? 1 : -1;
  Pair pair;
  // The two angles stay 180 degrees apart, and at P = 0.5 both slides are edge-on and extent / 2
  // away in depth, which is where the drawing switches from one to the other.
  pair.first = turnedAbout(g, sign * 180 * P, sideways, extent * P, 0);
  pair.second = turnedAbout(g, -sign * 180 * (1 - P), sideways, extent * (1 - P), 0);
  pair.onlyFirst = P < 0.5;
  pair.onlySecond = !pair.onlyFirst;
  return pair;
}

Pair move(int kind, double P, const TMovingGeometry& g) {
  const double pi = std::numbers::pi;
  const bool sideways = kind == sa3DMoveLeft || kind == sa3DMoveRight;
  const bool forward = kind == sa3DMoveRight || kind == sa3DMoveDown;
  const double phiFirst = forward ? pi * P : -pi * P;
  const double phiSecond = forward ? pi * P - pi : pi - pi * P;
  const double r = sideways ? g.moveRadius : g.moveRadiusY;
  // Takes radians, unlike RotationMatrix, and only shifts the slide along a circle without turning
  // it: with r = 10, pi / 2 gives 10 along and 10 deep, pi gives 0 and 20.
  auto place = [&](double phi) {
    const double along = r * std::sin(phi), depth = r - r * std::cos(phi);
    return sideways ? TranslationMatrix(along, 0, depth) : TranslationMatrix(0, along, depth);
  };
  Pair pair{place(phiFirst), place(phiSecond)};
  pair.secondFirst = P < 0.5;
  return pair;
}

}  // namespace

TMovingDraws MovingSlideDraws(int kind, double P, const TMovingGeometry& g, bool hasFirst, bool hasSecond) {
  Pair pair;
  // Only the even, plain kinds pass; an odd background variant ends in the empty result, so it
  // must be reduced to its plain kind beforehand.
  if (kind >= saVitesnenieLeft && kind <= saVitesnenieDownBackground && kind % 2 == 0) {
    pair = squeeze(kind, P, g);
  } else if (kind >= saSdvigLeft && kind <= saSdvigDownBackground && kind % 2 == 0) {
    pair = push(kind, P, g);
  } else if (kind >= sa3DBarabanLeft && kind <= sa3DBarabanDown) {
    pair = drum(kind, P, g);
  } else if (kind >= sa3DOborotLeft && kind <= sa3DOborotDown) {
    pair = turn(kind, P, g);
  } else if (kind >= sa3DMoveLeft && kind <= sa3DMoveDown) {
    pair = move(kind, P, g);
  } else {
    return {};
  }
  // A turn past half way without a next slide therefore draws nothing.
  const bool drawFirst = hasFirst && !pair.onlySecond;
  const bool drawSecond = hasSecond && !pair.onlyFirst;
  TMovingDraws out;
  auto add = [&](bool second) { out.draws[out.count++] = {second, second ? pair.second : pair.first}; };
  if (pair.secondFirst) {
    if (drawSecond) add(true);
    if (drawFirst) add(false);
  } else {
    if (drawFirst) add(false);
    if (drawSecond) add(true);
  }
  return out;
}

}  // namespace zt::engine
