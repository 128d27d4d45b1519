/*
 * The concrete effects: an outline of bands, a soft or inner shadow, a glow, a reflection and an
 * edge bleed, plus the registration of the effect classes. The setters clamp in design units,
 * convert to stored units, and call a Change method when the result differs, which records it and
 * asks for a rebuild. In pixel mode Apply, except for the bleed, paints around the incoming
 * rectangle and then replaces it by CalcBorder, so the next effect starts outside this one. The
 * raw fields hold stored units, so copying, undo, loading and saving use them without converting.
 */
#include "vrx/effects.h"

#include <cmath>

#include "vrx/effect_frame.h"
#include "vrx/effect_painting.h"

namespace zt::vrx {

namespace {

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

float clampUnit(float Value) { return vrxClampEffectValue(Value, 0.0f, 1.0f); }

// The border grown by Round(Smooth) x 1.5 on every side.
TFloatRect grownBySmooth(const TFloatRect& Border, float Smooth) {
  // Smooth is rounded before it is scaled: 3 gives 4.5 on each side, while 2.5 goes to 2 (halves
  // to even) and gives 3.
  const float c = std::nearbyint(Smooth) * 1.5f;
  return {Border.left - c, Border.top - c, Border.right + c, Border.bottom + c};
}

void readFloat(TVrxHistoryNote& Note, const TVrxObject* Obj, const char* Name, TVrxHistoryAction Action,
               float& Field) {
  TVrxHistoryValue value;
  // A note that lacks the value leaves Field as it is, so callers can ask for their properties in
  // turn.
  if (Note.GetValue(Obj, Name, Action, value)) Field = static_cast<float>(VrxValueToDouble(value));
}

void readColor(TVrxHistoryNote& Note, const TVrxObject* Obj, const char* Name, TVrxHistoryAction Action,
               TColor32& Field) {
  TVrxHistoryValue value;
  if (Note.GetValue(Obj, Name, Action, value)) Field = static_cast<TColor32>(VrxValueToInt(value));
}

}  // namespace

// TVrxEffectConture

void TVrxEffectConture::Construct() {
  TVrxEffect::Construct();
  mColor = 0xFFFFFFFFu;
  // Not the size a load falls back on: an element without Size reads as 10 on each side.
  mSize = {2, 2, 2, 2};
}

void TVrxEffectConture::SetSize(const TFloatRect& Value) {
  // Clamped before converting, because the limits are in design units, and compared with mSize
  // after it, because the field is in stored units. In percent mode the range is 0..1 and nothing
  // is converted, so 3 becomes 1.
  const TFloatRect value =
      toStored(TFloatRect{clampSize(Value.left), clampSize(Value.top), clampSize(Value.right), clampSize(Value.bottom)});
  if (value != mSize) ChangeSize(value, mSize);
}

void TVrxEffectConture::ChangeColor(TColor32 NewValue, TColor32 OldValue) {
  recordedColor("Color", mColor, NewValue, OldValue);
}

void TVrxEffectConture::ChangeSize(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  recordedChange(kUpdateRebuild, "Size", mSize, NewValue, OldValue);
}

TFloatRect TVrxEffectConture::CalcBorder(TVrxObject*, const TFloatRect& Border) {
  const TFloatRect s = Size();
  // Has to match the bands Apply paints: with 2 on each side {10, 10, 90, 50} grows to {8, 8, 92,
  // 52}.
  return {Border.left - s.left, Border.top - s.top, Border.right + s.right, Border.bottom + s.bottom};
}

void TVrxEffectConture::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  guardedApply(Buffer, Rect, [&](raster::Bitmap32& buffer, TFloatRect& rect) {
    if (mPersent) {
      // The raw fractions go in, and the picture shrinks to make room for the frame inside the
      // buffer, so rect stays as it is.
      VrxShrinkIntoFrame(buffer, mSize, mColor, 0);
      return;
    }
    // Rounding inward lets the bands cover pixels the object fills in part: a left edge of 10.4
    // becomes 11, so a band 2 wide takes columns 9 and 10. Transparency 0 makes them opaque
    // whatever mColor's alpha is.
    VrxFillFrameBands(buffer, VrxRoundRectInside(rect), VrxRoundRect(Size()), 0, mColor);
    rect = CalcBorder(Target, rect);
  });
}

