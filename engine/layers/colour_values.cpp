/*
 * Packs 0..1 channel values into colour integers and unpacks them again; a byte survives the round
 * trip unchanged.
 */
#include "engine/layers/colour_values.h"

#include "engine/base/numeric.h"

namespace zt::engine {

namespace {

// 0.5 gives 127.5 and rounds to 128; 1.01 gives 258, of which the mask keeps 2.
std::uint32_t channelByte(float value) { return std::uint32_t(roundHalfEven(double(value) * 255)) & 0xFFu; }

float byteValue(TColor color, int shift) { return float((std::uint32_t(color) >> shift) & 0xFFu) / 255.0f; }

}  // namespace

void ColorToVector3(TColor Color, TVector3& V) { V = ColorToVector3(Color); }

TVector3 ColorToVector3(TColor Color) { return TVector3{byteValue(Color, 0), byteValue(Color, 8), byteValue(Color, 16)}; }

TColor Vector3ToColor(const TVector3& V) { return RGBToColor(V.x, V.y, V.z); }

TColor RGBToColor(float R, float G, float B) {
  return TColor(channelByte(R) | channelByte(G) << 8 | channelByte(B) << 16);
}

// Red and blue trade places compared with RGBToColor: (1, 0.5, 0, 1) gives 0xFFFF8000, there
// 0x80FF.
std::uint32_t RGBAToColor32(float R, float G, float B, float A) {
  return channelByte(A) << 24 | channelByte(R) << 16 | channelByte(G) << 8 | channelByte(B);
}

}  // namespace zt::engine
