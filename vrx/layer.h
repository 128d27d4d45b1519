#pragma once
// Layers: the transformable pictures of a page.
//
// TVrxLayer is a rectangle with an angle (TVrxGraphic3) that keeps a rendered
// buffer of itself, as large as its bound position, which is drawn onto the
// view. It has its own filters and effects, a hit test on the alpha of its
// buffer (or on its outline) and the mouse steps of the joint move of several
// selected layers. TVrxLayerBitmap renders its content unrotated into a
// bitmap of its own and projects that onto its rotated corners, and carries
// the single-layer drag: move, resize by the eight edge and corner handles,
// rotate by the rotation handle.
//
// A layer lives in the layer list of a page. It finds the page as the owner
// of that list and the view through the page (vrx/view_services.h); without
// them the operations that need them do nothing. The view decides the drag
// mode when it selects and deselects layers.
//
// While Force is on (from mouse-down to mouse-up of a drag) a change of the
// geometry re-projects the content already rendered instead of rendering it
// again; the release renders it at its final size.

#include <cstdint>

#include "vrx/graphic_geometry.h"
#include "vrx/view_services.h"

namespace zt::vrx {

class TVrxFilterCollection;
class TVrxEffectCollection;

enum TVrxLayerDragMode {
  ldm_None,            // not selected: no handles
  ldm_Transform,       // the only selected layer: nine resize handles and the rotation handle
  ldm_MultyTransform,  // one of several selected layers: they move together
  ldm_Polygon,         // the only selected curve: its points are edited
};

class TVrxLayer : public TVrxGraphic3 {
  ZT_VRX_CLASS(TVrxLayer, TVrxGraphic3)

  static constexpr bool kDefaultHitAlpha = true;
  static constexpr int kDefaultHitAlphaSize = 5;
  // A buffer pixel whose colour value is above this is hit (alpha 0x21 on).
  static constexpr TColor32 kHitAlphaThreshold = 0x20FFFFFF;

  // The view and the page, nullptr when there is none (or it is gone).
  VrxViewServices* View() const;
  VrxPageServices* Page() const;

  // The rendered layer, as large as its bound position.
  const raster::Bitmap32& Buffer() const { return mBuffer; }

  // 0 opaque to 1 invisible; kept within 0..1; recorded as "Transparent".
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  // Owned. A new layer has no filter and, switched off, a contour, a glow,
  // a shadow and a reflection.
  TVrxFilterCollection* Filters() const { return mFilters; }
  TVrxEffectCollection* Effects() const { return mEffects; }

  // Hit test on the buffer's alpha (true) or on the outline (false).
  bool HitAlpha() const { return mHitAlpha; }
  void SetHitAlpha(bool Value) { mHitAlpha = Value; }
  // Half size in pixels of the square the alpha hit test probes.
  int HitAlphaSize() const { return mHitAlphaSize; }
  void SetHitAlphaSize(int Value) { mHitAlphaSize = Value; }

  bool Drag() const { return mDrag; }
  void SetDrag(bool Value) { mDrag = Value; }
  TVrxLayerDragMode DragMode() const { return mDragMode; }
  void SetDragMode(TVrxLayerDragMode Value) { mDragMode = Value; }
  // The last mouse point of a drag, in view coordinates.
  TFloatPoint DragMouse() const { return mDragMouse; }
  void SetDragMouse(TFloatPoint Value) { mDragMouse = Value; }
  // The handle being dragged (kCorner*); kCornerMove when none is hit.
  int DragCorner() const { return mDragCorner; }
  void SetDragCorner(int Value) { mDragCorner = Value; }

  // Any buffer pixel in the square of half size HitAlphaSize around Point
  // (view coordinates) has an alpha above 0x20. The square is clipped to the
  // buffer; pixels outside the buffer's clip rectangle read as its outer
  // colour.
  bool BufferHitTest(TFloatPoint Point) const;
  // The same over the pixels of Rect (view coordinates).
  bool BufferHitTest(const TFloatRect& Rect) const;

  // Places the layer centred on its page with a position of W x page width
  // by H x page height (W and H are fractions). Nothing without a page.
  virtual void DefaultLocation(float W, float H);

  // Shifted by the page's border when the page has its border enabled, so
  // that a shift set through the layer reads back unchanged.
  void SetViewport(TFloatPoint Shift, TFloatPoint Scale) override;
  void GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const override;

