/*
 * Carries the stage of a filter, before or after the effects, through setting, copying, history
 * and notes, and paints nothing itself. Edits and copies go through the setter and are recorded,
 * while undo, redo and loading write the field directly after checking the number.
 */
#include "vrx/filter.h"

#include "vrx/owner_update.h"

namespace zt::vrx {

namespace {

bool validType(std::int64_t value) { return value == ft_Pre || value == ft_Post; }

}  // namespace

void TVrxFilter::Construct() {
  TVrxGraphic::Construct();
  mTypes = ft_Pre;
  SetEnable(false);
}

void TVrxFilter::Apply(raster::Bitmap32&, TFloatRect) {}

void TVrxFilter::ChangeTypes(TVrxFilterType NewValue, TVrxFilterType OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Types", std::int64_t{NewValue}, std::int64_t{OldValue});
    mTypes = NewValue;
  });
}

void TVrxFilter::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  SetTypes(static_cast<const TVrxFilter*>(From)->mTypes);
}

void TVrxFilter::AfterChange() {
  vrxOwnerNeedsRebuild(Owner(), UpdateLevel());
  TVrxGraphic::AfterChange();
}

void TVrxFilter::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    // An unknown number, such as 2, leaves the present stage untouched. The field is written
    // directly because SetTypes would record the replay as a new change.
    if (Note.GetValue(this, "Types", Action, value) && validType(VrxValueToInt(value)))
      mTypes = static_cast<TVrxFilterType>(VrxValueToInt(value));
  }
  TVrxGraphic::ApplyHistory(Action, Note);
}

bool TVrxFilter::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  const int types = Note.GetProperty("Types", int{ft_Pre});
  // Unlike in history, an unknown number falls back to ft_Pre here.
  mTypes = validType(types) ? static_cast<TVrxFilterType>(types) : ft_Pre;
  return true;
}

bool TVrxFilter::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Types", int{mTypes}, int{ft_Pre});
  return true;
}

}  // namespace zt::vrx
