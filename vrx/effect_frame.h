#pragma once
// The frame effect: an art frame or a segmented frame around the object. It
// keeps its art rectangle, segment width, two masks and a picture and saves
// the masks and the picture, but paints nothing yet; in segment mode it
// reserves SegmentWidth of room on every side.

#include <cstdint>

#include "vrx/effect.h"
#include "vrx/image.h"

namespace zt::vrx {

enum TVrxEffectFrameMode : std::uint8_t { efm_Art, efm_Segment };

// The frame's pictures; their class names name their child elements.
class TVrxEffectFrameMaskInter : public TVrxImage {
  ZT_VRX_CLASS(TVrxEffectFrameMaskInter, TVrxImage)
};
class TVrxEffectFrameMaskOuter : public TVrxImage {
  ZT_VRX_CLASS(TVrxEffectFrameMaskOuter, TVrxImage)
};
class TVrxEffectFrameImage : public TVrxImage {
  ZT_VRX_CLASS(TVrxEffectFrameImage, TVrxImage)
};

class TVrxEffectFrame : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectFrame, TVrxEffect)

  // Not recorded in the history.
  TVrxEffectFrameMode Mode() const { return mMode; }
  void SetMode(TVrxEffectFrameMode Value) { mMode = Value; }
  // Each side 0..10000, not converted.
  const TFloatRect& ArtRect() const { return mArtRect; }
  void SetArtRect(const TFloatRect& Value);
  // 0..10000, not converted; not saved.
  float SegmentWidth() const { return mSegmentWidth; }
  void SetSegmentWidth(float Value);
  // 0..1; not saved.
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  TVrxEffectFrameMaskInter* MaskInter() const { return mMaskInter.get(); }
  TVrxEffectFrameMaskOuter* MaskOuter() const { return mMaskOuter.get(); }
  TVrxEffectFrameImage* Image() const { return mImage.get(); }

  TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeArtRect(const TFloatRect& NewValue, const TFloatRect& OldValue);
  virtual void ChangeSegmentWidth(float NewValue, float OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  TVrxEffectFrameMode mMode = efm_Art;
  TFloatRect mArtRect{0, 0, 0, 0};
  float mSegmentWidth = 0.0f;
  VrxOwned<TVrxEffectFrameMaskInter> mMaskInter;
  VrxOwned<TVrxEffectFrameMaskOuter> mMaskOuter;
  VrxOwned<TVrxEffectFrameImage> mImage;
  float mTransparent = 0.0f;
};

}  // namespace zt::vrx