  // Point in screen coordinates: the cursor of handle 0 inside the position
  // rectangle (left and top inclusive), else -1.
  TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) override;
  // The joint move of several selected layers (ldm_MultyTransform).
  void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseMove(TShiftState Shift, TFloatPoint Point) override;
  // Selects the layer in the view when it or one of its handles is hit; with
  // Shift it is added to the selection.
  void MouseClick(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  // The buffer (pf_Bitmap, pf_Print) and, with pf_Corner in the joint-move
  // mode, the frame and the four corner handles. Never throws.
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  // A layer made with a page as owner enters the page's layer list.
  void AttachToOwner() override;
  void Construct() override;
  void Destruct() override;
  // Leaves the view's selection.
  void DetachFromOwner() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // A layer that is hidden leaves the view's selection.
  void ChangeVisible(bool NewValue, bool OldValue) override;
  virtual void ChangeTransparent(float OldValue, float NewValue);

  // Point (screen) in view coordinates.
  TFloatPoint toView(TFloatPoint Point) const { return ScreenToView(Point); }
  // Handle Index of the view hits Mouse (view coordinates) at Point; the
  // cursor, or -1 (also without a view).
  TCursor cornerHit(int Index, TFloatPoint Mouse, TFloatPoint Point) const;
  // The cursor of handle Index, the default cursor without a view.
  TCursor cornerCursor(int Index) const;
  // The stroke colour of handle Index, opaque grey without a view.
  TColor32 cornerStroke(int Index) const;
  // Paints handle Index at Point (view coordinates), turned by the angle.
  void paintCorner(raster::Bitmap32& Buffer, int Index, TFloatPoint Point) const;
  // The frame through position corners 0, 2, 8 and 6 in the stroke colours
  // of handles 2, 6, 8 and 4 (top, right, bottom, left).
  void paintFrame(raster::Bitmap32& Buffer) const;
  // The filters and effects on Bitmap: pre filters and effects over Client,
  // post filters over Whole. Failures are swallowed.
  void applyFiltersAndEffects(raster::Bitmap32& Bitmap, const TFloatRect& Client, const TFloatRect& Whole);
  // Sets the border to the room the effects need around the layer.
  void updateEffectBorder();
  // Making, freeing, copying and storing the two collections.
  void createCollections();
  void freeCollections();
  void assignCollections(const TVrxLayer& From, const TVrxObject* Target);
  bool loadCollections(TVrxXmlNote Note, TVrxPacked* Pack);
  bool saveCollections(TVrxXmlNote Note, TVrxPacked* Pack);
  // Sizes Bitmap to the rounded size; on failure it becomes 0 x 0. True when
  // it is not empty.
  static bool sizeBitmap(raster::Bitmap32& Bitmap, float Width, float Height);

  VrxRef<TVrxObject> mViewObject;
  VrxViewServices* mView = nullptr;
  VrxRef<TVrxObject> mPageObject;
  VrxPageServices* mPage = nullptr;
  raster::Bitmap32 mBuffer;
  raster::Bitmap32 mTempBuffer;
  float mTransparent = 0;
  TVrxFilterCollection* mFilters = nullptr;
  TVrxEffectCollection* mEffects = nullptr;
  bool mHitAlpha = kDefaultHitAlpha;
  int mHitAlphaSize = kDefaultHitAlphaSize;
  bool mDrag = false;
  TVrxLayerDragMode mDragMode = ldm_None;
  TFloatPoint mDragMouse;
  int mDragCorner = kCornerMove;
  TFloatRect mTempPosition;
};

class TVrxLayerBitmap : public TVrxLayer {
  ZT_VRX_CLASS(TVrxLayerBitmap, TVrxLayer)

  // The content at the size of the position, unrotated.
  const raster::Bitmap32& Bitmap() const { return mBitmap; }

  // Keep the proportions when resizing; recorded as "Prop".
  bool Prop() const { return mProp; }
  void SetProp(bool Value) {
    if (Value != mProp) ChangeProp(Value, mProp);
  }

  // Body: the alpha of the buffer (HitAlpha) or strictly inside the rotated
  // position; handles (htf_Corner, ldm_Transform): the ten handles. A resize
  // cursor is turned with the layer.
  TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) override;
  // The single-layer drag (ldm_Transform): by the handle under the mouse
  // at mouse-down, the centre moves, the eight others resize with the
  // opposite corner fixed, the rotation handle turns. Ctrl held during the
  // drag inverts Prop while it is held.
  void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseMove(TShiftState Shift, TFloatPoint Point) override;
  // With pf_Corner in the single-layer mode: the line to the rotation
  // handle, the frame and the ten handles.
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;

  // The handle ring used to turn resize cursors: handles 2, 1, 4, 7, 8, 9,
  // 6, 3 (top middle, then counter-clockwise in 45 degree steps).
  static constexpr int kCursorRing[8] = {kCornerTop,    kCornerTopLeft,     kCornerLeft,  kCornerBottomLeft,
                                         kCornerBottom, kCornerBottomRight, kCornerRight, kCornerTopRight};
  // The smallest content side a resize leaves, besides margins and borders.
  static constexpr float kMinContentSize = 10;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // Recomputes the corners and the border, renders the content when it
  // changed (not while Force is on) and projects it into the buffer.
  void Change() override;
  // Paints the unrotated content into mBitmap; Location and Client are
  // relative to the bitmap. This class fills the location opaque red.
  virtual void DrawContent(const TFloatRect& Location, const TFloatRect& Client);
  virtual void ChangeProp(bool NewValue, bool OldValue);

  // The new position of a handle drag by d (view units), and the corner that
  // stays in place (-1 for none).
  TFloatRect dragRect(int Handle, TFloatPoint d, int& FixedCorner) const;
  // Keeps the minimum size in mTempPosition.
  void clampMinimumSize(TFloatRect& Rect) const;

  raster::Bitmap32 mBitmap;
  raster::Bitmap32 mTempBitmap;
  TFloatPoint mProps{1, 1};
  bool mPropSwap = false;
  bool mProp = false;
  float mTempAngle = 0;
};

// Registers TVrxLayer and TVrxLayerBitmap.
void registerLayerClasses();

}  // namespace zt::vrx
