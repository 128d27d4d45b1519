#pragma once
// A page: one sheet of a 2D document held by the view. A rectangle with a
// border band and a margin, a background fill, its own filters and effects,
// the ordered layers drawn on it, a rectangle and an angle snap grid, and a
// page format. The page renders its background into a bitmap of the size of
// its position, paints its layers clipped to itself, routes the mouse to its
// layers, scales its layers when it is resized, and prints itself at
// document resolution.
//
// A page is made invisible; the view shows it when it selects it and hides
// it when it deselects it. Resizing the page scales its layers in the same
// undo step, and an axis whose old extent is 0 is not scaled.

#include "platform/raster/bitmap32.h"
#include "vrx/graphic_geometry.h"
#include "vrx/view_services.h"

namespace zt::vrx {

class TVrxView;
class TVrxFill;
class TVrxFilterCollection;
class TVrxEffectCollection;
class TVrxLayerCollection;
class TVrxFormatPage;

class TVrxPage : public TVrxGraphic2, public VrxPageServices {
  ZT_VRX_CLASS(TVrxPage, TVrxGraphic2)

  static inline const TFloatPoint kDefaultSize{800, 600};
  static constexpr TColor32 kBackColor = 0xFFFFFFFF;
  static constexpr TColor32 kBandColor = 0x807F7F7F;  // grey at alpha 128, blended
  static constexpr TColor32 kStippleDark = 0x7F3F3F3F;
  static constexpr TColor32 kStippleLight = 0x7FBFBFBF;
  static constexpr TColor32 kOutlineColor = 0x7F000000;

  // The view that holds the page, nullptr when there is none.
  TVrxView* OwnerView() const;
  // The rendered background, at the size of the position.
  const raster::Bitmap32& Bitmap() const { return mBitmap; }
  TVrxFill* Fill() const { return mFill; }
  TVrxFilterCollection* Filters() const { return mFilters; }
  TVrxEffectCollection* Effects() const { return mEffects; }
  TVrxLayerCollection* Layers() const { return mLayers; }
  TVrxFormatPage* Format() const { return mFormat; }

  // BeginUpdate / EndUpdate(Level) on every layer, in order.
  void BeginUpdateLayers();
  void EndUpdateLayers(int Level);

  // -1 when the page is not enabled; else the layers' hit test, and 0 when
  // no layer answers.
  TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) override;
  // To the layers; when no layer became active the view's layer selection
  // is cleared.
  void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseMove(TShiftState Shift, TFloatPoint Point) override;
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;
  // With the border band on for the time of the print.
  void Print(raster::Bitmap32& Buffer) override;

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  // VrxPageServices
  TVrxGraphic2* PageGraphic() override { return this; }
  VrxViewServices* View() const override;
  TVrxObjectList* LayerList() override;
  TVrxGridRect* GridRect() const override { return mGridRect; }
  TVrxGridAngle* GridAngle() const override { return mGridAngle; }

 protected:
  // Answers its own print-mode queries; a page made with the view as owner
  // enters the view's page list.
  void AttachToOwner() override;
  void Construct() override;
  void AfterConstruct() override;
  void Destruct() override;
  // Leaves the view's page selection.
  void DetachFromOwner() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // The effects' room becomes the margin; above level 0 the background is
  // rendered again.
  void Change() override;
  // A shown page is selected alone in the view, a hidden one deselected.
  void ChangeVisible(bool NewValue, bool OldValue) override;
  // Scales the layers with the page, recorded in the same undo step.
  void ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) override;
  bool VisibleIsSelection() const override { return true; }

  VrxRef<TVrxObject> mViewObject;
  TVrxView* mView = nullptr;
  TVrxFormatPage* mFormat = nullptr;
  bool mPrintMode = false;
  raster::Bitmap32 mBitmap;
  raster::Bitmap32 mTempBitmap;
  TVrxFill* mFill = nullptr;
  TVrxFilterCollection* mFilters = nullptr;
  TVrxEffectCollection* mEffects = nullptr;
  TVrxLayerCollection* mLayers = nullptr;
  TVrxGridRect* mGridRect = nullptr;
  TVrxGridAngle* mGridAngle = nullptr;
};

// The list holds an entry that lives and is not deleted (what decides
// whether a collection is written).
bool vrxHoldsLiveEntry(const TVrxObjectList* List);

// Registers TVrxPage.
void registerPageClasses();

}  // namespace zt::vrx
