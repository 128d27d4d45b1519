#pragma once
// Strokes: the outline of a polygon's contours painted with a pen of a given
// width, solid or dashed.
//
// A stroke is a fill: what the fill renders (a solid colour, a gradient, a
// texture or a picture, with its transparency) is the pattern inside the
// stroked outline. The pen's joins (and, for dashes, the dash ends) follow
// DashStyle: mitered with butt ends, bevelled with squared ends, rounded with
// rounded ends. Solid strokes of closed polygons are closed rings; contours of
// open polygons get butt ends.
//
// Dashes are DashLength.X pen widths long with gaps of DashLength.Y pen
// widths (see stroke_dash.h). A new stroke is switched off.

#include <cstdint>

#include "vrx/fill.h"

namespace zt::vrx {

enum TVrxStrokeStyle : std::uint8_t { ss_Solid, ss_Dash };
enum TVrxStrokeDashStyle : std::uint8_t { sds_Butt, sds_Squared, sds_Rounded };

class TVrxStrokePolygon : public TVrxFill {
  ZT_VRX_CLASS(TVrxStrokePolygon, TVrxFill)

  static constexpr float kMinWidth = 1.0f;
  static constexpr float kMaxWidth = 10000.0f;
  static constexpr float kMinDash = 0.1f;
  static constexpr float kMaxDash = 5.0f;
  // Sharper corners than this ratio of miter length to pen width are
  // bevelled.
  static constexpr float kMiterLimit = 4.0f;
  static inline constexpr TFloatPoint kDefaultDashLength{4, 1.5f};

  // In design units; clamped to 1..10000 before the conversion.
  float Width() const { return OrigToDesign(mWidth); }
  void SetWidth(float Value);
  TVrxStrokeStyle Style() const { return mStyle; }
  void SetStyle(TVrxStrokeStyle Value) {
    if (Value != mStyle) ChangeStyle(Value, mStyle);
  }
  TVrxStrokeDashStyle DashStyle() const { return mDashStyle; }
  void SetDashStyle(TVrxStrokeDashStyle Value) {
    if (Value != mDashStyle) ChangeDashStyle(Value, mDashStyle);
  }
  // Dash and gap in pen widths, each clamped to 0.1..5.
  TFloatPoint DashLength() const { return mDashLength; }
  void SetDashLength(TFloatPoint Value);

  // Strokes every contour of Polygon on Buffer; nothing when disabled.
  // Polygon is not changed. Never throws; a failure leaves Buffer as far as
  // it got.
  void DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeWidth(float NewValue, float OldValue);
  virtual void ChangeStyle(TVrxStrokeStyle NewValue, TVrxStrokeStyle OldValue);
  virtual void ChangeDashStyle(TVrxStrokeDashStyle NewValue, TVrxStrokeDashStyle OldValue);
  virtual void ChangeDashLength(TFloatPoint NewValue, TFloatPoint OldValue);

  float mWidth = 1.0f;  // stored units
  TVrxStrokeStyle mStyle = ss_Solid;
  TVrxStrokeDashStyle mDashStyle = sds_Rounded;
  TFloatPoint mDashLength = kDefaultDashLength;
};

void registerStrokeClasses();

}  // namespace zt::vrx
