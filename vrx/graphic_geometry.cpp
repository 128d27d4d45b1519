/*
 * Keeps a graphic's place in three layers: a rectangle, border and margin bands around and inside
 * it, and an angle with ten turned points. Position, client area and points are worked out from
 * the rectangle, the bands and the angle. Setters drop values that change nothing and hand the
 * rest to virtual change methods, which the turned layer overrides so that the points follow and
 * an anchored corner can shift the rectangle. Loading, undo and redo write the fields without
 * going through those methods.
 */
#include "vrx/graphic_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/geometry_helpers.h"
#include "platform/raster/affine.h"
#include "vrx/history_scopes.h"

namespace zt::vrx {

namespace {

// Within -limit..limit (or 0..limit); a coordinate that is not a number
// becomes 0.
float clampValue(float value, float low, float high) {
  // std::clamp would let a value that is not a number through, and as that does not even equal
  // itself, later comparisons would not find the rectangle unchanged.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, low, high);
}

TFloatRect clampRect(const TFloatRect& r, float low, float high) {
  return {clampValue(r.left, low, high), clampValue(r.top, low, high), clampValue(r.right, low, high),
          clampValue(r.bottom, low, high)};
}

TFloatRect clampLocation(const TFloatRect& r) { return clampRect(r, -kVrxMaxCoordinate, kVrxMaxCoordinate); }
TFloatRect clampBand(const TFloatRect& r) { return clampRect(r, 0.0f, kVrxMaxCoordinate); }

TFloatRect withSize(TFloatRect r, TFloatPoint size) {
  r.right = r.left + size.x;
  r.bottom = r.top + size.y;
  return r;
}

}  // namespace

// TVrxGraphic1

void TVrxGraphic1::Construct() {
  TVrxGraphic::Construct();
  mLocation = kDefaultLocation;
}

// Width over height and height over width: 200 by 100 gives (2, 0.5). A quotient whose divisor is
// 0 becomes 1, so 0 by 100 gives (0, 1).
TFloatPoint TVrxGraphic1::RectProp(const TFloatRect& Rect) {
  const float w = Rect.width();
  const float h = Rect.height();
  return {h != 0.0f ? w / h : 1.0f, w != 0.0f ? h / w : 1.0f};
}

// Takes stored units. The comparison follows the clamping, so a value that clamps to the current
// rectangle changes nothing. The old rectangle is passed as a copy because an override may
// overwrite mLocation first, as TVrxGraphic3 does.
void TVrxGraphic1::writeLocation(const TFloatRect& Value) {
  const TFloatRect value = clampLocation(Value);
  if (value == mLocation) return;
  const TFloatRect old = mLocation;
  ChangeLocation(value, old);
}

// At a design scale of 2, (20, 20, 120, 70) is stored as (10, 10, 60, 35).
void TVrxGraphic1::SetLocation(const TFloatRect& Value) { writeLocation(DesignToOrig(Value)); }

TFloatPoint TVrxGraphic1::LocationSize() const {
  const TFloatRect r = Location();
  return {r.width(), r.height()};
}

void TVrxGraphic1::SetLocationSize(TFloatPoint Value) { SetLocation(withSize(Location(), Value)); }

void TVrxGraphic1::SetLocationWidth(float Value) { SetLocationSize({Value, LocationHeight()}); }

void TVrxGraphic1::SetLocationHeight(float Value) { SetLocationSize({LocationWidth(), Value}); }

TFloatPoint TVrxGraphic1::LocationProp() const { return RectProp(Location()); }

void TVrxGraphic1::ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  const TFloatRect value = NewValue;
  const TFloatRect old = OldValue;
  RecordCompound("Location", value, old);
  // Sizes are compared after rounding to whole units, so a width going from 100.2 to 100.4 counts
  // as a move, while one going from 100.4 to 100.6 asks for a rebuild.
  const bool resized = std::nearbyint(value.width()) != std::nearbyint(old.width()) ||
                       std::nearbyint(value.height()) != std::nearbyint(old.height());
  Updated(resized ? kUpdateRebuild : kUpdateMove, [&] { mLocation = value; });
}

void TVrxGraphic1::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  // Copies the stored rectangle rather than Location(), so the design scales of the two objects
  // play no part.
  writeLocation(static_cast<const TVrxGraphic1*>(From)->mLocation);
}

