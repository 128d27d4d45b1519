// Draws the program's own small pictures, which it carries as Qt resources,
// into one folder:
//
//   9.png  a photo (16 x 16)        10.png  a text "T" (16 x 16)
//   11.png a shape (16 x 16)        12.png  a clip-art star (16 x 16)
//   19.png stacked layers (24 x 24) 20.png  a camera (24 x 24)
//   AlignLeft.png, AlignCentre.png, AlignRight.png: lines of text aligned
//   left, centred and right (16 x 16), light for the dark skin
//   FullScreen.png: four corners pointing out (16 x 16), the player's
//   full-screen button
//   PhotoFit.png: a photo in its frame with arrows to the frame's sides
//   (16 x 16), the photo-fit button
//
// Each picture is a few filled shapes painted in order over a transparent
// ground with the skins' shape filler (4 x 4 samples a pixel).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "controls/widgets/skin_drawing.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Colours as 0xRRGGBB.
constexpr unsigned kInk = 0x466EAAu;
constexpr unsigned kCameraInk = 0x3C5A8Cu;
// The skin's text colour: pictures on the dark buttons.
constexpr unsigned kLightInk = 0xE6E6E6u;

using Inside = std::function<bool(double x, double y)>;

struct Shape {
  Inside inside;
  unsigned colour;
};

Inside rect(double left, double top, double right, double bottom) {
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Inside roundedRect(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
  };
}

Inside circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
}

