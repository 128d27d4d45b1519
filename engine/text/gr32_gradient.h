#pragma once
// The two-colour gradient of the 2D text rasteriser: colours, style, shift,
// rotation and reverse over the shared gradient patterns of the drawing
// layer (platform/raster/gradient.h). Draw paints the pattern of the style
// into Bitmap; Draw(Dest, Rect) stretches it over a bitmap of the
// rectangle's size.

#include <cstdint>

#include "platform/raster/bitmap32.h"
#include "platform/raster/gradient.h"

namespace zt::engine {

using TGR32_GradientStyle = raster::GradientStyle;

class TGR32_Gradient {
 public:
  static constexpr raster::Color32 kDefaultColor1 = 0xFFFFFAAAu;
  static constexpr raster::Color32 kDefaultColor2 = 0xFFAAFAFFu;
  static constexpr TGR32_GradientStyle kDefaultStyle = TGR32_GradientStyle::LinearV;

  TGR32_Gradient() = default;
  virtual ~TGR32_Gradient() = default;
  TGR32_Gradient(const TGR32_Gradient& other) { Assign(other); }
  TGR32_Gradient& operator=(const TGR32_Gradient& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  // Colours, style, shift, rotation and reverse through the setters; the
  // pattern bitmap is not copied.
  void Assign(const TGR32_Gradient& Source);

  raster::Color32 Color1() const { return FColor1; }
  raster::Color32 Color2() const { return FColor2; }
  TGR32_GradientStyle Style() const { return FStyle; }
  std::int8_t Shift() const { return FShift; }
  std::int8_t Rotation() const { return FRotation; }
  bool Reverse() const { return FReverse; }
  // The pattern of the last Draw.
  const raster::Bitmap32& Bitmap() const { return FBitmap; }

  void SetColor1(raster::Color32 value);
  void SetColor2(raster::Color32 value);
  void SetStyle(TGR32_GradientStyle value);
  // Clamped to -100..100.
  void SetShift(int value);
  void SetRotation(int value);
  void SetReverse(bool value);

  // The ramp of the current settings.
  raster::GradientRamp Ramp() const;
  // Builds the pattern of the style into Bitmap.
  void Draw();
  // Draw, then Dest takes the rectangle's size and the whole pattern
  // stretched over it (nearest neighbour).
  void Draw(raster::Bitmap32& Dest, const raster::IntRect& Rect);

 protected:
  virtual void DoSetColor1(raster::Color32 value) { FColor1 = value; }
  virtual void DoSetColor2(raster::Color32 value) { FColor2 = value; }
  virtual void DoSetStyle(TGR32_GradientStyle value) { FStyle = value; }
  virtual void DoSetShift(std::int8_t value) { FShift = value; }
  virtual void DoSetRotation(std::int8_t value) { FRotation = value; }
  virtual void DoSetReverse(bool value) { FReverse = value; }

 private:
  raster::Color32 FColor1 = kDefaultColor1;
  raster::Color32 FColor2 = kDefaultColor2;
  TGR32_GradientStyle FStyle = kDefaultStyle;
  std::int8_t FShift = 0;
  std::int8_t FRotation = 0;
  bool FReverse = false;
  raster::Bitmap32 FBitmap;
};

}  // namespace zt::engine
