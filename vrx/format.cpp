/*
 * Keeps a format's measurement settings in three levels, each adding fields to the one below. A
 * setter hands a changed value to a Change method, which records old and new and stores the new
 * one under Updated. Copying runs through the same setters, while loading and undo write the
 * fields directly and so record nothing. A new page size is also handed on to the owner. Overrides
 * call their base first, except ApplyHistory, which does so last.
 */
#include "vrx/format.h"

#include <algorithm>
#include <cmath>

#include "vrx/history_scopes.h"

namespace zt::vrx {

namespace {

// NaN is tested first because it compares false with both bounds, so std::clamp would hand it
// back, and a stored NaN would differ from itself at the setter's next compare. With high 10000,
// -3 gives 0, while 12000 and infinity give 10000.
float clampTo(float value, float high) {
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, 0.0f, high);
}

TFloatPoint clampPoint(TFloatPoint p, float high) { return {clampTo(p.x, high), clampTo(p.y, high)}; }

TFloatRect clampRect(const TFloatRect& r, float high) {
  return {clampTo(r.left, high), clampTo(r.top, high), clampTo(r.right, high), clampTo(r.bottom, high)};
}

// A stored unit number; anything unknown is pixels.
TVrxUnits unitsFrom(std::int64_t value) {
  // The range is tested on the 64-bit number before the cast, so a large stored value cannot be
  // cut down to a valid unit.
  return value >= u_Px && value <= u_Inch ? static_cast<TVrxUnits>(value) : u_Px;
}

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

}  // namespace

// TVrxFormat

void TVrxFormat::Construct() {
  TVrxObject4::Construct();
  mUnits = u_Px;
  mDpi = kDefaultDpi;
}

// Changes the unit alone: sizes held by derived formats keep their numbers, so 800 by 600 pixels
// becomes 800 by 600 of the new unit.
void TVrxFormat::ChangeUnits(TVrxUnits NewValue, TVrxUnits OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Units", std::int64_t{NewValue}, std::int64_t{OldValue});
    mUnits = NewValue;
  });
}

void TVrxFormat::ChangeDpi(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Dpi", double{NewValue}, double{OldValue});
    mDpi = NewValue;
  });
}

void TVrxFormat::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject4::AssignProperties(From, Target);
  // The static_cast below relies on this test; when the level is not to be copied, the fields stay
  // as they are.
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxFormat*>(From);
  SetUnits(source->mUnits);
  SetDpi(source->mDpi);
}

void TVrxFormat::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    // Written straight to the fields, since the setters would record the undo as a new change. A
    // property this note does not hold leaves its field alone.
    if (Note.GetValue(this, "Units", Action, value)) mUnits = unitsFrom(VrxValueToInt(value));
    if (Note.GetValue(this, "Dpi", Action, value)) mDpi = static_cast<float>(VrxValueToDouble(value));
  }
  TVrxObject4::ApplyHistory(Action, Note);
}

bool TVrxFormat::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject4::LoadNoteProp(Note, Pack)) return false;
  // An absent attribute gives the default and an unknown unit gives pixels; neither makes loading
  // fail.
  mUnits = unitsFrom(Note.GetProperty("Units", int{u_Px}));
  mDpi = Note.GetProperty("Dpi", kDefaultDpi);
  return true;
}

bool TVrxFormat::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject4::SaveNoteProp(Note, Pack)) return false;
  // The defaults are the ones LoadNoteProp passes for the same attributes; change both together,
  // or a setting may read back as another value.
  Note.SetProperty("Units", int{mUnits}, int{u_Px});
  Note.SetProperty("Dpi", mDpi, kDefaultDpi);
  return true;
}

// TVrxFormatPage

void TVrxFormatPage::Construct() {
  TVrxFormat::Construct();
  mFormatName = kDefaultFormatName;
  mSize = kDefaultSize;
}

void TVrxFormatPage::SetSize(TFloatPoint Value) {
  // Clamped before the compare: asking for 12000 when the size is already 10000 changes nothing
  // and leaves no record.
  const TFloatPoint value = clampPoint(Value, kMaxSize);
  if (value != mSize) ChangeSize(value, mSize);
}

void TVrxFormatPage::ChangeFormatName(const std::string& NewValue, const std::string& OldValue) {
  recordedChange(kUpdateRebuild, "FormatName", mFormatName, NewValue, OldValue);
}

void TVrxFormatPage::ChangeSize(TFloatPoint NewValue, TFloatPoint OldValue) {
  Updated(kUpdateRebuild, [&] {
    // The pages' resizing belongs to the same undo step.
    VrxChangeBracket bracket(mHistory, this);
    if (TVrxHistoryNote* note = bracket.note()) note->SetValue(this, "Size", NewValue, OldValue);
    // Stored before the owner is called, so an owner that reads Size() while resizing sees the new
    // value.
    mSize = NewValue;
    if (auto* owner = dynamic_cast<VrxPageSizeOwner*>(Owner())) owner->ApplyPageSize(mSize);
  });
}

void TVrxFormatPage::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxFormat::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxFormatPage*>(From);
  SetFormatName(source->mFormatName);
  SetSize(source->mSize);
}

void TVrxFormatPage::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "FormatName", Action, value)) mFormatName = VrxValueToString(value);
    // Puts the number back without calling ApplyPageSize, because the pages' resizing belongs to
    // the same undo step.
    Note.GetValue(this, "Size", Action, mSize);
  }
  TVrxFormat::ApplyHistory(Action, Note);
}

