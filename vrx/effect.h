#pragma once
// The base of the effects that decorate a rendered page or layer.
//
// A page or layer asks its effect collection how much room the effects need
// around its client area (CalcBorder), paints its fill into a buffer grown
// by that room and lets the collection apply the effects one after another
// (collections.h). Apply gets the object's rectangle in the buffer's pixels
// as grown by the effects before it; an effect in pixel mode paints around
// it and hands the grown rectangle on.
//
// Units: in pixel mode an effect's sizes are lengths in the graphic's design
// units (stored in stored units, converted by the design scale); in percent
// mode (Persent) they are fractions of the buffer's smaller side, stored as
// they are, and the effect works inside the buffer without growing it.
//
// A new effect is switched off. Apply never throws: a failure leaves the
// buffer as far as it got and the rectangle as it was.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/raster/bitmap32.h"
#include "vrx/graphic.h"

namespace zt::vrx {

// Largest size an effect accepts in pixel mode, in design units.
inline constexpr float kVrxEffectMaxSize = 10000.0f;

class TVrxEffect : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxEffect, TVrxGraphic)

  bool Persent() const { return mPersent; }
  // Switches the unit system; the stored sizes are not converted. Not
  // recorded in the history.
  void SetPersent(bool Value) {
    if (Value != mPersent) ChangePersent(Value, mPersent);
  }

  // Border grown by what the effect paints outside it; the base gives Border.
  virtual TFloatRect CalcBorder(TVrxObject* Target, const TFloatRect& Border);
  // Paints the effect on Buffer around Rect; in pixel mode Rect becomes
  // CalcBorder(Target, Rect) (the base does only that).
  virtual void Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect& Rect);

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangePersent(bool NewValue, bool OldValue);

  // The range of a size in the current unit system: 0..1 in percent mode,
  // 0..kVrxEffectMaxSize in pixel mode (a value that is not a number gives 0).
  float clampSize(float Value) const;
  // A design value as stored (converted in pixel mode only), and back.
  float toStored(float Value) const { return mPersent ? Value : DesignToOrig(Value); }
  TFloatPoint toStored(TFloatPoint Value) const { return mPersent ? Value : DesignToOrig(Value); }
  TFloatRect toStored(const TFloatRect& Value) const { return mPersent ? Value : DesignToOrig(Value); }
  float toDesign(float Value) const { return mPersent ? Value : OrigToDesign(Value); }
  TFloatPoint toDesign(TFloatPoint Value) const { return mPersent ? Value : OrigToDesign(Value); }
  TFloatRect toDesign(const TFloatRect& Value) const { return mPersent ? Value : OrigToDesign(Value); }

  // Recorded changes of a single value (inside an update of level 2).
  void recordedFloat(std::string_view Name, float& Field, float NewValue, float OldValue);
  void recordedColor(std::string_view Name, TColor32& Field, TColor32 NewValue, TColor32 OldValue);

  // Runs Body(Buffer, rect) on a copy of Rect; Rect takes the copy only when
  // Body returned normally. Every exception is swallowed.
  template <class Body>
  void guardedApply(raster::Bitmap32& Buffer, TFloatRect& Rect, Body&& body) noexcept {
    try {
      TFloatRect rect = Rect;
      body(Buffer, rect);
      Rect = rect;
    } catch (...) {
    }
  }

  bool mPersent = false;
};

// A value limited to Low..High; a value that is not a number gives 0.
float vrxClampEffectValue(float Value, float Low, float High);

}  // namespace zt::vrx
