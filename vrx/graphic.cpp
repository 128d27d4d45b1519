/*
 * Converts lengths between measuring units and pixels, gives graphics their display state through
 * handlers, and routes hit tests, mouse events and painting from a list to its entries. A graphic
 * asks its handler for a value, with a default that stands when none is set, and the coordinate
 * conversions build on the answers. In a list a hit test picks the active entry, which then
 * receives the mouse events. Held buttons freeze that choice, so a hit test has to come before the
 * press.
 */
#include "vrx/graphic.h"

#include <algorithm>
#include <cmath>

namespace zt::vrx {

// Units

namespace {

float pixelsPerUnit(TVrxUnits units, float dpi) {
  // Written as a negation so that a value that is not a number is caught too. The fallback also
  // keeps the divisor in vrxPixelsToUnits from being 0. At 96 dots per inch a millimetre is 96 /
  // 25.4, about 3.78 pixels.
  if (!(dpi > 0.0f) || !std::isfinite(dpi)) dpi = 96.0f;
  switch (units) {
    case u_Mm:
      return dpi / 25.4f;
    case u_Cm:
      return dpi / 2.54f;
    case u_Inch:
      return dpi;
    case u_Px:
    default:
      return 1.0f;
  }
}

}  // namespace

float vrxUnitsToPixels(float value, TVrxUnits units, float dpi) { return value * pixelsPerUnit(units, dpi); }

float vrxPixelsToUnits(float pixels, TVrxUnits units, float dpi) { return pixels / pixelsPerUnit(units, dpi); }

// TVrxGraphic

void TVrxGraphic::Construct() {
  TVrxObject6::Construct();
  mData.clear();
  // Owners that are not graphics are passed over, and the walk ends at the first graphic even when
  // that one lacks some handlers. The handlers are copied, so one set on the owner later does not
  // reach objects that already exist.
  for (TVrxObject* owner = Owner(); owner; owner = owner->Owner()) {
    if (!owner->Is<TVrxGraphic>()) continue;
    const auto* from = static_cast<const TVrxGraphic*>(owner);
    auto inherit = [](auto& mine, const auto& theirs) {
      if (!mine) mine = theirs;
    };
    inherit(OnSetPrintMode, from->OnSetPrintMode);
    inherit(OnGetPrintMode, from->OnGetPrintMode);
    inherit(OnSetUnits, from->OnSetUnits);
    inherit(OnGetUnits, from->OnGetUnits);
    inherit(OnSetDpi, from->OnSetDpi);
    inherit(OnGetDpi, from->OnGetDpi);
    inherit(OnSetDesign, from->OnSetDesign);
    inherit(OnGetDesign, from->OnGetDesign);
    inherit(OnSetViewport, from->OnSetViewport);
    inherit(OnGetViewport, from->OnGetViewport);
    inherit(OnUpdateArea, from->OnUpdateArea);
    break;
  }
}

void TVrxGraphic::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject6::AssignProperties(From, Target);
  if (From && From->Is<TVrxGraphic>()) mData = static_cast<const TVrxGraphic*>(From)->mData;
}

bool TVrxGraphic::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::LoadNoteProp(Note, Pack)) return false;
  mData = Note.GetProperty("Data", "");
  return true;
}

bool TVrxGraphic::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Data", mData, std::string());
  return true;
}

bool TVrxGraphic::PrintMode() const {
  bool mode = false;
  // The events take a non-const sender, hence the cast. The variable already holds the default, so
  // a handler that leaves it alone answers false.
  if (OnGetPrintMode) OnGetPrintMode(const_cast<TVrxGraphic*>(this), mode);
  return mode;
}

void TVrxGraphic::SetPrintMode(bool Value) {
  if (OnSetPrintMode) OnSetPrintMode(this, Value);
}

TVrxUnits TVrxGraphic::Units() const {
  TVrxUnits units = u_Px;
  if (OnGetUnits) OnGetUnits(const_cast<TVrxGraphic*>(this), units);
  return units;
}

void TVrxGraphic::SetUnits(TVrxUnits Value) {
  if (OnSetUnits) OnSetUnits(this, Value);
}

float TVrxGraphic::Dpi() const {
  float dpi = 96.0f;
  if (OnGetDpi) OnGetDpi(const_cast<TVrxGraphic*>(this), dpi);
  return dpi;
}

void TVrxGraphic::SetDpi(float Value) {
  if (OnSetDpi) OnSetDpi(this, Value);
}

void TVrxGraphic::UpdateArea(const TFloatRect& Rect) {
  if (OnUpdateArea) OnUpdateArea(this, Rect);
}

void TVrxGraphic::SetDesign(float Scale) {
  if (OnSetDesign) OnSetDesign(this, Scale);
}