bool TVrxGraphic1::printExtent(TFloatPoint& Size) const {
  Size = LocationSize();
  return true;
}

void TVrxGraphic1::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  TVrxGraphic::ApplyHistory(Action, Note);
  if (Action != fha_Undo && Action != fha_Redo) return;
  // Goes straight into the field, since ChangeLocation would record the undo as a new change. The
  // name has to match the one recorded there.
  Note.GetValue(this, "Location", Action, mLocation);
}

bool TVrxGraphic1::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  // A document can hold any numbers, so the limits that writeLocation enforces are applied here
  // too.
  mLocation = clampLocation(Note.GetProperty("Location", kDefaultLocation));
  return true;
}

bool TVrxGraphic1::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Location", mLocation, kDefaultLocation);
  return true;
}

// TVrxGraphic2

void TVrxGraphic2::Construct() {
  TVrxGraphic1::Construct();
  mBorder = kNoBand;
  mBorderEnable = true;
  mMargin = kNoBand;
  mMarginEnable = true;
}

// A location of (10, 10, 110, 60) with a border of 5 on all sides gives (5, 5, 115, 65).
// storedClient goes inwards instead: a margin of 10 gives (20, 20, 100, 50). A disabled band keeps
// its widths but has no effect.
TFloatRect TVrxGraphic2::storedPosition() const {
  if (!mBorderEnable) return mLocation;
  return {mLocation.left - mBorder.left, mLocation.top - mBorder.top, mLocation.right + mBorder.right,
          mLocation.bottom + mBorder.bottom};
}

TFloatRect TVrxGraphic2::storedClient() const {
  if (!mMarginEnable) return mLocation;
  return {mLocation.left + mMargin.left, mLocation.top + mMargin.top, mLocation.right - mMargin.right,
          mLocation.bottom - mMargin.bottom};
}

// The inverse of storedPosition. The border is in stored units, so the scale is taken out first:
// at scale 2 with a border of 5, (10, 10, 230, 130) becomes (5, 5, 115, 65) and then the location
// (10, 10, 110, 60).
void TVrxGraphic2::SetPosition(const TFloatRect& Value) {
  TFloatRect r = DesignToOrig(Value);
  if (mBorderEnable) {
    r.left += mBorder.left;
    r.top += mBorder.top;
    r.right -= mBorder.right;
    r.bottom -= mBorder.bottom;
  }
  writeLocation(r);
}

TFloatPoint TVrxGraphic2::PositionSize() const {
  const TFloatRect r = Position();
  return {r.width(), r.height()};
}

void TVrxGraphic2::SetPositionSize(TFloatPoint Value) { SetPosition(withSize(Position(), Value)); }
void TVrxGraphic2::SetPositionWidth(float Value) { SetPositionSize({Value, PositionHeight()}); }
void TVrxGraphic2::SetPositionHeight(float Value) { SetPositionSize({PositionWidth(), Value}); }

void TVrxGraphic2::SetClient(const TFloatRect& Value) {
  TFloatRect r = DesignToOrig(Value);
  if (mMarginEnable) {
    r.left -= mMargin.left;
    r.top -= mMargin.top;
    r.right += mMargin.right;
    r.bottom += mMargin.bottom;
  }
  writeLocation(r);
}

TFloatPoint TVrxGraphic2::ClientSize() const {
  const TFloatRect r = Client();
  return {r.width(), r.height()};
}

void TVrxGraphic2::SetClientSize(TFloatPoint Value) { SetClient(withSize(Client(), Value)); }
void TVrxGraphic2::SetClientWidth(float Value) { SetClientSize({Value, ClientHeight()}); }
void TVrxGraphic2::SetClientHeight(float Value) { SetClientSize({ClientWidth(), Value}); }

void TVrxGraphic2::SetBorder(const TFloatRect& Value) {
  // Widths below 0 become 0, which keeps a border from reaching inwards.
  const TFloatRect value = clampBand(DesignToOrig(Value));
  if (value == mBorder) return;
  const TFloatRect old = mBorder;
  ChangeBorder(value, old);
}

void TVrxGraphic2::SetBorderEnable(bool Value) {
  if (Value != mBorderEnable) ChangeBorderEnable(Value, mBorderEnable);
}