Inside polygon(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

// The band between an outline and the same shape drawn smaller.
Inside band(Inside outer, Inside inner) {
  return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

// The shapes painted in order, each over those before it.
zt::raster::Bitmap32 paint(int side, const std::vector<Shape>& shapes) {
  zt::raster::Bitmap32 picture;
  picture.setSize(side, side);
  for (const Shape& shape : shapes) {
    zt::controls::skin::over(picture, zt::controls::skin::shape(side, side, 0xFF000000u | shape.colour, shape.inside));
  }
  return picture;
}

zt::raster::Bitmap32 photo() {
  return paint(16, {{rect(1, 2, 15, 14), 0xFFFFFFu},
                    {band(rect(1, 2, 15, 14), rect(2.2, 3.2, 13.8, 12.8)), kInk},
                    {polygon({{2.2, 12.8}, {7, 6}, {10, 10}, {12, 8}, {13.8, 12.8}}), 0x5AA05Au},
                    {circle(11, 5.5, 1.3), 0xF0C828u}});
}

zt::raster::Bitmap32 text() {
  return paint(16, {{rect(2.5, 2, 13.5, 4.6), kInk}, {rect(6.6, 2, 9.4, 14), kInk}});
}

zt::raster::Bitmap32 shape() {
  return paint(16, {{roundedRect(2, 3, 14, 13, 2.5), kInk}, {roundedRect(3, 4, 13, 12, 1.5), 0xE6963Cu}});
}

std::vector<std::pair<double, double>> starPoints(double cx, double cy, double outer, double inner) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -kPi / 2 + i * kPi / 5;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

zt::raster::Bitmap32 clipart() {
  return paint(16, {{polygon(starPoints(8, 8.6, 7.6, 3.4)), kInk}, {polygon(starPoints(8, 8.6, 6.0, 2.6)), 0xF0C828u}});
}

zt::raster::Bitmap32 layers() {
  std::vector<Shape> shapes;
  const unsigned fills[3] = {0x78A0DCu, 0xA0A0C0u, 0xC8A0A4u};
  for (int i = 0; i < 3; ++i) {
    const double left = 3 + 3 * i, top = 3 + 4 * i;
    shapes.push_back({rect(left, top, left + 12, top + 9), kCameraInk});
    shapes.push_back({rect(left + 1, top + 1, left + 11, top + 8), fills[i]});
  }
  return paint(24, shapes);
}

zt::raster::Bitmap32 camera() {
  return paint(24, {{rect(7, 4, 14, 8), kCameraInk},
                    {roundedRect(2, 7, 22, 21, 2.5), kCameraInk},
                    {roundedRect(3, 8, 21, 20, 1.5), 0x5A6478u},
                    {circle(12, 14, 4.6), kCameraInk},
                    {circle(12, 14, 3.6), 0xC8DCF0u},
                    {circle(10.8, 12.8, 1.1), 0xFFFFFFu}});
}

// A painter's palette with four dabs of colour: the slide's style.
zt::raster::Bitmap32 style() {
  return paint(24, {{circle(12, 12, 10), kCameraInk},
                    {circle(12, 12, 9), 0xE8D8B8u},
                    {circle(15.5, 16, 2.6), kCameraInk},
                    {circle(8, 8.5, 2), 0xD04040u},
                    {circle(13, 6.5, 2), 0x40A040u},
                    {circle(17.5, 10, 2), 0x4060D0u},
                    {circle(7, 14.5, 2), 0xE0B020u}});
}

// Four lines of text, the second and fourth shorter, aligned 0 left,
// 1 centre, 2 right.
zt::raster::Bitmap32 alignment(int which) {
  std::vector<Shape> shapes;
  for (int line = 0; line < 4; ++line) {
    const double width = line % 2 == 0 ? 12 : 7;
    const double left = which == 0 ? 2 : which == 1 ? 8 - width / 2 : 14 - width;
    const double top = 2.5 + line * 3.2;
    shapes.push_back({rect(left, top, left + width, top + 1.6), kLightInk});
  }
  return paint(16, shapes);
}

// The four corners of a screen, each an L of two bars, pointing out.
zt::raster::Bitmap32 fullScreen() {
  std::vector<Shape> shapes;
  const double bar = 1.8, arm = 5.5, lo = 1.5, hi = 14.5;
  for (const bool right : {false, true}) {
    for (const bool bottom : {false, true}) {
      const double x = right ? hi - arm : lo, y = bottom ? hi - bar : lo;
      shapes.push_back({rect(x, y, x + arm, y + bar), kLightInk});
      const double vx = right ? hi - bar : lo, vy = bottom ? hi - arm : lo;
      shapes.push_back({rect(vx, vy, vx + bar, vy + arm), kLightInk});
    }
  }
  return paint(16, shapes);
}

// A small landscape photo inside a frame, with arrows from the photo to the
// frame's left and right sides.
zt::raster::Bitmap32 photoFit() {
  return paint(16, {{band(rect(0.5, 1.5, 15.5, 14.5), rect(1.9, 2.9, 14.1, 13.1)), kLightInk},
                    {rect(5, 5, 11, 11), 0x78A0DCu},
                    {polygon({{5, 11}, {7.3, 7.6}, {9, 9.6}, {9.8, 8.6}, {11, 11}}), 0x5AA05Au},
                    {circle(9.6, 6.6, 0.9), 0xF0C828u},
                    {polygon({{2.6, 8}, {4.3, 6.3}, {4.3, 9.7}}), kLightInk},
                    {polygon({{13.4, 8}, {11.7, 6.3}, {11.7, 9.7}}), kLightInk}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  zt::imaging::SaveOptions options;
  options.pngAlpha = true;
  options.dpi = 96;
  const std::pair<const char*, zt::raster::Bitmap32> pictures[] = {
      {"9", photo()},        {"10", text()},
      {"11", shape()},       {"12", clipart()},
      {"19", layers()},      {"20", camera()},
      {"AlignLeft", alignment(0)}, {"AlignCentre", alignment(1)},
      {"AlignRight", alignment(2)}, {"Style", style()},
      {"FullScreen", fullScreen()}, {"PhotoFit", photoFit()},
  };
  bool ok = true;
  for (const auto& [name, picture] : pictures) {
    const std::filesystem::path path = folder / (std::string(name) + ".png");
    const zt::imaging::Status status = zt::imaging::saveImage(picture, path.string(), options);
    if (!status.ok()) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