float TVrxGraphic::GetDesign() const {
  if (!OnGetDesign || PrintMode()) return 1.0f;
  float scale = 1.0f;
  OnGetDesign(const_cast<TVrxGraphic*>(this), scale);
  // A scale that is not above 0 would turn every conversion into a division
  // by zero or a mirror image.
  return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

// DesignToOrig is the inverse: at scale 2 a stored 50 becomes 100 here, and 100 becomes 50 there.
float TVrxGraphic::OrigToDesign(float Value) const { return Value * GetDesign(); }

TFloatPoint TVrxGraphic::OrigToDesign(TFloatPoint Value) const {
  const float s = GetDesign();
  return {Value.x * s, Value.y * s};
}

TFloatRect TVrxGraphic::OrigToDesign(const TFloatRect& Value) const {
  const float s = GetDesign();
  return {Value.left * s, Value.top * s, Value.right * s, Value.bottom * s};
}

float TVrxGraphic::DesignToOrig(float Value) const { return Value / GetDesign(); }

TFloatPoint TVrxGraphic::DesignToOrig(TFloatPoint Value) const {
  const float s = GetDesign();
  return {Value.x / s, Value.y / s};
}

TFloatRect TVrxGraphic::DesignToOrig(const TFloatRect& Value) const {
  const float s = GetDesign();
  return {Value.left / s, Value.top / s, Value.right / s, Value.bottom / s};
}

float TVrxGraphic::ScreenToView(float Value) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  // With shift (10, 20) and scale (2, 4) the smaller parts are 10 and 2, so 50 on screen gives (50
  // - 10) / 2 = 20. ViewToScreen takes the same parts and returns 20 * 2 + 10 = 50.
  return (Value - std::min(shift.x, shift.y)) / std::min(scale.x, scale.y);
}

TFloatPoint TVrxGraphic::ScreenToView(TFloatPoint Value) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  return {(Value.x - shift.x) / scale.x, (Value.y - shift.y) / scale.y};
}

TFloatRect TVrxGraphic::ScreenToView(const TFloatRect& Value) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  return {(Value.left - shift.x) / scale.x, (Value.top - shift.y) / scale.y, (Value.right - shift.x) / scale.x,
          (Value.bottom - shift.y) / scale.y};
}

float TVrxGraphic::ViewToScreen(float Value) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  return Value * std::min(scale.x, scale.y) + std::min(shift.x, shift.y);
}

namespace {

// With Mini both axes take the smaller components.
void miniViewport(TFloatPoint& shift, TFloatPoint& scale) {
  shift.x = shift.y = std::min(shift.x, shift.y);
  scale.x = scale.y = std::min(scale.x, scale.y);
}

}  // namespace

TFloatPoint TVrxGraphic::ViewToScreen(TFloatPoint Value, bool Mini) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  if (Mini) miniViewport(shift, scale);
  return {Value.x * scale.x + shift.x, Value.y * scale.y + shift.y};
}

TFloatRect TVrxGraphic::ViewToScreen(const TFloatRect& Value, bool Mini) const {
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  if (Mini) miniViewport(shift, scale);
  return {Value.left * scale.x + shift.x, Value.top * scale.y + shift.y, Value.right * scale.x + shift.x,
          Value.bottom * scale.y + shift.y};
}

void TVrxGraphic::SetViewport(TFloatPoint Shift, TFloatPoint Scale) {
  if (OnSetViewport) OnSetViewport(this, Shift, Scale);
}

void TVrxGraphic::GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const {
  // Set first, so the caller gets the neutral viewport both when print mode skips the handler and
  // when the handler leaves the values alone.
  Shift = {0, 0};
  Scale = {1, 1};
  if (OnGetViewport && !PrintMode()) OnGetViewport(const_cast<TVrxGraphic*>(this), Shift, Scale);
}

// The default cursor counts as a hit, so a graphic without its own override is hit at any point.
// An override has to return crNone to let the entries behind it be tested.
TCursor TVrxGraphic::HitTest(TFloatPoint, TVrxHitTestFlag) { return crDefault; }
void TVrxGraphic::MouseDown(TVrxMouseButton, TShiftState, TFloatPoint) {}
void TVrxGraphic::MouseUp(TVrxMouseButton, TShiftState, TFloatPoint) {}
void TVrxGraphic::MouseClick(TVrxMouseButton, TShiftState, TFloatPoint) {}
void TVrxGraphic::MouseMove(TShiftState, TFloatPoint) {}
void TVrxGraphic::Paint(raster::Bitmap32&, TVrxPaintFlag) {}

bool TVrxGraphic::printExtent(TFloatPoint&) const { return false; }

namespace {

// A pixel count from a design-unit extent: rounded half to even, and 0 for
// anything negative, not a number or beyond the range of a bitmap side.
int pixelCount(float extent) {
  constexpr float kMaxSide = 1 << 20;
  if (!(extent > 0.0f)) return 0;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. An infinite extent is caught by the
  // limit below, before a cast that would be undefined for it.
  const float rounded = std::nearbyint(extent);
  return rounded > kMaxSide ? 0 : static_cast<int>(rounded);
}

}  // namespace

