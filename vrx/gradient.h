#pragma once
// Gradients: colour stops plus a style, a shift, an angle and a reverse flag.
//
// Painting turns the stops into a ramp of 256 colours, builds the style's
// small pattern from the ramp (the pattern builder of platform/raster, with
// the radial distances truncated) and stretches the pattern, rotated when an
// angle is set, over the whole target with the target's resampler.
//
// TVrxGradient adds a file name: setting it loads that gradient file (the
// object's own XML document); a document that refers to a file outside the
// managed folders carries it in its pack under a CRC-32 name.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/bitmap32.h"
#include "platform/raster/gradient.h"
#include "vrx/object_levels.h"

namespace zt::vrx {

class TVrxManagerFolder;

enum TVrxGradientStyle : std::uint8_t {
  gsRadialC,
  gsRadialT,
  gsRadialB,
  gsRadialL,
  gsRadialR,
  gsRadialTL,
  gsRadialTR,
  gsRadialBL,
  gsRadialBR,
  gsLinearH,
  gsLinearV,
  gsReflectedH,
  gsReflectedV,
  gsDiagonalLF,
  gsDiagonalLB,
  gsDiagonalRF,
  gsDiagonalRB,
  gsArrowL,
  gsArrowR,
  gsArrowU,
  gsArrowD,
  gsDiamond,
  gsButterfly,
};

using TArrayOfColor32 = std::vector<std::uint32_t>;

// The 256 ramp colours of the stops (at least two), in list order or
// reversed, spread by Shift.
raster::GradientRamp VrxGradientRamp(const TArrayOfColor32& Colors, float Shift, bool Reverse);

class TVrxGradientData : public TVrxObject6 {
  ZT_VRX_CLASS(TVrxGradientData, TVrxObject6)

  const TArrayOfColor32& Colors() const { return mColors; }
  void SetColors(const TArrayOfColor32& Value) {
    if (Value != mColors) ChangeColors(Value, mColors);
  }
  TVrxGradientStyle Style() const { return mStyle; }
  void SetStyle(TVrxGradientStyle Value) {
    if (Value != mStyle) ChangeStyle(Value, mStyle);
  }
  float Shift() const { return mShift; }
  void SetShift(float Value) {
    if (Value != mShift) ChangeShift(Value, mShift);
  }
  float Angle() const { return mAngle; }
  void SetAngle(float Value) {
    if (Value != mAngle) ChangeAngle(Value, mAngle);
  }
  bool Reverse() const { return mReverse; }
  void SetReverse(bool Value) {
    if (Value != mReverse) ChangeReverse(Value, mReverse);
  }

  // No stops, gsLinearH, Shift 1, Angle 0, no reversal, in one recorded
  // change and one update.
  void Empty();
  // A transparent black stop, or an opaque colour; the new stop's index.
  // Neither records nor notifies.
  int AddColor();
  int AddColor(std::uint8_t R, std::uint8_t G, std::uint8_t B);
  // Removes the stop at Id (clamped into the list); nothing without stops.
  void RemoveColor(int Id);

  // Paints the whole of Buffer; nothing with an empty buffer or fewer than
  // two stops. Never throws: a failure leaves Buffer as far as it got.
  void Draw(raster::Bitmap32& Buffer) const noexcept;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangeColors(const TArrayOfColor32& NewValue, const TArrayOfColor32& OldValue);
  virtual void ChangeStyle(TVrxGradientStyle NewValue, TVrxGradientStyle OldValue);
  virtual void ChangeShift(float NewValue, float OldValue);
  virtual void ChangeAngle(float NewValue, float OldValue);
  virtual void ChangeReverse(bool NewValue, bool OldValue);

  TArrayOfColor32 mColors;
  TVrxGradientStyle mStyle = gsLinearH;
  float mShift = 1.0f;
  float mAngle = 0.0f;
  bool mReverse = false;
};

class TVrxGradient : public TVrxGradientData {
  ZT_VRX_CLASS(TVrxGradient, TVrxGradientData)

  // The folders that stored gradient names are relative to; without them
  // names are stored as they are. Not owned.
  static void SetFolders(TVrxManagerFolder* Folders);
  static TVrxManagerFolder* Folders();

  const std::string& FileName() const { return mFileName; }
  // A name without a file name part becomes empty. A new name is recorded
  // and its file loaded without recording what the load sets.
  void SetFileName(const std::string& Value);

  using TVrxGradientData::Load;
  using TVrxGradientData::Save;
  // An empty FileName means the stored one. A failed load empties the
  // gradient.
  bool Load(const std::string& FileName, TVrxPacked* Pack) override;
  bool Save(const std::string& FileName, TVrxPacked* Pack) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeFileName(const std::string& NewValue, const std::string& OldValue);

  std::string mFileName;
};

void registerGradientClasses();

}  // namespace zt::vrx