void TVrxGraphic2::SetMargin(const TFloatRect& Value) {
  const TFloatRect value = clampBand(DesignToOrig(Value));
  if (value == mMargin) return;
  const TFloatRect old = mMargin;
  ChangeMargin(value, old);
}

void TVrxGraphic2::SetMarginEnable(bool Value) {
  if (Value != mMarginEnable) ChangeMarginEnable(Value, mMarginEnable);
}

void TVrxGraphic2::ChangeBorder(const TFloatRect& NewValue, const TFloatRect&) {
  const TFloatRect value = NewValue;
  Updated(kUpdateRebuild, [&] { mBorder = value; });
}

void TVrxGraphic2::ChangeBorderEnable(bool NewValue, bool) {
  Updated(kUpdateRebuild, [&] { mBorderEnable = NewValue; });
}

void TVrxGraphic2::ChangeMargin(const TFloatRect& NewValue, const TFloatRect&) {
  const TFloatRect value = NewValue;
  Updated(kUpdateRebuild, [&] { mMargin = value; });
}

void TVrxGraphic2::ChangeMarginEnable(bool NewValue, bool) {
  Updated(kUpdateRebuild, [&] { mMarginEnable = NewValue; });
}

namespace {

// The offsets are taken by value because callers pass the rectangle's own left and top; as
// references they would change with the first assignment.
void moveBy(TFloatRect& r, float dx, float dy) {
  r.left -= dx;
  r.right -= dx;
  r.top -= dy;
  r.bottom -= dy;
}

}  // namespace

void TVrxGraphic2::LocalPosition(TFloatRect& Position) { moveBy(Position, Position.left, Position.top); }

void TVrxGraphic2::LocalPosition(TFloatRect& Position, TFloatRect& Client) {
  // Position has to move last, since its left and top are the offset for the other rectangle.
  // Position (5, 5, 115, 65) and client (20, 20, 100, 50) end as (0, 0, 110, 60) and (15, 15, 95,
  // 45).
  moveBy(Client, Position.left, Position.top);
  LocalPosition(Position);
}

void TVrxGraphic2::LocalPosition(TFloatRect& Position, TFloatRect& Location, TFloatRect& Client) {
  moveBy(Client, Position.left, Position.top);
  moveBy(Location, Position.left, Position.top);
  LocalPosition(Position);
}

void TVrxGraphic2::LocalLocation(TFloatRect& Location) { LocalPosition(Location); }

void TVrxGraphic2::LocalLocation(TFloatRect& Location, TFloatRect& Client) { LocalPosition(Location, Client); }

void TVrxGraphic2::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic1::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxGraphic2*>(From);
  // SetBorder would divide by the design scale, but the source is already in stored units, so the
  // change method is called directly.
  if (source->mBorder != mBorder) ChangeBorder(source->mBorder, TFloatRect(mBorder));
  SetBorderEnable(source->mBorderEnable);
  if (source->mMargin != mMargin) ChangeMargin(source->mMargin, TFloatRect(mMargin));
  SetMarginEnable(source->mMarginEnable);
}

bool TVrxGraphic2::printExtent(TFloatPoint& Size) const {
  Size = PositionSize();
  return true;
}

bool TVrxGraphic2::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic1::LoadNoteProp(Note, Pack)) return false;
  mBorder = clampBand(Note.GetProperty("Border", kNoBand));
  mBorderEnable = Note.GetProperty("BorderEnable", true);
  mMargin = clampBand(Note.GetProperty("Margin", kNoBand));
  mMarginEnable = Note.GetProperty("MarginEnable", true);
  return true;
}

bool TVrxGraphic2::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic1::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Border", mBorder, kNoBand);
  Note.SetProperty("BorderEnable", mBorderEnable, true);
  Note.SetProperty("Margin", mMargin, kNoBand);
  Note.SetProperty("MarginEnable", mMarginEnable, true);
  return true;
}

// TVrxGraphic3

void TVrxGraphic3::Construct() {
  TVrxGraphic2::Construct();
  mAngle = 0;
  mCornerAligned = {0, 0};
  mCornerAlign = kNoCorner;
  // With no corner anchored this only works out the points. It comes last because they depend on
  // the fields and handlers the base levels set up.
  AlignCorners();
}

