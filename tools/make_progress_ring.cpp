// Writes the pictures of the getting-started tour's progress ring into the
// program folder: Resources/Helps/Circle0.png to Circle15.png, 48 x 48 with
// alpha. Picture i shows the ring filled clockwise from the top over
// (i + 1) sixteenths of its turn in the accent colour, the rest of the ring
// in a dim grey; edges are smoothed by 4 x 4 samples per pixel.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace {

constexpr int kSize = 48;
constexpr int kSteps = 16;
constexpr double kOuter = 22.0;
constexpr double kInner = 16.0;
constexpr int kSamples = 4;
constexpr double kPi = 3.14159265358979323846;

// Colours as 0xAARRGGBB without alpha.
constexpr unsigned kFilled = 0x2EA9D1u;
constexpr unsigned kEmpty = 0x505862u;

zt::raster::Bitmap32 ring(int step) {
  zt::raster::Bitmap32 picture;
  picture.setSize(kSize, kSize);
  const double filledTurn = double(step + 1) / kSteps;
  const double centre = kSize / 2.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int filled = 0, empty = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples - centre;
          const double py = y + (sy + 0.5) / kSamples - centre;
          const double r = std::hypot(px, py);
          if (r < kInner || r > kOuter) continue;
          // The turn from the top, clockwise, in 0..1.
          double turn = std::atan2(px, -py) / (2 * kPi);
          if (turn < 0) turn += 1.0;
          if (turn < filledTurn) {
            ++filled;
          } else {
            ++empty;
          }
        }
      }
      const int covered = filled + empty;
      if (covered == 0) continue;
      const unsigned colour = filled >= empty ? kFilled : kEmpty;
      const unsigned alpha = unsigned(covered * 255 / (kSamples * kSamples));
      picture.pixel(x, y) = (alpha << 24) | colour;
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Resources" / "Helps";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  zt::imaging::SaveOptions options;
  options.pngAlpha = true;
  options.dpi = 96;
  bool ok = true;
  for (int step = 0; step < kSteps; ++step) {
    const std::filesystem::path path = folder / ("Circle" + std::to_string(step) + ".png");
    const zt::imaging::Status status = zt::imaging::saveImage(ring(step), path.string(), options);
    if (!status.ok()) {
      std::fprintf(stderr, "%s: %s\n", path.string().c_str(), status.message.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
