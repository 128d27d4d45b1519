#include "app/editor/core/key_frame_mark.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/color.h"

namespace zt::app::editor {

namespace {

// The pin's colours: the program's accent blue with a darker rim.
constexpr raster::Color32 kMarkFill = raster::color32(46, 169, 209);
constexpr raster::Color32 kMarkRim = raster::color32(22, 92, 118);

// Inside the pin, in units of the picture at scale 1: a triangle pointing up
// at the bar over a plate with rounded corners.
bool insidePin(double x, double y, double inset) {
  constexpr double w = kKeyFrameMarkWidth;
  constexpr double h = kKeyFrameMarkHeight;
  constexpr double plateTop = 5;
  constexpr double radius = 3;
  const double cx = w / 2;
  if (y < plateTop + inset) {
    // The pointer: its tip at the top centre, as wide as 10 at the plate.
    const double half = (y - inset * 1.8) * 5.0 / plateTop;
    return y >= inset * 1.8 && std::fabs(x - cx) <= half;
  }
  const double left = inset, right = w - inset, top = plateTop + inset, bottom = h - inset;
  if (x < left || x > right || y > bottom) return false;
  const double r = std::max(0.0, radius - inset);
  const double nx = std::clamp(x, left + r, right - r);
  const double ny = std::clamp(y, top, bottom - r);
  return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r;
}

}  // namespace

raster::Bitmap32 drawKeyFrameMark(int scale) {
  scale = std::max(1, scale);
  raster::Bitmap32 picture(kKeyFrameMarkWidth * scale, kKeyFrameMarkHeight * scale);
  constexpr int kSamples = 4;
  for (int py = 0; py < picture.height(); ++py) {
    for (int px = 0; px < picture.width(); ++px) {
      int outer = 0, inner = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (px + (sx + 0.5) / kSamples) / scale;
          const double y = (py + (sy + 0.5) / kSamples) / scale;
          if (insidePin(x, y, 0)) ++outer;
          if (insidePin(x, y, 1)) ++inner;
        }
      }
      if (outer == 0) continue;
      constexpr int all = kSamples * kSamples;
      // The rim where only the outer shape covers, the fill inside.
      const double f = static_cast<double>(inner) / outer;
      auto mix = [f](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a * f + b * (1 - f)));
      };
      const raster::Color32 c = raster::color32(mix(raster::redOf(kMarkFill), raster::redOf(kMarkRim)),
                                                mix(raster::greenOf(kMarkFill), raster::greenOf(kMarkRim)),
                                                mix(raster::blueOf(kMarkFill), raster::blueOf(kMarkRim)),
                                                static_cast<std::uint8_t>(outer * 255 / all));
      picture.pixel(px, py) = c;
    }
  }
  return picture;
}

}  // namespace zt::app::editor
