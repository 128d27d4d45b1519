/*
 * Implements the recorder's Value and Location so that setting, undo, load, save and copy treat
 * both alike. Each setter returns early on an equal value and otherwise does its recording and its
 * store inside Updated. Loading and copying go through the setters, while undo and redo write the
 * fields directly.
 */
#include "level_classes.h"

namespace zt::vrx::test {

void TRecorder::Construct() {
  TVrxObject6::Construct();
  SetLocation(kDefaultLocation);
}

void TRecorder::Change() {
  TVrxObject6::Change();
  // The level is stored before the callback runs, so a callback that changes the object again
  // finds this notification already listed.
  levels.push_back(UpdateLevel());
  if (duringChange) duringChange();
}

void TRecorder::SetValue(int Value) {
  if (Value == mValue) return;
  Updated(kUpdateRebuild, [&] {
    // Recorded before the store, while mValue still holds the old value.
    RecordValue("Value", std::int64_t{Value}, std::int64_t{mValue});
    mValue = Value;
  });
}

void TRecorder::SetLocation(const TFloatRect& Value) {
  if (Value == mLocation) return;
  Updated(kUpdateMove, [&] {
    RecordCompound("Location", Value, mLocation);
    mLocation = Value;
  });
}

void TRecorder::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Value", Action, value)) mValue = static_cast<int>(VrxValueToInt(value));
    Note.GetValue(this, "Location", Action, mLocation);
  }
  TVrxObject6::ApplyHistory(Action, Note);
}

bool TRecorder::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::LoadNoteProp(Note, Pack)) return false;
  SetValue(Note.GetProperty("Value", 0));
  SetLocation(Note.GetProperty("Location", kDefaultLocation));
  return true;
}

bool TRecorder::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Value", mValue, 0);
  Note.SetProperty("Location", mLocation, kDefaultLocation);
  return true;
}

void TRecorder::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject6::AssignProperties(From, Target);
  // Must stay ahead of the static_cast, which is valid only when From really is a TRecorder.
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TRecorder*>(From);
  SetValue(source->mValue);
  SetLocation(source->mLocation);
}

void registerLevelClasses() {
  RegisterVrxClass<TRecorder>();
  RegisterVrxClass<TSelectable>();
  RegisterVrxClass<TRecorderList>();
  RegisterVrxClass<TVrxObjectList2>();
}

}  // namespace zt::vrx::test
