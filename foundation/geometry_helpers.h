#pragma once
// Size fitting, 2D geometry and clamps of the 2D library, in single precision.
// Angles are in degrees.

#include "platform/raster/geometry.h"

namespace zt {

using TFloatPoint = zt::raster::FloatPoint;
using TFloatRect = zt::raster::FloatRect;

// Mode 0: `size` scaled to the largest size of its aspect inside `box`;
// mode 1: to the smallest size of its aspect that covers `box` (one side equal
// to the box's, the other at least as large). Other modes, or any coordinate
// not above 0: `box` unchanged.
TFloatPoint FitSizeInto(TFloatPoint box, TFloatPoint size, int mode);

// (a.x / b.x, a.y / b.y); mode 1: both the smaller factor, mode 2: both the
// larger; (1, 1) when any coordinate is not above 0.
TFloatPoint CalcScaleFactors(TFloatPoint a, TFloatPoint b, int mode);

// Left and right multiplied (divided) by sx, top and bottom by sy.
TFloatRect ScaleFloatRect(const TFloatRect& r, float sx, float sy);
TFloatRect UnscaleFloatRect(const TFloatRect& r, float sx, float sy);

// Rotation about the origin: (x cos − y sin, x sin + y cos), with the cosine
// and sine of the angle rounded to single precision first.
TFloatPoint RotatePointDeg(TFloatPoint p, float angle);

// The angle from a − c to b − c, 0 to 360: the arc cosine of their cosine (a
// zero length product counts as 1, so a point on the centre gives 90), turned
// to 360 minus it when (a − c).y · (b − c).x − (a − c).x · (b − c).y < 0.
float AngleBetweenDeg(TFloatPoint a, TFloatPoint c, TFloatPoint b);

// The angle brought into [0, 360); NaN and infinities give 0.
float NormalizeAngle360(float angle);

// The sign (−1, 0, 1) of (b − a) × (p − a).
int PointSide(TFloatPoint a, TFloatPoint b, TFloatPoint p);

// Strictly inside: the same non-zero side of all three edges (an edge point is
// outside).
bool PointInTriangle(TFloatPoint a, TFloatPoint b, TFloatPoint c, TFloatPoint p);

// Inside triangle (q1, q2, q3) or triangle (q1, q3, q4); a point on the
// diagonal q1–q3 is in neither.
bool PointInQuad(TFloatPoint q1, TFloatPoint q2, TFloatPoint q3, TFloatPoint q4, TFloatPoint p);

// min when value < min, max when value > max, else value (so NaN stays NaN).
int ClampInt(int min, int value, int max);
float ClampFloat(float min, float value, float max);
TFloatPoint ClampFloatPoint(TFloatPoint p, float min, float max);
TFloatRect ClampFloatRect(const TFloatRect& r, float min, float max);

}  // namespace zt
