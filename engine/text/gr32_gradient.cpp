/*
 * Keeps the settings of a two-colour gradient and paints it into its own bitmap or one passed in.
 * A setter calls its DoSet method only when the value really changes, and both Draw methods build
 * the ramp anew from the current settings.
 */
#include "engine/text/gr32_gradient.h"

#include <algorithm>

namespace zt::engine {

void TGR32_Gradient::Assign(const TGR32_Gradient& Source) {
  SetColor1(Source.Color1());
  SetColor2(Source.Color2());
  SetStyle(Source.Style());
  SetShift(Source.Shift());
  SetRotation(Source.Rotation());
  SetReverse(Source.Reverse());
}

void TGR32_Gradient::SetColor1(raster::Color32 value) {
  if (value != FColor1) DoSetColor1(value);
}
void TGR32_Gradient::SetColor2(raster::Color32 value) {
  if (value != FColor2) DoSetColor2(value);
}
void TGR32_Gradient::SetStyle(TGR32_GradientStyle value) {
  if (value != FStyle) DoSetStyle(value);
}
void TGR32_Gradient::SetShift(int value) {
  // Clamping comes before narrowing, as 300 would otherwise wrap to 44. Comparing the clamped
  // value means that going past a limit already held changes nothing.
  const auto v = std::int8_t(std::clamp(value, raster::kGradientPercentMin, raster::kGradientPercentMax));
  if (v != FShift) DoSetShift(v);
}
void TGR32_Gradient::SetRotation(int value) {
  const auto v = std::int8_t(std::clamp(value, raster::kGradientPercentMin, raster::kGradientPercentMax));
  if (v != FRotation) DoSetRotation(v);
}
void TGR32_Gradient::SetReverse(bool value) {
  if (value != FReverse) DoSetReverse(value);
}

raster::GradientRamp TGR32_Gradient::Ramp() const {
  return raster::makeGradientRamp({FColor1, FColor2, FShift, FRotation, FReverse});
}

void TGR32_Gradient::Draw() { raster::drawGradientPattern(FBitmap, FStyle, Ramp()); }

void TGR32_Gradient::Draw(raster::Bitmap32& Dest, const raster::IntRect& Rect) {
  // Every pixel is written: a bitmap of the right size is not cleared first.
  const int w = std::max(0, Rect.width()), h = std::max(0, Rect.height());
  // Rect gives only the size, with negative sides taken as 0; its position is not used.
  if (Dest.width() != w || Dest.height() != h) Dest.setSize(w, h);
  raster::fillGradient(Dest, FStyle, Ramp(), FBitmap);
}

}  // namespace zt::engine
