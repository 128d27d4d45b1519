#pragma once
// The curve layer: open poly-lines ("clusters") of control points drawn with
// one stroke, as straight segments or as cubic or quadratic Bezier curves or
// smooth splines, and edited point by point with the mouse.
//
// The points are kept in page units as 16.16 fixed point, one contour per
// cluster. The layer's client rectangle is the points' bounding box: moving
// or resizing the layer maps the points into the new client rectangle, and
// after points move (outside a drag) the client follows their box. The curve
// draws straight into the layer's buffer; it does not turn with the angle.
//
// Points per cluster for each mode (a cluster that breaks its rule draws
// nothing):
//   lcm_Flat             any number, drawn as the poly-line itself;
//   lcm_CubicBezier      3k + 1 (k >= 1): on-curve points at 0, 3, 6, ...;
//   lcm_CubicSpline      an even number of at least 4;
//   lcm_QuadraticBezier  2k + 1 (k >= 1): on-curve points at even indices;
//   lcm_QuadraticSpline  at least 3.
// Each cluster is drawn as a line of its own in every mode.
//
// Saved as one "Cluster" element per cluster whose text is x1;y1;x2;y2;...
// in page units, then "Mode" and the stroke.

#include <span>
#include <vector>

#include "platform/raster/polygon.h"
#include "vrx/layer.h"

namespace zt::vrx {

class TVrxStrokePolygon;

enum TVrxLayerCurveMode {
  lcm_Flat,
  lcm_CubicBezier,
  lcm_CubicSpline,
  lcm_QuadraticBezier,
  lcm_QuadraticSpline,
};

class TVrxLayerCurve : public TVrxLayer {
  ZT_VRX_CLASS(TVrxLayerCurve, TVrxLayer)

  static constexpr TColor32 kDefaultColor = 0xFF7F7F00;

  // The control points, one contour per cluster, 16.16 fixed point in page
  // units.
  const raster::FixedPolygon& Polygon() const { return mPolygon; }
  // Replaces the points (page units); the client becomes their box.
  void setClusters(const std::vector<std::vector<TFloatPoint>>& Clusters);

  TVrxLayerCurveMode Mode() const { return mMode; }
  // Recorded as "Mode".
  void SetMode(TVrxLayerCurveMode Value) {
    if (Value != mMode) ChangeMode(Value, mMode);
  }

  // The stroke that draws the curve (owned; switched on at creation).
  TVrxStrokePolygon* Fill() const { return mFill; }

  // Moves one control point to Point (page units); in the cubic Bezier mode
  // an on-curve point takes its two control points along. Recorded.
  void MovePoint(int Cluster, int Vertex, TFloatPoint Point);
  // Adds Offset to every point of a cluster, or of all clusters for -1.
  // Recorded, so that undo moves them back.
  void MovePoints(int Cluster, TFloatPoint Offset);

  // The bounding box of the points in page units; an empty rectangle at the
  // origin without points.
  TFloatRect pointsBound() const;

  // Body: the buffer's alpha (HitAlpha) or the bound position; in the point
  // editing mode (htf_Corner, ldm_Polygon) every control point with handle
  // 11, and the buffer under the mouse answers handle 5 (move).
  TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) override;
  // Point editing (ldm_Polygon): a drag on a control point moves it, a drag
  // elsewhere moves the whole curve.
  void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseMove(TShiftState Shift, TFloatPoint Point) override;
  // With pf_Corner in the point editing mode: the control lines and a handle
  // on every control point.
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  // Turns the control points into the drawn lines of Mode: each cluster that
  // fits the mode's rule becomes one contour of flattened points; the others
  // are left out. lcm_Flat keeps the points as they are.
  static raster::FixedPolygon BuildCurve(const raster::FixedPolygon& Points, TVrxLayerCurveMode Mode);

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // Sets the margin for the stroke and draws the curve into the buffer when
  // the content changed (not while Force is on).
  void Change() override;
  // The client becomes the points' box when a drag ends.
  void ForceOff() override;
  // Maps the points from their box into the new client rectangle.
  void ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) override;
  // Draws the points, moved onto Client, into the buffer.
  virtual void DrawContent(const TFloatRect& Location, const TFloatRect& Client);
  virtual void ChangeMode(TVrxLayerCurveMode NewValue, TVrxLayerCurveMode OldValue);

  // The client rectangle := the points' box (design units).
  void clientToPoints();
  // Maps the points from their box onto Client (design units).
  void mapPointsInto(const TFloatRect& Client);
  // Stores Point into the point and moves the control points of an on-curve
  // point of a cubic Bezier with it.
  void storePoint(int Cluster, int Vertex, TFloatPoint Point);
  // The first control point handle 11 hits at Mouse (view coordinates):
  // cluster and vertex, or false.
  bool findPoint(TFloatPoint Mouse, int& Cluster, int& Vertex) const;
  // Making, freeing, copying and storing the stroke; the margin it needs
  // (its width / 1.2 + 1 on every side); drawing lines into the buffer.
  void createStroke();
  void freeStroke();
  void assignStroke(const TVrxLayerCurve& From, const TVrxObject* Target);
  void setStrokeMargin();
  void drawStroke(const raster::FixedPolygon& Lines);
  bool loadStroke(TVrxXmlNote Note, TVrxPacked* Pack);
  bool saveStroke(TVrxXmlNote Note, TVrxPacked* Pack);

  raster::FixedPolygon mPolygon;
  TVrxLayerCurveMode mMode = lcm_Flat;
  TVrxStrokePolygon* mFill = nullptr;
  int mDragCluster = -1;
  int mDragVertex = -1;
  TFloatRect mTempBound;
  TFloatPoint mTempPoint;
};

// Registers TVrxLayerCurve.
void registerLayerCurveClasses();

}  // namespace zt::vrx