bool TVrxFormatPage::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFormat::LoadNoteProp(Note, Pack)) return false;
  // Without the attribute the name becomes empty, not the kDefaultFormatName that Construct sets.
  // The attribute is "Format" while the history key is "FormatName"; the two are separate keys.
  mFormatName = Note.GetProperty("Format", std::string());
  // Values from a document get the same limits as in SetSize but go straight to the field, so no
  // pages are resized here.
  mSize = clampPoint(Note.GetProperty("Size", kDefaultSize), kMaxSize);
  return true;
}

bool TVrxFormatPage::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFormat::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Format", mFormatName, std::string());
  Note.SetProperty("Size", mSize, kDefaultSize);
  return true;
}

// TVrxFormatPrint

void TVrxFormatPrint::Construct() {
  TVrxFormatPage::Construct();
  // Has to follow the base call, which has just set the standard name.
  mFormatName.clear();
  mProducerName.clear();
  mModelName.clear();
  mPaperSize = kDefaultPaperSize;
  mGridSize = kDefaultGridSize;
  mMargin = kDefaultMargin;
  mBorder = kDefaultBorder;
}

void TVrxFormatPrint::SetPaperSize(TFloatPoint Value) {
  const TFloatPoint value = clampPoint(Value, kMaxSize);
  if (value != mPaperSize) ChangePaperSize(value, mPaperSize);
}

void TVrxFormatPrint::SetGridSize(TFloatPoint Value) {
  const TFloatPoint value = clampPoint(Value, kMaxGridSize);
  if (value != mGridSize) ChangeGridSize(value, mGridSize);
}

void TVrxFormatPrint::SetMargin(const TFloatRect& Value) {
  const TFloatRect value = clampRect(Value, kMaxSize);
  if (value == mMargin) return;
  // ChangeMargin takes references, so the old margin is copied; passing mMargin itself would let
  // OldValue change as soon as the field is assigned.
  const TFloatRect old = mMargin;
  ChangeMargin(value, old);
}

void TVrxFormatPrint::SetBorder(TFloatPoint Value) {
  const TFloatPoint value = clampPoint(Value, kMaxSize);
  if (value != mBorder) ChangeBorder(value, mBorder);
}

void TVrxFormatPrint::ChangeProducerName(const std::string& NewValue, const std::string& OldValue) {
  recordedChange(kUpdateRebuild, "ProducerName", mProducerName, NewValue, OldValue);
}

void TVrxFormatPrint::ChangeModelName(const std::string& NewValue, const std::string& OldValue) {
  recordedChange(kUpdateRebuild, "ModelName", mModelName, NewValue, OldValue);
}

void TVrxFormatPrint::ChangePaperSize(TFloatPoint NewValue, TFloatPoint OldValue) {
  recordedChange(kUpdateRebuild, "PaperSize", mPaperSize, NewValue, OldValue);
}

void TVrxFormatPrint::ChangeGridSize(TFloatPoint NewValue, TFloatPoint OldValue) {
  recordedChange(kUpdateRebuild, "GridSize", mGridSize, NewValue, OldValue);
}

void TVrxFormatPrint::ChangeMargin(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  recordedChange(kUpdateRebuild, "Margin", mMargin, NewValue, OldValue);
}

void TVrxFormatPrint::ChangeBorder(TFloatPoint NewValue, TFloatPoint OldValue) {
  recordedChange(kUpdateRebuild, "Border", mBorder, NewValue, OldValue);
}

void TVrxFormatPrint::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxFormatPage::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxFormatPrint*>(From);
  // The page level sets the name too; when it has already been copied, the compare in the setter
  // makes this a no-op.
  SetFormatName(source->mFormatName);
  SetProducerName(source->mProducerName);
  SetModelName(source->mModelName);
  SetPaperSize(source->mPaperSize);
  SetGridSize(source->mGridSize);
  SetMargin(source->mMargin);
  SetBorder(source->mBorder);
}

void TVrxFormatPrint::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    // The keys must match the ones the Change methods record under, or undo finds nothing to put
    // back.
    if (Note.GetValue(this, "ProducerName", Action, value)) mProducerName = VrxValueToString(value);
    if (Note.GetValue(this, "ModelName", Action, value)) mModelName = VrxValueToString(value);
    Note.GetValue(this, "PaperSize", Action, mPaperSize);
    Note.GetValue(this, "GridSize", Action, mGridSize);
    Note.GetValue(this, "Margin", Action, mMargin);
    Note.GetValue(this, "Border", Action, mBorder);
  }
  TVrxFormatPage::ApplyHistory(Action, Note);
}

bool TVrxFormatPrint::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFormatPage::LoadNoteProp(Note, Pack)) return false;
  mProducerName = Note.GetProperty("Producer", std::string());
  mModelName = Note.GetProperty("Model", std::string());
  mPaperSize = clampPoint(Note.GetProperty("PaperSize", kDefaultPaperSize), kMaxSize);
  mGridSize = clampPoint(Note.GetProperty("GridSize", kDefaultGridSize), kMaxGridSize);
  mMargin = clampRect(Note.GetProperty("Margin", kDefaultMargin), kMaxSize);
  mBorder = clampPoint(Note.GetProperty("Border", kDefaultBorder), kMaxSize);
  return true;
}

bool TVrxFormatPrint::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFormatPage::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Producer", mProducerName, std::string());
  Note.SetProperty("Model", mModelName, std::string());
  Note.SetProperty("PaperSize", mPaperSize, kDefaultPaperSize);
  Note.SetProperty("GridSize", mGridSize, kDefaultGridSize);
  Note.SetProperty("Margin", mMargin, kDefaultMargin);
  Note.SetProperty("Border", mBorder, kDefaultBorder);
  return true;
}

void registerFormatClasses() {
  RegisterVrxClass<TVrxFormat>();
  RegisterVrxClass<TVrxFormatPage>();
  RegisterVrxClass<TVrxFormatPrint>();
}

}  // namespace zt::vrx