void TVrxGraphic3::SetAngle(float Value) {
  const float value = NormalizeAngle360(Value);
  if (value != mAngle) ChangeAngle(value, mAngle);
}

void TVrxGraphic3::ChangeAngle(float NewValue, float OldValue) {
  Updated(kUpdateRedraw, [&] {
    // One bracket, so that the move of an anchored corner is part of the
    // same undo step as the turn.
    VrxChangeBracket bracket(mHistory, this);
    if (TVrxHistoryNote* note = bracket.note())
      note->SetValue(this, "Angle", double{NewValue}, double{OldValue});
    // The new angle has to be in place first, because AlignCorners works out the points from it.
    mAngle = NewValue;
    AlignCorners();
  });
}

TFloatPoint TVrxGraphic3::GetCornerPosition(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(mCornerPosition.size()))
    throw std::out_of_range("corner index out of range");
  return mCornerPosition[static_cast<std::size_t>(Index)];
}

// Anchors one of the ten points: later changes shift the location so that the point stays where it
// is now. An index out of range lifts the anchor. The points are refreshed first so that the
// remembered one fits the current geometry.
void TVrxGraphic3::SetCornerAlign(int Value) {
  if (Value < 0 || Value >= static_cast<int>(mCornerPosition.size())) {
    mCornerAlign = kNoCorner;
    return;
  }
  UpdateCorners();
  mCornerAlign = Value;
  mCornerAligned = mCornerPosition[static_cast<std::size_t>(Value)];
}

namespace {

TFloatRect boundsOf(const TVrxGraphicCorner& corners) {
  TFloatRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  // Stops before index 9, as the rotation handle is not part of the box. A 100 by 50 box at the
  // origin turned by 90 degrees gives (25, -25, 75, 75).
  for (std::size_t i = 1; i < 9; ++i) {
    r.left = std::min(r.left, corners[i].x);
    r.top = std::min(r.top, corners[i].y);
    r.right = std::max(r.right, corners[i].x);
    r.bottom = std::max(r.bottom, corners[i].y);
  }
  return r;
}

// The ten points of a box of width w and height h placed at (ox, oy),
// through t.
void fillCorners(TVrxGraphicCorner& corners, const raster::AffineTransform& t, float ox, float oy, float w, float h,
                 float handle) {
  const float xs[3] = {0, w / 2, w};
  const float ys[3] = {0, h / 2, h};
  // Points 0 to 8 run row by row from the top left, with 4 in the centre. Point 9 lies above the
  // top middle and turns with the box.
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col) corners[row * 3 + col] = t.transform({ox + xs[col], oy + ys[row]});
  corners[9] = t.transform({ox + w / 2, oy - handle});
}

}  // namespace

TFloatRect TVrxGraphic3::BoundLocation() const { return boundsOf(mCornerLocation); }

TFloatRect TVrxGraphic3::BoundPosition() const { return boundsOf(mCornerPosition); }

void TVrxGraphic3::UpdateCorners() {
  const TFloatRect p = Position();
  const TFloatRect l = Location();
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  const float smaller = std::min(scale.x, scale.y);
  // Dividing by the scale keeps the handle equally far away on screen: at scale 2 the halved
  // distance is doubled again by the viewport.
  const float handle = smaller > 0.0f && std::isfinite(smaller) ? kVrxRotationHandleDistance / smaller
                                                                : kVrxRotationHandleDistance;
  raster::AffineTransform t;
  // The pivot is the centre in coordinates local to the position, so the turn comes before the
  // move. The location shares this transform and therefore turns about the centre of the position,
  // even with an uneven border.
  t.rotate(mAngle, p.width() / 2, p.height() / 2);
  t.translate(p.left, p.top);
  fillCorners(mCornerPosition, t, 0, 0, p.width(), p.height(), handle);
  fillCorners(mCornerLocation, t, l.left - p.left, l.top - p.top, l.width(), l.height(), handle);
}