void TVrxEffectConture::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxEffect::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* from = static_cast<const TVrxEffectConture*>(From);
  SetColor(from->mColor);
  // Passes over SetSize, which would take the stored value for a design value and convert it a
  // second time. The base has already dealt with the unit mode.
  if (from->mSize != mSize) ChangeSize(from->mSize, mSize);
}

void TVrxEffectConture::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    // Written straight to the fields; the setters would record a further change in the middle of
    // an undo.
    readColor(Note, this, "Color", Action, mColor);
    Note.GetValue(this, "Size", Action, mSize);
  }
  TVrxEffect::ApplyHistory(Action, Note);
}

bool TVrxEffectConture::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::LoadNoteProp(Note, Pack)) return false;
  mColor = Note.GetProperty("Color", TColor32{0xFFFFFFFFu});
  const TFloatRect size = Note.GetProperty("Size", TFloatRect{10, 10, 10, 10});
  // The range depends on mPersent, which the base has just read: the default of 10 stays 10 in
  // pixel mode and becomes 1 in percent mode. There is no conversion, as the element holds stored
  // units.
  mSize = {clampSize(size.left), clampSize(size.top), clampSize(size.right), clampSize(size.bottom)};
  return true;
}

bool TVrxEffectConture::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Color", mColor, TColor32{0xFFFFFFFFu});
  Note.SetProperty("Size", mSize, TFloatRect{10, 10, 10, 10});
  return true;
}

// TVrxEffectShadow

void TVrxEffectShadow::Construct() {
  TVrxEffect::Construct();
  mMode = esm_Soft;
  mColor = 0xFF000000u;
  mSmooth = 0.5f;
  mOffset = {2, 2};
  mTransparent = 0.0f;
}

void TVrxEffectShadow::SetSmooth(float Value) {
  const float value = toStored(clampSize(Value));
  if (value != mSmooth) ChangeSmooth(value, mSmooth);
}

void TVrxEffectShadow::SetOffset(TFloatPoint Value) {
  // An offset may point left or up in pixel mode, down to -10000; in percent mode it is limited to
  // 0..1, so -0.2 becomes 0.
  const float low = mPersent ? 0.0f : -kVrxEffectMaxSize, high = mPersent ? 1.0f : kVrxEffectMaxSize;
  const TFloatPoint value = toStored(TFloatPoint{vrxClampEffectValue(Value.x, low, high),
                                                 vrxClampEffectValue(Value.y, low, high)});
  if (value != mOffset) ChangeOffset(value, mOffset);
}

