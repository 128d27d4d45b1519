#pragma once
// The effects that paint: a contour (a coloured border), a drop or inner
// shadow, a glow, a reflection below the object and a bleed (the object's
// edge pixels stretched out to the buffer's edges). The frame effect lives
// in effect_frame.h.
//
// Sizes are read and written in design units in pixel mode and as fractions
// of the buffer's smaller side in percent mode (effect.h); setters clamp the
// value they are given to the ranges noted below and record it in the
// history. Only the bleed is switched on when made.

#include <cstdint>

#include "vrx/effect.h"

namespace zt::vrx {

enum TVrxEffectShadowMode : std::uint8_t { esm_Soft, esm_Inner };

// A border of Size widths (left, top, right, bottom) in Color's RGB, always
// opaque. In percent mode the picture is shrunk into the border instead.
class TVrxEffectConture : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectConture, TVrxEffect)

  TColor32 Color() const { return mColor; }
  void SetColor(TColor32 Value) {
    if (Value != mColor) ChangeColor(Value, mColor);
  }
  // Each side 0..1 in percent mode, 0..10000 in pixel mode.
  TFloatRect Size() const { return toDesign(mSize); }
  void SetSize(const TFloatRect& Value);

  TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border) override;
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeColor(TColor32 NewValue, TColor32 OldValue);
  virtual void ChangeSize(const TFloatRect& NewValue, const TFloatRect& OldValue);

  TColor32 mColor = 0xFFFFFFFFu;
  TFloatRect mSize{2, 2, 2, 2};
};

// A soft drop shadow under the picture, or a shadow cast inward from its
// edges.
class TVrxEffectShadow : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectShadow, TVrxEffect)

  TVrxEffectShadowMode Mode() const { return mMode; }
  void SetMode(TVrxEffectShadowMode Value) {
    if (Value != mMode) ChangeMode(Value, mMode);
  }
  TColor32 Color() const { return mColor; }
  void SetColor(TColor32 Value) {
    if (Value != mColor) ChangeColor(Value, mColor);
  }
  // The blur radius: 0..1 in percent mode, 0..10000 in pixel mode.
  float Smooth() const { return toDesign(mSmooth); }
  void SetSmooth(float Value);
  // Each 0..1 in percent mode, -10000..10000 in pixel mode.
  TFloatPoint Offset() const { return toDesign(mOffset); }
  void SetOffset(TFloatPoint Value);
  // 0 (full shadow) .. 1 (none).
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border) override;
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeMode(TVrxEffectShadowMode NewValue, TVrxEffectShadowMode OldValue);
  virtual void ChangeColor(TColor32 NewValue, TColor32 OldValue);
  virtual void ChangeSmooth(float NewValue, float OldValue);
  virtual void ChangeOffset(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  TVrxEffectShadowMode mMode = esm_Soft;
  TColor32 mColor = 0xFF000000u;
  float mSmooth = 0.5f;
  TFloatPoint mOffset{2, 2};
  float mTransparent = 0.0f;
};

// A soft shadow without offset around the picture.
class TVrxEffectGlow : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectGlow, TVrxEffect)

  TColor32 Color() const { return mColor; }
  void SetColor(TColor32 Value) {
    if (Value != mColor) ChangeColor(Value, mColor);
  }
  // 0..1 in percent mode, 0..10000 in pixel mode.
  float Smooth() const { return toDesign(mSmooth); }
  void SetSmooth(float Value);
  // 0..1.
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border) override;
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeColor(TColor32 NewValue, TColor32 OldValue);
  virtual void ChangeSmooth(float NewValue, float OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  TColor32 mColor = 0xFFFFFF00u;
  float mSmooth = 2.0f;
  float mTransparent = 0.0f;
};

// The bottom of the picture mirrored below it, Offset below its bottom and
// Depth high, fading out towards two thirds of its height. Smooth and
// Transparent are kept but take no part in painting.
class TVrxEffectReflect : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectReflect, TVrxEffect)

  // Offset, Depth and Smooth: 0..1 in percent mode, 0..10000 in pixel mode.
  float Offset() const { return toDesign(mOffset); }
  void SetOffset(float Value);
  float Depth() const { return toDesign(mDepth); }
  void SetDepth(float Value);
  float Smooth() const { return toDesign(mSmooth); }
  void SetSmooth(float Value);
  // 0..1.
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border) override;
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeOffset(float NewValue, float OldValue);
  virtual void ChangeDepth(float NewValue, float OldValue);
  virtual void ChangeSmooth(float NewValue, float OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  float mOffset = 1.0f;
  float mDepth = 2.0f;
  float mSmooth = 0.0f;
  float mTransparent = 0.0f;
};

// Fills the buffer outside the object's rectangle from the rectangle's edge
// pixels. Made switched on.
class TVrxEffectBleed : public TVrxEffect {
  ZT_VRX_CLASS(TVrxEffectBleed, TVrxEffect)

  // Leaves Rect as it is.
  void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect) override;

 protected:
  void Construct() override;
};

// Registers TVrxEffect and every effect, the frame included.
void registerEffectClasses();

}  // namespace zt::vrx
