#pragma once
// The four lists of graphics of the library: the pages of a view, the layers
// of a page, and the effects and filters of a page or layer. The page and
// layer collections add nothing to the list; their class names name their
// XML elements and clipboard documents. The effect and filter collections
// carry the painting order:
//
//   margins   CalcBorder over the enabled pixel-mode effects, in list order;
//   effects   each enabled effect gets the rectangle grown by the ones before
//             it; a bleed runs only when another enabled effect stands
//             before it (it stretches what they painted out to the edges);
//   filters   the enabled filters of one type (pre or post), in list order.
//
// Items are chosen by their class and Enable alone. Every item swallows its
// own failures, so one failing item does not stop the others, and none of
// these operations throws.

#include "platform/raster/bitmap32.h"
#include "vrx/effect.h"
#include "vrx/filter.h"
#include "vrx/graphic.h"

namespace zt::vrx {

// Loading accepts only pages (the class registered as "TVrxPage" and its
// descendants); nothing while no such class is registered.
class TVrxPageCollection : public TVrxGraphicList {
  ZT_VRX_CLASS(TVrxPageCollection, TVrxGraphicList)
  const VrxClassInfo& ItemClass() const override;
};

// Loading accepts only layers (the class registered as "TVrxLayer" and its
// descendants); nothing while no such class is registered.
class TVrxLayerCollection : public TVrxGraphicList {
  ZT_VRX_CLASS(TVrxLayerCollection, TVrxGraphicList)
  const VrxClassInfo& ItemClass() const override;
};

class TVrxEffectCollection : public TVrxGraphicList {
  ZT_VRX_CLASS(TVrxEffectCollection, TVrxGraphicList)
  const VrxClassInfo& ItemClass() const override { return TVrxEffect::StaticClass(); }

  // The room the enabled pixel-mode effects need around the object: left,
  // top, right and bottom, each at least 0.
  virtual TFloatRect CalcBorder(TVrxObject* Target);
  // Applies the effects to Buffer, starting from the object's rectangle Rect
  // in Buffer's pixels.
  virtual void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect Rect);

 protected:
  void AfterChange() override;
};

class TVrxFilterCollection : public TVrxGraphicList {
  ZT_VRX_CLASS(TVrxFilterCollection, TVrxGraphicList)
  const VrxClassInfo& ItemClass() const override { return TVrxFilter::StaticClass(); }

  // Every enabled filter of type Types, in list order, each with a copy of
  // Rect.
  virtual void Apply(raster::Bitmap32& Buffer, TFloatRect Rect, TVrxFilterType Types);

 protected:
  void AfterChange() override;
};

// Registers the four collections.
void registerCollectionClasses();

}  // namespace zt::vrx