void TVrxEffectShadow::SetTransparent(float Value) {
  const float value = clampUnit(Value);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxEffectShadow::ChangeMode(TVrxEffectShadowMode NewValue, TVrxEffectShadowMode OldValue) {
  Updated(kUpdateRebuild, [&] {
    // Kept as an integer, which ApplyHistory checks against the two known modes before casting it
    // back.
    RecordValue("Mode", std::int64_t{NewValue}, std::int64_t{OldValue});
    mMode = NewValue;
  });
}

void TVrxEffectShadow::ChangeColor(TColor32 NewValue, TColor32 OldValue) {
  recordedColor("Color", mColor, NewValue, OldValue);
}

void TVrxEffectShadow::ChangeSmooth(float NewValue, float OldValue) {
  recordedFloat("Smooth", mSmooth, NewValue, OldValue);
}

void TVrxEffectShadow::ChangeOffset(TFloatPoint NewValue, TFloatPoint OldValue) {
  recordedChange(kUpdateRebuild, "Offset", mOffset, NewValue, OldValue);
}

void TVrxEffectShadow::ChangeTransparent(float NewValue, float OldValue) {
  recordedFloat("Transparent", mTransparent, NewValue, OldValue);
}

TFloatRect TVrxEffectShadow::CalcBorder(TVrxObject*, const TFloatRect& Border) {
  // An inner shadow stays within the picture and needs no room.
  if (mMode == esm_Inner) return Border;
  // The blur widens all four sides and the offset then pushes out the side it points to, without
  // pulling in the opposite one. Smooth 2 and offset {4, -3} turn {0, 0, 100, 100} into {-3, -6,
  // 107, 103}.
  TFloatRect r = grownBySmooth(Border, Smooth());
  const TFloatPoint offset = Offset();
  if (offset.x >= 0)
    r.right += offset.x;
  else
    r.left += offset.x;
  if (offset.y >= 0)
    r.bottom += offset.y;
  else
    r.top += offset.y;
  return r;
}

void TVrxEffectShadow::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  guardedApply(Buffer, Rect, [&](raster::Bitmap32& buffer, TFloatRect& rect) {
    // With mPersent set, both calls take offset and blur as fractions of the buffer's smaller
    // side. Transparent has an effect on the soft shadow alone.
    if (mMode == esm_Inner)
      VrxApplyInnerShadow(buffer, mColor, Offset(), mPersent, Smooth());
    else
      VrxApplySoftShadow(buffer, mColor, Offset(), Smooth(), mTransparent, mPersent);
    if (!mPersent) rect = CalcBorder(Target, rect);
  });
}

void TVrxEffectShadow::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxEffect::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* from = static_cast<const TVrxEffectShadow*>(From);
  SetMode(from->mMode);
  SetColor(from->mColor);
  // Smooth and Offset bypass their setters, which would convert stored values again; mode, color
  // and transparency have no units and go through theirs.
  if (from->mSmooth != mSmooth) ChangeSmooth(from->mSmooth, mSmooth);
  if (from->mOffset != mOffset) ChangeOffset(from->mOffset, mOffset);
  SetTransparent(from->mTransparent);
}

void TVrxEffectShadow::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    // A number outside the two modes is ignored and the current mode kept, since the cast would
    // otherwise make a value no branch expects.
    if (Note.GetValue(this, "Mode", Action, value) && VrxValueToInt(value) >= esm_Soft &&
        VrxValueToInt(value) <= esm_Inner)
      mMode = static_cast<TVrxEffectShadowMode>(VrxValueToInt(value));
    readColor(Note, this, "Color", Action, mColor);
    readFloat(Note, this, "Smooth", Action, mSmooth);
    Note.GetValue(this, "Offset", Action, mOffset);
    readFloat(Note, this, "Transparent", Action, mTransparent);
  }
  TVrxEffect::ApplyHistory(Action, Note);
}

bool TVrxEffectShadow::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::LoadNoteProp(Note, Pack)) return false;
  const int mode = Note.GetProperty("Mode", int{esm_Soft});
  mMode = mode == esm_Inner ? esm_Inner : esm_Soft;
  mColor = Note.GetProperty("Color", TColor32{0xFF000000u});
  mSmooth = clampSize(Note.GetProperty("Smooth", 0.5f));
  const TFloatPoint offset = Note.GetProperty("Offset", TFloatPoint{2, 2});
  // Same limits as in SetOffset, but put on the stored value, since nothing is converted on
  // loading.
  const float low = mPersent ? 0.0f : -kVrxEffectMaxSize, high = mPersent ? 1.0f : kVrxEffectMaxSize;
  mOffset = {vrxClampEffectValue(offset.x, low, high), vrxClampEffectValue(offset.y, low, high)};
  mTransparent = clampUnit(Note.GetProperty("Transparent", 0.0f));
  return true;
}

bool TVrxEffectShadow::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Mode", int{mMode}, int{esm_Soft});
  Note.SetProperty("Color", mColor, TColor32{0xFF000000u});
  Note.SetProperty("Smooth", mSmooth, 0.5f);
  Note.SetProperty("Offset", mOffset, TFloatPoint{2, 2});
  Note.SetProperty("Transparent", mTransparent, 0.0f);
  return true;
}

// TVrxEffectGlow

