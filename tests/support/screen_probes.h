#pragma once
// Checks of what the X server shows: the screen itself is grabbed (not a GL
// buffer) and points of it are compared with the colours they must show.
// Needs Qt (a QApplication) and the GL layer's pixel conversion.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl/panel_input.h"

namespace zt::testing {

// How far a grabbed channel may lie from the colour drawn: the window
// system's conversion of the drawable to the screen's depth.
inline constexpr int kScreenGrabTolerance = 10;

// A point of the screen in logical coordinates and the colour (r, g, b
// members, 0..255) it must show.
template <class Colour>
struct ScreenProbe {
  QPoint global;
  Colour want;
  std::string name;
};

// The probes that the screen fails, each with what it shows; empty when all
// pass.
template <class Colour>
std::string failingProbes(QScreen* screen, const std::vector<ScreenProbe<Colour>>& probes) {
  const QImage image = screen->grabWindow(0).toImage();
  if (image.isNull()) return "the screen grab is empty";
  const double ratio = image.devicePixelRatio();
  const QPoint origin = screen->geometry().topLeft();
  std::string failures;
  for (const ScreenProbe<Colour>& probe : probes) {
    const QPoint local = probe.global - origin;
    const int x = gl::toPhysicalPixels(local.x(), ratio);
    const int y = gl::toPhysicalPixels(local.y(), ratio);
    if (!image.rect().contains(x, y)) {
      failures += probe.name + " off the screen; ";
      continue;
    }
    const QRgb p = image.pixel(x, y);
    if (std::abs(qRed(p) - probe.want.r) > kScreenGrabTolerance ||
        std::abs(qGreen(p) - probe.want.g) > kScreenGrabTolerance ||
        std::abs(qBlue(p) - probe.want.b) > kScreenGrabTolerance) {
      failures += probe.name + " shows (" + std::to_string(qRed(p)) + ", " + std::to_string(qGreen(p)) + ", " +
                  std::to_string(qBlue(p)) + "); ";
    }
  }
  return failures;
}

}  // namespace zt::testing