void TVrxGraphic::Print(raster::Bitmap32& Buffer) {
  const bool wasOn = PrintMode();
  // Print mode has to be on before printExtent is asked, so that an extent worked out through the
  // design scale comes at scale 1.
  if (!wasOn) SetPrintMode(true);
  struct Restore {
    TVrxGraphic* self;
    bool wasOn;
    ~Restore() {
      if (!wasOn) self->SetPrintMode(false);
    }
  } restore{this, wasOn};
  if (Buffer.empty()) {
    TFloatPoint size;
    if (printExtent(size)) {
      const int width = pixelCount(size.x);
      const int height = pixelCount(size.y);
      if (width > 0 && height > 0) Buffer.setSize(width, height);
    }
  }
  if (!Buffer.empty()) Paint(Buffer, pf_Print);
}

// TVrxGraphicList

void TVrxGraphicList::Construct() {
  TVrxObjectList2::Construct();
  mActive.reset();
  mButtons = 0;
  mCursor = crNone;
}

void TVrxGraphicList::entryLeft(TVrxObject* Item) {
  TVrxObjectList2::entryLeft(Item);
  // A button held at this moment stays in mButtons, so no hit test picks another entry until it is
  // released.
  if (Item && mActive.get() == Item) mActive.reset();
}

void TVrxGraphicList::SetActive(TVrxGraphic* Value) {
  // Only an entry of this list can receive its mouse.
  mActive = Value && IndexOf(Value) >= 0 ? Value : nullptr;
}

TCursor TVrxGraphicList::HitTest(TFloatPoint Point) {
  // During a drag the entry that got the press keeps the moves even when the pointer leaves it, so
  // nothing is tested.
  if (mButtons != 0) return mCursor;
  // Corners are tried across the whole list before bodies, so a corner of an entry at the back
  // wins over the body of one in front. Within a pass the loop starts at the last entry, which
  // Paint draws on top.
  for (const TVrxHitTestFlag flag : {htf_Corner, htf_Bitmap}) {
    // An entry's hit test may change the list, so each step reads it anew.
    for (int i = Count() - 1; i >= 0; --i) {
      // When a hit test has shortened the list, i steps down until it is in range again: if five
      // entries become three during the test at 4, then 3 is skipped and 2 is read next.
      if (i >= Count()) continue;
      TVrxObject* entry = mItems[i].get();
      if (!entry || !entry->Is<TVrxGraphic>()) continue;
      auto* graphic = static_cast<TVrxGraphic*>(entry);
      if (!graphic->Visible()) continue;
      const TCursor cursor = graphic->HitTest(Point, flag);
      if (cursor != crNone) {
        mActive = graphic;
        mCursor = cursor;
        return mCursor;
      }
    }
  }
  mActive.reset();
  mCursor = crNone;
  return mCursor;
}

void TVrxGraphicList::MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  // The bit is set before the entry is told, so a hit test made from its handler already finds the
  // button held.
  mButtons |= Button;
  if (TVrxGraphic* active = Active()) active->MouseDown(Button, Shift, Point);
}

void TVrxGraphicList::MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  // Releases the button after the click, also when a handler throws. Only its own bit is cleared:
  // with left and right held (1 | 2 = 3), releasing left leaves 2 and the drag goes on.
  struct Release {
    TVrxMouseButtons& buttons;
    TVrxMouseButton button;
    ~Release() { buttons &= ~static_cast<TVrxMouseButtons>(button); }
  } release{mButtons, Button};
  if (TVrxGraphic* active = Active()) active->MouseUp(Button, Shift, Point);
  MouseClick(Button, Shift, Point);
}

void TVrxGraphicList::MouseClick(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  if (TVrxGraphic* active = Active()) active->MouseClick(Button, Shift, Point);
}

void TVrxGraphicList::MouseMove(TShiftState Shift, TFloatPoint Point) {
  if (mButtons == 0) return;
  if (TVrxGraphic* active = Active()) active->MouseMove(Shift, Point);
}

void TVrxGraphicList::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  // Handles, so that an entry freed while another paints is skipped.
  const std::vector<VrxRef<TVrxObject>> entries = mItems;
  // The copy also fixes the set for this pass, so an entry added meanwhile waits for the next one.
  // Index 0 is painted first and lies at the back.
  for (const auto& ref : entries) {
    TVrxObject* entry = ref.get();
    if (!entry || !entry->Is<TVrxGraphic>()) continue;
    auto* graphic = static_cast<TVrxGraphic*>(entry);
    if (graphic->Visible()) graphic->Paint(Buffer, Flag);
  }
}

void registerGraphicClasses() {
  RegisterVrxClass<TVrxGraphic>();
  RegisterVrxClass<TVrxGraphicList>();
}

}  // namespace zt::vrx
