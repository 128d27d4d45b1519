#pragma once
// One-pixel lines with float end points.
//
// Line coordinates name pixels: the point (x, y) lies on the centre of pixel
// (round x, round y), so a line from (2, 5) to (9, 5) covers row 5 exactly.
// Every line writes only inside the clip rectangle and puts its colours by
// the bitmap's combine mode. `lastPixel` says whether the end point's pixel
// is drawn (leaving it out lets a polyline draw each corner once).

#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::raster {

// Antialiased (Wu): along the longer axis one step per pixel; across it, the
// two pixels the line passes between share the colour's alpha by nearness.
void lineF(Bitmap32& bmp, float x1, float y1, float x2, float y2, Color32 color, bool lastPixel = true);

// A repeating run of colours for stippled lines. Each pixel drawn takes the
// colour at the counter, interpolated between neighbouring entries when the
// counter is fractional, and moves the counter on by the step. The counter
// carries over from one line to the next, so a frame drawn as four lines
// keeps its rhythm.
class Stipple {
 public:
  Stipple() = default;
  explicit Stipple(std::vector<Color32> pattern, float step = 1.0f) : pattern_(std::move(pattern)), step_(step) {}

  const std::vector<Color32>& pattern() const { return pattern_; }
  void setPattern(std::vector<Color32> pattern) {
    pattern_ = std::move(pattern);
    counter_ = 0;
  }
  float step() const { return step_; }
  void setStep(float step) { step_ = step; }
  float counter() const { return counter_; }
  void setCounter(float c) { counter_ = c; }
  bool empty() const { return pattern_.empty(); }

  // The colour at the counter, then the counter moves on by the step.
  Color32 next();
  // Moves the counter on by `count` steps.
  void skip(long long count);

 private:
  void normalise();
  std::vector<Color32> pattern_;
  float step_ = 1.0f;
  float counter_ = 0.0f;
};

// Not antialiased: one pixel per step along the longer axis, each in the
// stipple's next colour. An empty stipple draws nothing.
void lineStipple(Bitmap32& bmp, float x1, float y1, float x2, float y2, Stipple& stipple, bool lastPixel = true);

}  // namespace zt::raster
