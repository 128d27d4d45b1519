#pragma once
// Filters change a rendered buffer in place, either before the effects run
// (ft_Pre, with the client rectangle) or after them (ft_Post, with the whole
// position rectangle). A new filter is switched off. Apply never throws.

#include <cstdint>

#include "platform/raster/bitmap32.h"
#include "vrx/graphic.h"

namespace zt::vrx {

enum TVrxFilterType : std::uint8_t { ft_Pre, ft_Post };

class TVrxFilter : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxFilter, TVrxGraphic)

  TVrxFilterType Types() const { return mTypes; }
  void SetTypes(TVrxFilterType Value) {
    if (Value != mTypes) ChangeTypes(Value, mTypes);
  }

  // Changes Buffer within Rect; the base does nothing.
  virtual void Apply(raster::Bitmap32& Buffer, TFloatRect Rect);

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangeTypes(TVrxFilterType NewValue, TVrxFilterType OldValue);

  TVrxFilterType mTypes = ft_Pre;
};

}  // namespace zt::vrx
