#pragma once
// The two snap grids of a page: a rectangle grid of lines that snaps points
// and the edges of rectangles being moved or resized, drawn as stippled lines
// over the page, and an angle grid that snaps rotation angles to multiples of
// a step. The grids do nothing by themselves; the editing code asks them.
// No grid change is recorded in the history.

#include "vrx/graphic_geometry.h"

namespace zt::vrx {

class TVrxGridRect : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxGridRect, TVrxGraphic)

  static inline const TFloatPoint kDefaultSize{100, 100};
  static constexpr float kDefaultMagnet = 10;
  static constexpr float kDefaultTransparent = 0.6f;
  static constexpr float kMinSize = 1, kMaxSize = 10000;
  static constexpr float kMinTransparent = 0.2f, kMaxTransparent = 0.8f;
  // An edge is never snapped to within this distance of its opposite edge.
  static constexpr float kMinEdgeDistance = 10;
  static constexpr TColor32 kStippleDark = 0x3F3F3F;
  static constexpr TColor32 kStippleLight = 0xBFBFBF;

  // Centre the lines in the owning page's client area.
  bool Center() const { return mCenter; }
  void SetCenter(bool Value);
  // Distance between lines (design units); each kept within 1..10000 stored.
  TFloatPoint Size() const { return OrigToDesign(mSize); }
  void SetSize(TFloatPoint Value);
  // Position of the first line (stored units), computed.
  TFloatPoint Offset() const { return mOffset; }
  // Snap distance (design units); kept within 1..10000 stored.
  float Magnet() const { return OrigToDesign(mMagnet); }
  void SetMagnet(float Value);
  // Kept within 0.2..0.8.
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  // The point snapped to the nearest lines within Magnet (unchanged while
  // the grid is disabled). Design units.
  TFloatPoint Align(TFloatPoint Point) const;
  // The rectangle with the edges that handle Corner (1 to 9 as a keypad from
  // the top left, 5 = move) drags snapped; with Prop the proportions are kept.
  TFloatRect Align(const TFloatRect& Rect, int Corner, bool Prop) const;

  // Recomputes Offset from the owning page's client area.
  void updateOffset();

  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void ChangeVisible(bool NewValue, bool OldValue) override;
  void ChangeEnable(bool NewValue, bool OldValue) override;
  virtual void ChangeCenter(bool NewValue, bool OldValue);
  virtual void ChangeSize(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeMagnet(float NewValue, float OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  // The owner when it is a page-like graphic.
  const TVrxGraphic2* ownerPage() const;

  bool mCenter = true;
  TFloatPoint mSize;
  TFloatPoint mOffset;
  float mMagnet = kDefaultMagnet;
  float mTransparent = kDefaultTransparent;
};

class TVrxGridAngle : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxGridAngle, TVrxGraphic)

  static constexpr float kDefaultStep = 90;
  static constexpr float kDefaultNoise = 5;

  float Step() const { return mStep; }
  void SetStep(float Value);
  // The tolerance on each side, in degrees.
  float Noise() const { return mNoise; }
  void SetNoise(float Value);

  // The first multiple k * Step, k from 0 to 360 / Step, strictly within
  // Noise of Value; else Value. A Step that is not above 0 snaps nothing.
  float Align(float Value) const;

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeStep(float NewValue, float OldValue);
  virtual void ChangeNoise(float NewValue, float OldValue);

  float mStep = kDefaultStep;
  float mNoise = kDefaultNoise;
};

// Registers TVrxGridRect and TVrxGridAngle.
void registerGridClasses();

}  // namespace zt::vrx