void TVrxEffectGlow::Construct() {
  TVrxEffect::Construct();
  mColor = 0xFFFFFF00u;
  mSmooth = 2.0f;
  mTransparent = 0.0f;
}

void TVrxEffectGlow::SetSmooth(float Value) {
  const float value = toStored(clampSize(Value));
  if (value != mSmooth) ChangeSmooth(value, mSmooth);
}

void TVrxEffectGlow::SetTransparent(float Value) {
  const float value = clampUnit(Value);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxEffectGlow::ChangeColor(TColor32 NewValue, TColor32 OldValue) {
  recordedColor("Color", mColor, NewValue, OldValue);
}

void TVrxEffectGlow::ChangeSmooth(float NewValue, float OldValue) { recordedFloat("Smooth", mSmooth, NewValue, OldValue); }

void TVrxEffectGlow::ChangeTransparent(float NewValue, float OldValue) {
  recordedFloat("Transparent", mTransparent, NewValue, OldValue);
}

TFloatRect TVrxEffectGlow::CalcBorder(TVrxObject*, const TFloatRect& Border) { return grownBySmooth(Border, Smooth()); }

void TVrxEffectGlow::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  guardedApply(Buffer, Rect, [&](raster::Bitmap32& buffer, TFloatRect& rect) {
    // A glow is a soft shadow with no offset, spreading evenly from behind the picture.
    VrxApplySoftShadow(buffer, mColor, TFloatPoint{0, 0}, Smooth(), mTransparent, mPersent);
    if (!mPersent) rect = CalcBorder(Target, rect);
  });
}

void TVrxEffectGlow::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxEffect::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* from = static_cast<const TVrxEffectGlow*>(From);
  SetColor(from->mColor);
  if (from->mSmooth != mSmooth) ChangeSmooth(from->mSmooth, mSmooth);
  SetTransparent(from->mTransparent);
}

void TVrxEffectGlow::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    readColor(Note, this, "Color", Action, mColor);
    readFloat(Note, this, "Smooth", Action, mSmooth);
    readFloat(Note, this, "Transparent", Action, mTransparent);
  }
  TVrxEffect::ApplyHistory(Action, Note);
}

bool TVrxEffectGlow::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::LoadNoteProp(Note, Pack)) return false;
  // The stored default differs from the colour a new glow is made with.
  mColor = Note.GetProperty("Color", TColor32{0xFF000000u});
  // Needs the unit mode the base has read: in percent mode the default of 2 is cut to 1.
  mSmooth = clampSize(Note.GetProperty("Smooth", 2.0f));
  mTransparent = clampUnit(Note.GetProperty("Transparent", 0.0f));
  return true;
}

bool TVrxEffectGlow::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Color", mColor, TColor32{0xFF000000u});
  Note.SetProperty("Smooth", mSmooth, 2.0f);
  Note.SetProperty("Transparent", mTransparent, 0.0f);
  return true;
}

// TVrxEffectReflect

void TVrxEffectReflect::Construct() {
  TVrxEffect::Construct();
  mOffset = 1.0f;
  mDepth = 2.0f;
  mSmooth = 0.0f;
  mTransparent = 0.0f;
}

void TVrxEffectReflect::SetOffset(float Value) {
  const float value = toStored(clampSize(Value));
  if (value != mOffset) ChangeOffset(value, mOffset);
}

void TVrxEffectReflect::SetDepth(float Value) {
  const float value = toStored(clampSize(Value));
  if (value != mDepth) ChangeDepth(value, mDepth);
}

void TVrxEffectReflect::SetSmooth(float Value) {
  const float value = toStored(clampSize(Value));
  if (value != mSmooth) ChangeSmooth(value, mSmooth);
}

