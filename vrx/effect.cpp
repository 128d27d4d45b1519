/*
 * Shared ground for the effects: the unit switch mPersent, the clamping that depends on it,
 * recorded changes of single values, and a default Apply that paints nothing and just grows the
 * rectangle in pixel mode. Setters in derived classes clamp and convert, then come here to record
 * and store the value. Derived loaders and copiers run this level first, because the range of
 * their sizes hangs on the unit mode it sets.
 */
#include "vrx/effect.h"

#include <algorithm>
#include <cmath>

#include "vrx/owner_update.h"

namespace zt::vrx {

float vrxClampEffectValue(float Value, float Low, float High) {
  // std::clamp would let a NaN through, as its comparisons are all false.
  if (std::isnan(Value)) return 0.0f;
  return std::clamp(Value, Low, High);
}

void TVrxEffect::Construct() {
  TVrxGraphic::Construct();
  mPersent = false;
  SetEnable(false);
}

float TVrxEffect::clampSize(float Value) const {
  return vrxClampEffectValue(Value, 0.0f, mPersent ? 1.0f : kVrxEffectMaxSize);
}

TFloatRect TVrxEffect::CalcBorder(TVrxObject*, const TFloatRect& Border) { return Border; }

void TVrxEffect::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) {
  guardedApply(Buffer, Rect, [&](raster::Bitmap32&, TFloatRect& rect) {
    if (!mPersent) rect = CalcBorder(Target, rect);
  });
}

void TVrxEffect::ChangePersent(bool NewValue, bool) {
  Updated(kUpdateRebuild, [&] { mPersent = NewValue; });
}

void TVrxEffect::recordedFloat(std::string_view Name, float& Field, float NewValue, float OldValue) {
  const float value = NewValue, old = OldValue;  // either may be Field itself
  Updated(kUpdateRebuild, [&] {
    RecordValue(Name, double{value}, double{old});
    Field = value;
  });
}

void TVrxEffect::recordedColor(std::string_view Name, TColor32& Field, TColor32 NewValue, TColor32 OldValue) {
  const TColor32 value = NewValue, old = OldValue;
  Updated(kUpdateRebuild, [&] {
    RecordValue(Name, std::int64_t{value}, std::int64_t{old});
    Field = value;
  });
}

void TVrxEffect::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  // Goes through the setter, so an unchanged mode starts no update.
  SetPersent(static_cast<const TVrxEffect*>(From)->mPersent);
}

void TVrxEffect::AfterChange() {
  vrxOwnerNeedsRebuild(Owner(), UpdateLevel());
  TVrxGraphic::AfterChange();
}

bool TVrxEffect::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  // Set directly and not through SetPersent, so reading the mode starts no update.
  mPersent = Note.GetProperty("Persent", false);
  return true;
}

bool TVrxEffect::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Persent", mPersent, false);
  return true;
}

}  // namespace zt::vrx
