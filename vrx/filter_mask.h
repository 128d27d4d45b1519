#pragma once
// The mask filter: limits the buffer's alpha, inside the filter's rectangle,
// by the brightness of a mask picture stretched over that rectangle (white
// keeps, black clears; Inverse the other way round). The picture is decoded
// for each Apply and unloaded afterwards; a picture that cannot be decoded
// leaves the buffer as it is.

#include "vrx/filter.h"
#include "vrx/image.h"

namespace zt::vrx {

class TVrxFilterMask : public TVrxFilter {
  ZT_VRX_CLASS(TVrxFilterMask, TVrxFilter)

  // The mask picture, owned.
  TVrxImage* Image() const { return mImage.get(); }
  bool Inverse() const { return mInverse; }
  void SetInverse(bool Value) {
    if (Value != mInverse) ChangeInverse(Value, mInverse);
  }

  void Apply(raster::Bitmap32& Buffer, TFloatRect Rect) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeInverse(bool NewValue, bool OldValue);

  VrxOwned<TVrxImage> mImage;
  bool mInverse = false;
};

// Registers TVrxFilter and TVrxFilterMask.
void registerFilterClasses();

}  // namespace zt::vrx
