#pragma once
// Picture layers: a bitmap layer whose content is a picture (TVrxImage),
// stretched into the client area and mirrored by FlipX and FlipY. Logo,
// picture and clip-art layers behave exactly like the image layer; only
// their class, and so their element name in documents, differs.
//
// A new picture layer keeps its proportions (Prop); switching Prop on
// switches the picture's own AutoProp off, so that the two do not both fit
// the layer.

#include "vrx/image.h"
#include "vrx/layer.h"

namespace zt::vrx {

class TVrxLayerImage : public TVrxLayerBitmap {
  ZT_VRX_CLASS(TVrxLayerImage, TVrxLayerBitmap)

  // Owned.
  TVrxImage* Image() const { return mImage; }

  // Mirrored left to right / top to bottom; recorded as "FlipX" / "FlipY".
  bool FlipX() const { return mFlipX; }
  void SetFlipX(bool Value) {
    if (Value != mFlipX) ChangeFlipX(Value, mFlipX);
  }
  bool FlipY() const { return mFlipY; }
  void SetFlipY(bool Value) {
    if (Value != mFlipY) ChangeFlipY(Value, mFlipY);
  }

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // The picture first fits the layer (or its crop to the layer) when the
  // content changed.
  void Change() override;
  void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
  void ChangeProp(bool NewValue, bool OldValue) override;
  virtual void ChangeFlipX(bool NewValue, bool OldValue);
  virtual void ChangeFlipY(bool NewValue, bool OldValue);

  TVrxImage* mImage = nullptr;
  bool mFlipX = false;
  bool mFlipY = false;
};

class TVrxLayerLogo : public TVrxLayerImage {
  ZT_VRX_CLASS(TVrxLayerLogo, TVrxLayerImage)
};

class TVrxLayerPicture : public TVrxLayerImage {
  ZT_VRX_CLASS(TVrxLayerPicture, TVrxLayerImage)
};

class TVrxLayerClipart : public TVrxLayerImage {
  ZT_VRX_CLASS(TVrxLayerClipart, TVrxLayerImage)
};

// Registers the four picture layers.
void registerLayerImageClasses();

}  // namespace zt::vrx
