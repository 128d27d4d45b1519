#pragma once
// The moving-slide transitions (squeeze, push, drum, turn and 3D move, four
// directions each): for a kind and its eased progress P, the model-view
// transform under which each slide is drawn and the order of drawing. Pure;
// the renderer multiplies each transform onto the camera between a push
// and a pop of the model-view matrix.

#include <array>
#include <cstddef>

#include "engine/scene/projection.h"

namespace zt::engine {

// The world box of the picture and the drum and move radii.
struct TMovingGeometry {
  double left = 0, right = 0, top = 0, bottom = 0;  // world y grows downwards
  double centreX = 0, centreY = 0, centreZ = 0;
  double drumAngle = 35;    // degrees
  double drumRadius = 15;
  double drumRadiusY = 0;   // drumRadius * screen height / screen width
  double drumRadiusZ = 2;   // how far the left and right drums recede at most
  double moveRadius = 10;
  double moveRadiusY = 0;   // moveRadius * screen height / screen width
};

// One slide to draw: which one, under which transform (column-major).
struct TMovingDraw {
  bool second = false;  // false: the current slide, true: the next one
  TMatrix4d transform{};
};

// Up to two draws in drawing order. A slide that is missing (hasFirst or
// hasSecond false) is left out; kinds outside 34..61 draw nothing.
struct TMovingDraws {
  std::array<TMovingDraw, 2> draws{};
  std::size_t count = 0;
};

TMovingDraws MovingSlideDraws(int kind, double P, const TMovingGeometry& g, bool hasFirst, bool hasSecond);

// The matrix of glScaled (glTranslated and glRotated are beside the
// projection's matrices).
TMatrix4d ScalingMatrix(double x, double y, double z);

}  // namespace zt::engine
