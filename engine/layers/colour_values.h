#pragma once
// Colours between the integers of the user interface and the documents (red
// in the low byte, then green, then blue) and the 0..1 values of key frames
// and layer colours. Towards integers each value is multiplied by 255,
// rounded to the nearest integer (halves to even) and cut to its low 8 bits.

#include <cstdint>

#include "engine/gpu/vectors.h"
#include "engine/text/background_data.h"

namespace zt::engine {

// (red, green, blue) of Color, each byte divided by 255.
void ColorToVector3(TColor Color, TVector3& V);
TVector3 ColorToVector3(TColor Color);
// The colour integer of (V.x, V.y, V.z).
TColor Vector3ToColor(const TVector3& V);
// The same of three values: R at bits 0-7, G at 8-15, B at 16-23.
TColor RGBToColor(float R, float G, float B);
// A 32-bit colour with A at bits 24-31, R at 16-23, G at 8-15, B at 0-7.
std::uint32_t RGBAToColor32(float R, float G, float B, float A);

}  // namespace zt::engine