// Refreshes the points, then shifts the location by as much as the anchored corner has drifted. If
// corner 0 is held at (0, 0) and a 100 by 50 box without a border turns by 180 degrees, the corner
// lands at (100, 50), so the location becomes (-100, -50, 0, 0) and the corner is back.
void TVrxGraphic3::AlignCorners() {
  UpdateCorners();
  if (mCornerAlign == kNoCorner) return;
  const TFloatPoint now = mCornerPosition[static_cast<std::size_t>(mCornerAlign)];
  const float dx = mCornerAligned.x - now.x;
  const float dy = mCornerAligned.y - now.y;
  if (dx == 0.0f && dy == 0.0f) return;
  TFloatRect location = Location();
  location.left += dx;
  location.right += dx;
  location.top += dy;
  location.bottom += dy;
  // Saves the anchor before it is switched off and restores it also on an exception. While it is
  // off, SetLocation leads back here only to refresh the points; left on, a rounding remainder
  // could start another shift.
  struct Restore {
    int& align;
    int saved;
    ~Restore() { align = saved; }
  } restore{mCornerAlign, mCornerAlign};
  mCornerAlign = kNoCorner;
  SetLocation(location);
}

void TVrxGraphic3::ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  const TFloatRect old = OldValue;
  Updated(kUpdateMove, [&] {
    // AlignCorners needs the new rectangle in place. With corner 0 held at (0, 0), no turn and no
    // border, (10, 0, 150, 50) is shifted to (0, 0, 140, 50), and that is what gets recorded.
    mLocation = NewValue;
    {
      // The anchoring move is not a change of its own: the change below
      // records the final rectangle against the old one.
      VrxHistoryPause pause(mHistory);
      AlignCorners();
    }
    const TFloatRect value = mLocation;
    // The qualified call does not come back here. It records the change and picks rebuild or move
    // from the final size and the old one.
    TVrxGraphic1::ChangeLocation(value, old);
  });
}

// A border moves the corners of the position while the location stands still. With corner 0 held
// at (0, 0) and no turn, a new border of 5 around (0, 0, 100, 50) puts the corner at (-5, -5), so
// the location becomes (5, 5, 105, 55).
void TVrxGraphic3::ChangeBorder(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  Updated(kUpdateMove, [&] {
    TVrxGraphic2::ChangeBorder(NewValue, OldValue);
    AlignCorners();
  });
}

void TVrxGraphic3::ChangeBorderEnable(bool NewValue, bool OldValue) {
  Updated(kUpdateMove, [&] {
    TVrxGraphic2::ChangeBorderEnable(NewValue, OldValue);
    AlignCorners();
  });
}

void TVrxGraphic3::ChangeMargin(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  Updated(kUpdateMove, [&] {
    TVrxGraphic2::ChangeMargin(NewValue, OldValue);
    AlignCorners();
  });
}

void TVrxGraphic3::ChangeMarginEnable(bool NewValue, bool OldValue) {
  Updated(kUpdateMove, [&] {
    TVrxGraphic2::ChangeMarginEnable(NewValue, OldValue);
    AlignCorners();
  });
}

void TVrxGraphic3::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic2::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  // Comes after the location and the bands, so the turn applies to the copied box. The choice of
  // anchored corner is not copied.
  SetAngle(static_cast<const TVrxGraphic3*>(From)->mAngle);
}

void TVrxGraphic3::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  TVrxGraphic2::ApplyHistory(Action, Note);
  if (Action != fha_Undo && Action != fha_Redo) return;
  TVrxHistoryValue value;
  if (Note.GetValue(this, "Angle", Action, value))
    mAngle = NormalizeAngle360(static_cast<float>(VrxValueToDouble(value)));
  // Only refreshes the points. A move made for an anchor was recorded with the location, which the
  // base level has already restored, so aligning here could shift it again.
  UpdateCorners();
}

bool TVrxGraphic3::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic2::LoadNoteProp(Note, Pack)) return false;
  mAngle = NormalizeAngle360(Note.GetProperty("Angle", 0.0f));
  // The points are not saved, so they are worked out once the location, the bands and the angle
  // are loaded.
  UpdateCorners();
  return true;
}

bool TVrxGraphic3::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic2::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Angle", mAngle, 0.0f);
  return true;
}

void registerGraphicGeometryClasses() {
  RegisterVrxClass<TVrxGraphic1>();
  RegisterVrxClass<TVrxGraphic2>();
  RegisterVrxClass<TVrxGraphic3>();
}

}  // namespace zt::vrx
