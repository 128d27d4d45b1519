/*
 * Paints the outline of polygon contours with the pattern of the inherited fill, solid or cut into
 * dashes, and keeps the pen's settings. A setter compares the new value with the stored one and,
 * if they differ, calls a Change method, which records both for undo before it stores the new one.
 * Undo and loading write the fields directly, without those methods. Drawing opens the fill's
 * cache, turns each contour or dash into an outline polygon and fills that from the cache.
 */
#include "vrx/stroke.h"

#include <cmath>
#include <vector>

#include "foundation/geometry_helpers.h"
#include "platform/raster/outline.h"
#include "vrx/stroke_dash.h"

namespace zt::vrx {

namespace {

constexpr float kDefaultWidth = 1.0f;

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

TFloatPoint clampDash(TFloatPoint v) {
  return ClampFloatPoint(v, TVrxStrokePolygon::kMinDash, TVrxStrokePolygon::kMaxDash);
}

// Rounded leaves the switch by break, so the round join is also the answer for a number outside
// the enum. dashEndOf works the same way for the ends.
raster::JoinStyle joinOf(TVrxStrokeDashStyle s) {
  switch (s) {
    case sds_Butt: return raster::JoinStyle::Miter;
    case sds_Squared: return raster::JoinStyle::Bevel;
    case sds_Rounded: break;
  }
  return raster::JoinStyle::Round;
}

raster::EndStyle dashEndOf(TVrxStrokeDashStyle s) {
  switch (s) {
    case sds_Butt: return raster::EndStyle::Butt;
    case sds_Squared: return raster::EndStyle::Square;
    case sds_Rounded: break;
  }
  return raster::EndStyle::Round;
}

// Opens the fill's cache over a rectangle of the buffer for a paint and
// closes it at the end of the scope.
struct StrokeCache {
  // Held by reference, so the fill must outlive the scope. The destructor also runs on an early
  // return or an exception in DrawPolygon, which keeps BeginCache and EndCache paired.
  TVrxFill& fill;
  StrokeCache(TVrxFill& f, raster::Bitmap32& buffer, const TRect& rect) : fill(f) { fill.BeginCache(&buffer, rect); }
  ~StrokeCache() { fill.EndCache(); }
};

}  // namespace

void TVrxStrokePolygon::Construct() {
  TVrxFill::Construct();
  mWidth = kDefaultWidth;
  mStyle = ss_Solid;
  mDashStyle = sds_Rounded;
  mDashLength = kDefaultDashLength;
  // A new stroke draws nothing until it is switched on.
  mEnable = false;
}

void TVrxStrokePolygon::Destruct() { TVrxFill::Destruct(); }

void TVrxStrokePolygon::SetWidth(float Value) {
  // The clamp works in design units, the comparison in stored units, because mWidth holds the
  // converted value. A request that clamps to the width already set makes no undo entry.
  const float v = DesignToOrig(ClampFloat(kMinWidth, Value, kMaxWidth));
  if (v != mWidth) ChangeWidth(v, mWidth);
}

void TVrxStrokePolygon::SetDashLength(TFloatPoint Value) {
  const TFloatPoint v = clampDash(Value);
  if (v != mDashLength) ChangeDashLength(v, mDashLength);
}

void TVrxStrokePolygon::DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept {
  if (!Enable()) return;
  // Building outlines allocates memory and cutting can fail; an exception that left this noexcept
  // method would end the program.
  try {
    // A solid fill paints every pixel of its cache alike, so a cache of one
    // pixel, tiled, is the same pattern as one of the buffer's size.
    const TRect tile{0, 0, 1, 1};
    StrokeCache cache(*this, Buffer, mMode == fm_Solid ? tile : Buffer.boundsRect());
    if (!Cache()) return;
    raster::StrokeStyle pen;
    pen.width = mWidth;
    pen.join = joinOf(mDashStyle);
    pen.miterLimit = kMiterLimit;
    const bool dashed = mStyle == ss_Dash;
    // Closed() matters for the solid pen only. A dash is an open piece even on a closed polygon,
    // so it gets ends of its own.
    pen.end = dashed ? dashEndOf(mDashStyle) : Polygon.Closed() ? raster::EndStyle::Closed : raster::EndStyle::Butt;

    // The outline of each line is filled with the non-zero rule: every
    // piece of it winds the same way.
    TPolygon32 outline;
    // The settings are copied first, because the two calls after this one must override the fill
    // mode and the closed flag.
    outline.CopySettings(Polygon);
    outline.SetFillMode(pfWinding);
    outline.SetClosed(true);
    std::vector<raster::FloatPoint> points;
    auto strokeLine = [&](const raster::FixedContour& line) {
      // A solid pen has Closed or Butt ends, so a contour of fewer than two points stops here.
      if (line.size() < 2 && pen.end != raster::EndStyle::Round && pen.end != raster::EndStyle::Square) return;
      points.clear();
      for (const raster::FixedPoint& p : line) points.push_back(raster::toFloat(p));
      // The new points replace those of the line before, so each line is filled by itself.
      outline.Points() = raster::toFixed(raster::outlinePolyline(points.data(), points.size(), pen));
      fillWithCache(Buffer, outline);
    };
    for (const raster::FixedContour& contour : Polygon.Points()) {
      if (!dashed) {
        strokeLine(contour);
        continue;
      }
      // Both lengths grow with the pen: a stored width of 10 with the default 4 and 1.5 gives
      // dashes of 40 and gaps of 15.
      const float dash = mWidth * mDashLength.x, gap = mWidth * mDashLength.y;
      for (const raster::FixedContour& piece : cutDashes(contour, dash, gap, Polygon.Closed())) {
        // Fewer than two points draw nothing, whatever the ends.
        if (piece.size() >= 2) strokeLine(piece);
      }
    }
  } catch (...) {
  }
}

void TVrxStrokePolygon::ChangeWidth(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("Width", double{NewValue}, double{OldValue});
    mWidth = NewValue;
  });
}

