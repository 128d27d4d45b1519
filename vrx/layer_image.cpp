/*
 * Draws a picture as the content of a bitmap layer. The layer owns a TVrxImage: Change fits it to
 * the layer when more than the position changed, and DrawContent then prepares it, mirrors a copy
 * and stretches that onto the layer's bitmap. The flip flags change through their setters, which
 * record them for undo, while history and loading write the fields directly.
 */
#include "vrx/layer_image.h"

#include <cmath>
#include <utility>

#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"

namespace zt::vrx {

void TVrxLayerImage::Construct() {
  TVrxLayerBitmap::Construct();
  mImage = create<TVrxImage>(this);
  raster::Bitmap32& picture = mImage->Bitmap();
  // The picture gets a resampler of its own, cloned from the layer's, and the same modes, so both
  // bitmaps sample and blend alike.
  picture.setResampler(mBitmap.resampler().clone());
  picture.setDrawMode(mBitmap.drawMode());
  picture.setCombineMode(mBitmap.combineMode());
  mFlipX = false;
  mFlipY = false;
  mProp = true;
}

void TVrxLayerImage::Destruct() {
  // The member is cleared before the picture is destroyed, so code reached during teardown finds
  // null.
  if (TVrxImage* image = std::exchange(mImage, nullptr)) image->destroy();
  TVrxLayerBitmap::Destruct();
}

void TVrxLayerImage::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxLayerBitmap::AssignProperties(From, Target);
  if (!From || !From->Is<TVrxLayerImage>()) return;
  const auto* source = static_cast<const TVrxLayerImage*>(From);
  if (mImage && source->mImage) mImage->Assign(source->mImage, Target);
  // A null Target copies everything; a target of another class takes no flips.
  if (Target && !Target->Is<TVrxLayerImage>()) return;
  SetFlipX(source->mFlipX);
  SetFlipY(source->mFlipY);
}

void TVrxLayerImage::ChangeFlipX(bool NewValue, bool OldValue) {
  recordedChange(kUpdateRebuild, "FlipX", mFlipX, NewValue, OldValue);
}

void TVrxLayerImage::ChangeFlipY(bool NewValue, bool OldValue) {
  recordedChange(kUpdateRebuild, "FlipY", mFlipY, NewValue, OldValue);
}

void TVrxLayerImage::ChangeProp(bool NewValue, bool OldValue) {
  // Being switched on: the layer keeps the proportions from now on, not the
  // picture.
  if (!mProp && mImage) mImage->SetAutoProp(false);
  // Comes last, because the test above needs mProp from before the change.
  TVrxLayerBitmap::ChangeProp(NewValue, OldValue);
}

void TVrxLayerImage::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    // Written straight to the field: going through SetFlipX would record the undo itself as a new
    // change.
    if (Note.GetValue(this, "FlipX", Action, value)) mFlipX = VrxValueToBool(value);
    if (Note.GetValue(this, "FlipY", Action, value)) mFlipY = VrxValueToBool(value);
  }
  TVrxLayerBitmap::ApplyHistory(Action, Note);
}

bool TVrxLayerImage::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerBitmap::LoadNoteProp(Note, Pack)) return false;
  if (mImage && Note.FindNote(mImage->ClassName())) mImage->LoadNoteChild(Note, Pack);
  mFlipX = Note.GetProperty("FlipX", false);
  mFlipY = Note.GetProperty("FlipY", false);
  return true;
}

bool TVrxLayerImage::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerBitmap::SaveNoteProp(Note, Pack)) return false;
  if (mImage && !mImage->SaveNoteChild(Note, Pack)) return false;
  Note.SetProperty("FlipX", mFlipX, false);
  Note.SetProperty("FlipY", mFlipY, false);
  return true;
}

void TVrxLayerImage::Change() {
  try {
    // A failed fit is dropped, so the base Change still runs.
    if (!mForce && UpdateLevel() > kUpdateMove && mImage) mImage->ApplyTo(this);
  } catch (...) {
  }
  TVrxLayerBitmap::Change();
}

void TVrxLayerImage::DrawContent(const TFloatRect&, const TFloatRect& Client) {
  if (!mImage) return;
  const TRect whole = mBitmap.boundsRect();
  mImage->BeginCache(&mBitmap, whole);
  // Ends the cache on every way out, including the early return and exceptions.
  struct Close {
    TVrxImage* image;
    ~Close() { image->EndCache(); }
  } close{mImage};
  mImage->PrepareSurface(mBitmap, TFloatRect{0, 0, float(whole.right), float(whole.bottom)});
  if (mImage->Bitmap().empty()) return;
  // A copy, so that a cache held open elsewhere is not mirrored twice.
  raster::Bitmap32 picture = mImage->Bitmap();
  FlipBitmap(picture, mFlipX, mFlipY);
  // Rounds to whole pixels, ties to even by default: 10.5 becomes 10 and 11.5 becomes 12.
  const TRect target{int(std::nearbyint(Client.left)), int(std::nearbyint(Client.top)),
                     int(std::nearbyint(Client.right)), int(std::nearbyint(Client.bottom))};
  raster::stretch(mBitmap, target, picture);
}

void registerLayerImageClasses() {
  RegisterVrxClass<TVrxLayerImage>();
  RegisterVrxClass<TVrxLayerLogo>();
  RegisterVrxClass<TVrxLayerPicture>();
  RegisterVrxClass<TVrxLayerClipart>();
}

}  // namespace zt::vrx
