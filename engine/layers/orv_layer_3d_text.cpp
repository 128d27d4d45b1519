/*
 * Fills an extruded text from its background description, either with a plain front colour or with
 * a generated picture. UpdateTexture passes the work to ReplaceLayerPicture as a callable, and
 * each handled fill type sets both the picture handle and the front colour of all key frames, so
 * nothing of the previous fill remains.
 */
#include "engine/layers/orv_layer_3d_text.h"

#include "engine/layers/colour_values.h"

namespace zt::engine {

void Set3DTextDefaults(TBackgroundData& Data) {
  SetDescriptionDefaults(Data, btGradient, 0x00E0FF, 0x0067FF, 0x00E0FF, 8);
}

TOrvLayer3DText::TOrvLayer3DText() : TOrvDescribedLayer(TLayerKind::Orv3DText) {
  Set3DTextDefaults(BackgroundData);
}

namespace {

void setFrontColour(TKeyFrame& frame, const TVector3& colour) {
  frame.KeyFrameValue[KeyFrameValueColorX] = colour.x;
  frame.KeyFrameValue[KeyFrameValueColorY] = colour.y;
  frame.KeyFrameValue[KeyFrameValueColorZ] = colour.z;
}

}  // namespace

void TOrvLayer3DText::UpdateTexture(TSlideContainer* aSlideShow) {
  ReplaceLayerPicture(aSlideShow, *this, FirstCreateGeometry, [this] {
    switch (BackgroundData.BackgroundType) {
      case btColor: {
        const TVector3 colour = ColorToVector3(BackgroundData.SingleColor);
        for (int i = 0; i < mKeyFrames.Count(); ++i) {
          TKeyFrame& frame = *mKeyFrames.GetItems(i);
          // Clears the handle left by an earlier picture fill, so that only the colour shows.
          InitID(frame.KeyFrameImage);
          setFrontColour(frame, colour);
        }
        break;
      }
      case btGradient:
      case btTexture:
      case btPhoto: {
        // The picture lands on the first key frame; every other one shows it
        // too.
        LoadLayerPicture(*this, BackgroundData.SaveToString());
        // Read without a null check, so the layer must have at least one key frame here.
        const TID picture = mKeyFrames.GetItems(0)->KeyFrameImage;
        for (int i = 0; i < mKeyFrames.Count(); ++i) {
          TKeyFrame& frame = *mKeyFrames.GetItems(i);
          frame.KeyFrameImage = picture;
          // White replaces the colour that an earlier btColor fill may have left in the key frame.
          setFrontColour(frame, TVector3{1, 1, 1});
        }
        break;
      }
      default:
        break;
    }
  });
}

}  // namespace zt::engine