void TVrxStrokePolygon::ChangeStyle(TVrxStrokeStyle NewValue, TVrxStrokeStyle OldValue) {
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("Style", std::int64_t{NewValue}, std::int64_t{OldValue});
    mStyle = NewValue;
  });
}

void TVrxStrokePolygon::ChangeDashStyle(TVrxStrokeDashStyle NewValue, TVrxStrokeDashStyle OldValue) {
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("DashStyle", std::int64_t{NewValue}, std::int64_t{OldValue});
    mDashStyle = NewValue;
  });
}

void TVrxStrokePolygon::ChangeDashLength(TFloatPoint NewValue, TFloatPoint OldValue) {
  recordedChange(kUpdateRebuild, "DashLength", mDashLength, NewValue, OldValue);
}

void TVrxStrokePolygon::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxFill::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxStrokePolygon*>(From);
  // ChangeWidth is called instead of SetWidth because the source's width is already in stored
  // units; the setter would clamp and convert it again.
  if (source->mWidth != mWidth) ChangeWidth(source->mWidth, mWidth);
  SetStyle(source->mStyle);
  SetDashStyle(source->mDashStyle);
  if (source->mDashLength != mDashLength) ChangeDashLength(source->mDashLength, mDashLength);
}

void TVrxStrokePolygon::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    // The names must be those the Change methods record under, or the value is not found and the
    // field stays as it is.
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Width", Action, value)) mWidth = float(VrxValueToDouble(value));
    if (Note.GetValue(this, "Style", Action, value)) {
      const std::int64_t v = VrxValueToInt(value);
      // The number is checked before the cast, so an unknown one leaves the style unchanged.
      if (v >= ss_Solid && v <= ss_Dash) mStyle = TVrxStrokeStyle(v);
    }
    if (Note.GetValue(this, "DashStyle", Action, value)) {
      const std::int64_t v = VrxValueToInt(value);
      if (v >= sds_Butt && v <= sds_Rounded) mDashStyle = TVrxStrokeDashStyle(v);
    }
    Note.GetValue(this, "DashLength", Action, mDashLength);
  }
  TVrxFill::ApplyHistory(Action, Note);
}

bool TVrxStrokePolygon::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFill::LoadNoteProp(Note, Pack)) return false;
  // The stored pen width is the internal value; values no setter could
  // give come back as the defaults or clamped.
  const float width = Note.GetProperty("Width", kDefaultWidth);
  // The lower limit is 0, not kMinWidth, since that one holds for design units: 0.5 stays 0.5,
  // while 0, NaN or 20000 gives the default 1.
  mWidth = std::isfinite(width) && width > 0 && width <= kMaxWidth ? width : kDefaultWidth;
  const int style = Note.GetProperty("Style", int{ss_Solid});
  mStyle = style >= ss_Solid && style <= ss_Dash ? TVrxStrokeStyle(style) : ss_Solid;
  const int dashStyle = Note.GetProperty("DashStyle", int{sds_Rounded});
  mDashStyle = dashStyle >= sds_Butt && dashStyle <= sds_Rounded ? TVrxStrokeDashStyle(dashStyle) : sds_Rounded;
  // Out of range values are clamped here, not replaced by the default: 0.05 and 9 become 0.1 and
  // 5.
  mDashLength = clampDash(Note.GetProperty("DashLength", kDefaultDashLength));
  return true;
}

bool TVrxStrokePolygon::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFill::SaveNoteProp(Note, Pack)) return false;
  // Each default must equal the one LoadNoteProp uses for a missing attribute.
  Note.SetProperty("Width", mWidth, kDefaultWidth);
  Note.SetProperty("Style", int{mStyle}, int{ss_Solid});
  Note.SetProperty("DashStyle", int{mDashStyle}, int{sds_Rounded});
  Note.SetProperty("DashLength", mDashLength, kDefaultDashLength);
  return true;
}

void registerStrokeClasses() { RegisterVrxClass<TVrxStrokePolygon>(); }

}  // namespace zt::vrx