void TVrxEffectReflect::SetTransparent(float Value) {
  const float value = clampUnit(Value);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxEffectReflect::ChangeOffset(float NewValue, float OldValue) {
  recordedFloat("Offset", mOffset, NewValue, OldValue);
}

void TVrxEffectReflect::ChangeDepth(float NewValue, float OldValue) { recordedFloat("Depth", mDepth, NewValue, OldValue); }

void TVrxEffectReflect::ChangeSmooth(float NewValue, float OldValue) {
  recordedFloat("Smooth", mSmooth, NewValue, OldValue);
}

void TVrxEffectReflect::ChangeTransparent(float NewValue, float OldValue) {
  recordedFloat("Transparent", mTransparent, NewValue, OldValue);
}

TFloatRect TVrxEffectReflect::CalcBorder(TVrxObject*, const TFloatRect& Border) {
  TFloatRect r = Border;
  // Grows downwards alone: Offset 1 and Depth 2 move a bottom of 50 to 53, the room the mirrored
  // rows take below the object.
  r.bottom += Offset() + Depth();
  return r;
}

void TVrxEffectReflect::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  // The mirror image fades from the object's own alpha to nothing at two
  // thirds of its height.
  constexpr float kFade = 0.0f, kSlope = 1.5f;
  guardedApply(Buffer, Rect, [&](raster::Bitmap32& buffer, TFloatRect& rect) {
    if (mPersent) {
      // Depth and offset go in raw, as fractions of the buffer's height; the picture and its
      // reflection end up squeezed into the same buffer.
      VrxReflectBitmap(buffer, kFade, kSlope, mDepth, mOffset);
      return;
    }
    // Mirrors upwards from the bottom of the incoming rectangle, so rect must not grow before
    // this.
    VrxReflectRows(buffer, VrxRoundRect(rect), kFade, kSlope, Depth(), Offset());
    rect = CalcBorder(Target, rect);
  });
}

void TVrxEffectReflect::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxEffect::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* from = static_cast<const TVrxEffectReflect*>(From);
  if (from->mOffset != mOffset) ChangeOffset(from->mOffset, mOffset);
  if (from->mDepth != mDepth) ChangeDepth(from->mDepth, mDepth);
}

void TVrxEffectReflect::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    readFloat(Note, this, "Offset", Action, mOffset);
    readFloat(Note, this, "Depth", Action, mDepth);
    readFloat(Note, this, "Smooth", Action, mSmooth);
    readFloat(Note, this, "Transparent", Action, mTransparent);
  }
  TVrxEffect::ApplyHistory(Action, Note);
}

bool TVrxEffectReflect::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::LoadNoteProp(Note, Pack)) return false;
  mOffset = clampSize(Note.GetProperty("Offset", 1.0f));
  mDepth = clampSize(Note.GetProperty("Depth", 2.0f));
  return true;
}

bool TVrxEffectReflect::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Offset", mOffset, 1.0f);
  Note.SetProperty("Depth", mDepth, 2.0f);
  return true;
}

// TVrxEffectBleed

void TVrxEffectBleed::Construct() {
  TVrxEffect::Construct();
  // Has to follow the base, which switches a new effect off; a bleed starts switched on.
  SetEnable(true);
}

void TVrxEffectBleed::Apply(TVrxObject*, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  // A copy goes in, because a bleed fills the margin and takes no room: the effects after it must
  // see the caller's rectangle unchanged.
  TFloatRect unchanged = Rect;
  guardedApply(Buffer, unchanged, [&](raster::Bitmap32& buffer, TFloatRect& rect) {
    const TRect outer = buffer.boundsRect();
    const TRect inner = VrxRoundRect(rect);
    // With the object filling the whole buffer there is no margin to fill.
    if (!(outer == inner)) VrxBleedEdges(buffer, outer, inner);
  });
}

void registerEffectClasses() {
  RegisterVrxClass<TVrxEffect>();
  RegisterVrxClass<TVrxEffectConture>();
  // The frame effect has its own source files but is registered here with the rest.
  RegisterVrxClass<TVrxEffectFrame>();
  RegisterVrxClass<TVrxEffectShadow>();
  RegisterVrxClass<TVrxEffectGlow>();
  RegisterVrxClass<TVrxEffectReflect>();
  RegisterVrxClass<TVrxEffectBleed>();
}

}  // namespace zt::vrx
