/*
 * Gives the controls' tests pictures of a single colour and a set of distinct colours to fill them
 * with. When each skin part has its own colour, one probed pixel can tell which picture was drawn
 * there. White stops at 250 per channel, short of full white.
 */
#pragma once
// Flat-colour skin pictures for the controls' tests.

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

namespace zt::controls::testing {

inline raster::Bitmap32 flat(int width, int height, raster::Color32 colour) {
  return raster::Bitmap32(width, height, colour);
}

inline constexpr raster::Color32 kRed = raster::color32(220, 30, 30);
inline constexpr raster::Color32 kGreen = raster::color32(30, 200, 60);
inline constexpr raster::Color32 kBlue = raster::color32(30, 60, 220);
inline constexpr raster::Color32 kYellow = raster::color32(230, 220, 40);
inline constexpr raster::Color32 kCyan = raster::color32(40, 210, 220);
inline constexpr raster::Color32 kMagenta = raster::color32(210, 40, 200);
inline constexpr raster::Color32 kGrey = raster::color32(120, 120, 120);
inline constexpr raster::Color32 kWhite = raster::color32(250, 250, 250);

}  // namespace zt::controls::testing
