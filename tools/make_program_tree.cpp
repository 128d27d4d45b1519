// Writes the generated part of the read-only program folder tree below the
// folder given as the only argument. Every file is drawn here with the
// program's own raster layer and written with its own picture writers.
//
//   Resources/NoImage.jpg  the picture shown for every missing or unreadable
//                          picture file: a neutral grey field with a framed
//                          landscape symbol struck through.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/raster/polygon.h"
#include "platform/raster/polygon_filler.h"
#include "platform/shell/file_replacement.h"
#include "tree_pictures.h"

namespace {

using zt::raster::Bitmap32;
using zt::raster::Color32;
using zt::raster::FloatContour;
using zt::raster::FloatPoint;
using zt::raster::FloatPolygon;

constexpr int kNoImageWidth = 640;
constexpr int kNoImageHeight = 480;

FloatContour rectangle(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

FloatContour circle(float cx, float cy, float radius) {
  constexpr int kSteps = 64;
  constexpr double kPi = 3.14159265358979323846;
  FloatContour c;
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2 * kPi * i / kSteps;
    c.push_back({float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a))});
  }
  return c;
}

// A band of the given width from (x0, y0) to (x1, y1).
FloatContour band(float x0, float y0, float x1, float y1, float width) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  return {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
}

void fill(Bitmap32& bitmap, const FloatPolygon& polygon, Color32 color,
          zt::raster::FillRule rule = zt::raster::FillRule::NonZero) {
  zt::raster::FillOptions options;
  options.rule = rule;
  zt::raster::fillPolygon(bitmap, polygon, color, options);
}

Bitmap32 drawNoImage() {
  const Color32 field = zt::raster::color32(128, 128, 128);
  const Color32 symbol = zt::raster::color32(176, 176, 176);
  const Color32 strike = zt::raster::color32(84, 84, 84);
  Bitmap32 bitmap(kNoImageWidth, kNoImageHeight, field);
  const float cx = kNoImageWidth / 2.0f, cy = kNoImageHeight / 2.0f;
  const float halfW = 150, halfH = 110, frame = 14;
  // The frame: an outer and an inner rectangle, filled even-odd.
  fill(bitmap,
       {rectangle(cx - halfW, cy - halfH, cx + halfW, cy + halfH),
        rectangle(cx - halfW + frame, cy - halfH + frame, cx + halfW - frame, cy + halfH - frame)},
       symbol, zt::raster::FillRule::EvenOdd);
  // Two hills and a sun inside the frame.
  const float floor = cy + halfH - frame;
  fill(bitmap, {{{cx - halfW + frame, floor}, {cx - 40, cy - 30}, {cx + 40, floor}}}, symbol);
  fill(bitmap, {{{cx - 10, floor}, {cx + 70, cy + 5}, {cx + halfW - frame, floor}}}, symbol);
  fill(bitmap, {circle(cx + 75, cy - 45, 24)}, symbol);
  // Struck through from corner to corner.
  fill(bitmap, {band(cx - halfW - 30, cy + halfH + 30, cx + halfW + 30, cy - halfH - 30, 18)}, strike);
  return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  const std::filesystem::path root(argv[1]);
  bool ok = true;
  ok = zt::tools::writeTreePicture(drawNoImage(), root / "Resources" / "NoImage.jpg", 90) && ok;
  return ok ? 0 : 1;
}
