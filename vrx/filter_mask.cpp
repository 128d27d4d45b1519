/*
 * Turns a picture into an alpha limit for a rendered buffer. Apply decodes the picture, stretches
 * it to the size of the rectangle and hands that mask to VrxApplyAlphaMask, which works inside the
 * buffer's clip rectangle; guard objects undo the decoding and the clip change on the way out. The
 * other methods carry the picture and the inverse flag through copying, history and notes.
 */
#include "vrx/filter_mask.h"

#include <cmath>

#include "platform/raster/bitmap_modes.h"
#include "platform/raster/draw.h"
#include "vrx/effect_painting.h"
#include "vrx/filter_painting.h"

namespace zt::vrx {

namespace {

// Mask sides stay within what a bitmap can be.
constexpr float kMaxMaskSide = float(1 << 15);

int maskSide(float extent) {
  const float rounded = std::nearbyint(extent);
  return rounded >= 1.0f && rounded <= kMaxMaskSide ? int(rounded) : 0;
}

}  // namespace

void TVrxFilterMask::Construct() {
  TVrxFilter::Construct();
  mImage = createOwned<TVrxImage>(this);
  mInverse = false;
}

void TVrxFilterMask::Destruct() {
  mImage.reset();
  TVrxFilter::Destruct();
}

void TVrxFilterMask::Apply(raster::Bitmap32& Buffer, TFloatRect Rect) {
  try {
    // Declared before decoding, so a failed reload, an early return and an exception all unload
    // the picture.
    struct Unload {
      TVrxImage* image;
      ~Unload() { image->Unload(); }
    } unload{mImage.get()};
    if (!mImage->ReloadImageEn(true)) return;
    const raster::Bitmap32& picture = mImage->Bitmap();
    const int w = maskSide(Rect.width()), h = maskSide(Rect.height());
    if (picture.empty() || w == 0 || h == 0) return;
    raster::Bitmap32 mask(w, h);
    raster::copyResampler(mask, Buffer);
    raster::copyDrawMode(mask, Buffer);
    // The picture is stretched with the buffer's resampler and copied as it
    // is: the mask is its brightness, whatever its alpha.
    raster::Bitmap32 source(picture);
    raster::copyResampler(source, Buffer);
    source.setDrawMode(raster::DrawMode::Opaque);
    raster::stretch(mask, mask.boundsRect(), source);

    const raster::IntRect saved = Buffer.clipRect();
    struct Restore {
      raster::Bitmap32& buffer;
      raster::IntRect clip;
      ~Restore() { buffer.setClipRect(clip); }
    } restore{Buffer, saved};
    // VrxApplyAlphaMask places the mask by this clip rectangle, so it must be set before the call.
    Buffer.setClipRect(VrxRoundRect(Rect));
    VrxApplyAlphaMask(Buffer, mask, true, mInverse);
  } catch (...) {
  }
}

void TVrxFilterMask::ChangeInverse(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Inverse", NewValue, OldValue);
    mInverse = NewValue;
  });
}

void TVrxFilterMask::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxFilter::AssignProperties(From, Target);
  if (!From || !From->Is<TVrxFilterMask>()) return;
  const auto* from = static_cast<const TVrxFilterMask*>(From);
  // The picture is passed on before Target is checked, so a Target of another class stops only the
  // inverse flag here.
  mImage->Assign(from->mImage.get(), Target);
  if (Target && !Target->Is<TVrxFilterMask>()) return;
  SetInverse(from->mInverse);
}

void TVrxFilterMask::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Inverse", Action, value)) mInverse = VrxValueToBool(value);
  }
  TVrxFilter::ApplyHistory(Action, Note);
}

bool TVrxFilterMask::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFilter::LoadNoteProp(Note, Pack)) return false;
  mInverse = Note.GetProperty("Inverse", false);
  const TVrxXmlNote child = Note.FindNote(mImage->ClassName());
  // A note without a picture child is valid and leaves mImage as it is.
  return !child || mImage->LoadNote(child, Pack);
}

bool TVrxFilterMask::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFilter::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Inverse", mInverse, false);
  return mImage->SaveNoteChild(Note, Pack);
}

void registerFilterClasses() {
  RegisterVrxClass<TVrxFilter>();
  RegisterVrxClass<TVrxFilterMask>();
}

}  // namespace zt::vrx
