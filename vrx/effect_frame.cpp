/*
 * Keeps the state of a frame effect: mode, art rectangle, segment width, transparency and three
 * owned pictures that live from Construct to Destruct. The setters here clamp first, compare next,
 * and go to a Change method when the value differs, which records and stores it. The inherited
 * Apply asks CalcBorder for room in pixel mode. Loading and saving take the base's unit mode
 * first, then this level's fields, then the pictures as child elements.
 */
#include "vrx/effect_frame.h"

namespace zt::vrx {

namespace {

TFloatRect clampArt(const TFloatRect& r) {
  return {vrxClampEffectValue(r.left, 0, kVrxEffectMaxSize), vrxClampEffectValue(r.top, 0, kVrxEffectMaxSize),
          vrxClampEffectValue(r.right, 0, kVrxEffectMaxSize), vrxClampEffectValue(r.bottom, 0, kVrxEffectMaxSize)};
}

// The picture's child element, when there is one, loaded into Image.
bool loadChild(TVrxXmlNote Note, TVrxPacked* Pack, TVrxImage& Image) {
  const TVrxXmlNote child = Note.FindNote(Image.ClassName());
  // A missing child counts as success and leaves Image as it is; a child that fails to load fails
  // the whole frame.
  return !child || Image.LoadNote(child, Pack);
}

}  // namespace

void TVrxEffectFrame::Construct() {
  TVrxEffect::Construct();
  mMode = efm_Art;
  mArtRect = {0, 0, 0, 0};
  mSegmentWidth = 0.0f;
  mMaskInter = createOwned<TVrxEffectFrameMaskInter>(this);
  mMaskOuter = createOwned<TVrxEffectFrameMaskOuter>(this);
  mImage = createOwned<TVrxEffectFrameImage>(this);
  mTransparent = 0.0f;
}

void TVrxEffectFrame::Destruct() {
  // Released in the reverse order of creation, before the base is taken down.
  mImage.reset();
  mMaskOuter.reset();
  mMaskInter.reset();
  TVrxEffect::Destruct();
}

void TVrxEffectFrame::SetArtRect(const TFloatRect& Value) {
  const TFloatRect value = clampArt(Value);
  // Compared after clamping: setting 12000 on a side that is already 10000 changes nothing and
  // records nothing.
  if (value != mArtRect) ChangeArtRect(value, mArtRect);
}

void TVrxEffectFrame::SetSegmentWidth(float Value) {
  const float value = vrxClampEffectValue(Value, 0, kVrxEffectMaxSize);
  if (value != mSegmentWidth) ChangeSegmentWidth(value, mSegmentWidth);
}

void TVrxEffectFrame::SetTransparent(float Value) {
  const float value = vrxClampEffectValue(Value, 0, 1);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxEffectFrame::ChangeArtRect(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  recordedChange(kUpdateRebuild, "ArtRect", mArtRect, NewValue, OldValue);
}

void TVrxEffectFrame::ChangeSegmentWidth(float NewValue, float OldValue) {
  recordedFloat("SegmentWidth", mSegmentWidth, NewValue, OldValue);
}

void TVrxEffectFrame::ChangeTransparent(float NewValue, float OldValue) {
  recordedFloat("Transparent", mTransparent, NewValue, OldValue);
}

TFloatRect TVrxEffectFrame::CalcBorder(TVrxObject*, const TFloatRect& Border) {
  if (mMode != efm_Segment) return Border;
  const float w = mSegmentWidth;
  // Width 5 turns {10, 10, 100, 50} into {5, 5, 105, 55}; the width is used as stored, without
  // conversion.
  return {Border.left - w, Border.top - w, Border.right + w, Border.bottom + w};
}

void TVrxEffectFrame::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxEffect::AssignProperties(From, Target);
  // Needed for the cast below, and tested before CopiesLevel because the pictures are copied even
  // when that says no.
  if (!From || !From->Is<TVrxEffectFrame>()) return;
  const auto* from = static_cast<const TVrxEffectFrame*>(From);
  // The pictures follow whenever the source is a frame.
  mMaskInter->Assign(from->mMaskInter.get(), Target);
  mMaskOuter->Assign(from->mMaskOuter.get(), Target);
  mImage->Assign(from->mImage.get(), Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  SetMode(from->mMode);
  SetArtRect(from->mArtRect);
  SetSegmentWidth(from->mSegmentWidth);
  SetTransparent(from->mTransparent);
}

void TVrxEffectFrame::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    // Fields are written directly, since the setters would record a new change while one is being
    // undone.
    Note.GetValue(this, "ArtRect", Action, mArtRect);
    TVrxHistoryValue value;
    // A note without the value leaves the field alone.
    if (Note.GetValue(this, "SegmentWidth", Action, value)) mSegmentWidth = float(VrxValueToDouble(value));
    if (Note.GetValue(this, "Transparent", Action, value)) mTransparent = float(VrxValueToDouble(value));
  }
  TVrxEffect::ApplyHistory(Action, Note);
}

bool TVrxEffectFrame::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::LoadNoteProp(Note, Pack)) return false;
  // Any stored number other than the segment mode's reads as art, so a bad number cannot reach
  // mMode.
  mMode = Note.GetProperty("Mode", int{efm_Art}) == efm_Segment ? efm_Segment : efm_Art;
  mArtRect = clampArt(Note.GetProperty("ArtRect", TFloatRect{0, 0, 0, 0}));
  // Stops at the first picture that fails, leaving the later ones unread.
  return loadChild(Note, Pack, *mMaskInter) && loadChild(Note, Pack, *mMaskOuter) && loadChild(Note, Pack, *mImage);
}

bool TVrxEffectFrame::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxEffect::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Mode", int{mMode}, int{efm_Art});
  Note.SetProperty("ArtRect", mArtRect, TFloatRect{0, 0, 0, 0});
  return mMaskInter->SaveNoteChild(Note, Pack) && mMaskOuter->SaveNoteChild(Note, Pack) &&
         mImage->SaveNoteChild(Note, Pack);
}

}  // namespace zt::vrx
