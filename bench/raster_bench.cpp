// The rasterisers of generated pictures against cairo in the same run:
//  (a) a 1024 x 1024 bitmap of two lines of text with contour and soft
//      shadow: the compared section is the antialiased non-zero fill of the
//      same glyph outlines; the contour stroke and the shadow are timed
//      apart (cairo's stroke of the same outlines printed beside ours);
//  (b) a 1920 x 1080 vertical linear and a centred radial gradient of two
//      colours, the same geometry in both.
// Each section runs in short batches and keeps the fastest batch (the
// compared ones take their batches and cairo's in turn); prints
// both times, the ratio ours / cairo and where our time goes.

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench_timing.h"
#include "engine/text/gr32_gradient.h"
#include "engine/text/gr32_text.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/glyph_outlines.h"
#include "platform/raster/outline.h"
#include "platform/raster/polygon_filler.h"
#include "platform/raster/shadow.h"

namespace {

using namespace zt;
using Clock = std::chrono::steady_clock;
using bench::timeBoth;

// Seconds per call: the fastest of a few batches, each at least `batch`
// long.
double timeIt(const std::function<void()>& f, double batch = 0.04, int batches = 5) {
  f();  // warm up
  double best = 1e30;
  for (int b = 0; b < batches; ++b) {
    int n = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
      f();
      ++n;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < batch);
    best = std::min(best, elapsed / n);
  }
  return best;
}

void report(const char* what, double ours, double cairo) {
  std::printf("%-34s ours %8.3f ms   cairo %8.3f ms   ratio %.2f\n", what, ours * 1e3, cairo * 1e3, ours / cairo);
}
void reportOurs(const char* what, double ours) { std::printf("%-34s ours %8.3f ms\n", what, ours * 1e3); }

void cairoPath(cairo_t* cr, const raster::FloatPolygon& polygon) {
  cairo_new_path(cr);
  for (const raster::FloatContour& c : polygon) {
    if (c.empty()) continue;
    cairo_move_to(cr, c[0].x, c[0].y);
    for (std::size_t i = 1; i < c.size(); ++i) cairo_line_to(cr, c[i].x, c[i].y);
    cairo_close_path(cr);
  }
}

struct CairoCanvas {
  CairoCanvas(int w, int h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~CairoCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void clear() {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // Clears, then fills the polygon (non-zero, yellow) or, with a pen
  // width, strokes it with round joins in black.
  void drawPath(const raster::FloatPolygon& polygon, double penWidth) {
    clear();
    cairoPath(cr, polygon);
    if (penWidth > 0) {
      cairo_set_line_width(cr, penWidth);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      cairo_stroke(cr);
    } else {
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_set_source_rgba(cr, 1, 0.88, 0, 1);
      cairo_fill(cr);
    }
    cairo_surface_flush(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

int textSection() {
  std::printf("(a) two lines of text, cell height 150, in 1024 x 1024\n");
  const auto face = raster::GlyphFace::openFamily("Arial", 150);
  if (!face) {
    std::printf("no font\n");
    return 1;
  }
  const std::vector<std::string> lines = {"Съешь же ещё этих", "мягких булок, да"};
  raster::FloatPolygon glyphs;
  const double layout = timeIt([&] {
    glyphs.clear();
    float y = 380;
    for (const std::string& line : lines) {
      raster::LineOutline o = raster::layoutLine(*face, line, {20, y});
      glyphs.insert(glyphs.end(), o.contours.begin(), o.contours.end());
      y += 300;
    }
  });
  std::size_t points = 0;
  for (const auto& c : glyphs) points += c.size();
  std::printf("  %zu contours, %zu points\n", glyphs.size(), points);

  raster::Bitmap32 ours(1024, 1024);
  CairoCanvas theirs(1024, 1024);
  const raster::FillOptions fill;  // non-zero, antialiased
  const auto [oursFill, cairoFill] = timeBoth(
      [&] {
        ours.clear();
        raster::fillPolygon(ours, glyphs, 0xFFFFE000u, fill);
      },
      [&] { theirs.drawPath(glyphs, 0); });
  report("glyph fill (compared)", oursFill, cairoFill);

  const float width = 150 / 100.f * 3;
  raster::StrokeStyle pen;
  pen.width = width;
  pen.join = raster::JoinStyle::Round;
  pen.end = raster::EndStyle::Closed;
  raster::FloatPolygon band;
  const double outlining = timeIt([&] { band = raster::outlinePolygon(glyphs, pen); });
  const double bandFill = timeIt([&] {
    ours.clear();
    raster::fillPolygon(ours, band, 0xFF000000u, fill);
  });
  const double cairoStroke = timeIt([&] { theirs.drawPath(glyphs, width); });
  report("contour stroke (apart)", outlining + bandFill, cairoStroke);

  raster::Bitmap32 filled(1024, 1024);
  raster::fillPolygon(filled, band, 0xFF000000u, fill);
  raster::fillPolygon(filled, glyphs, 0xFFFFE000u, fill);
  raster::ShadowStyle shadow;
  shadow.radius = 3;  // h / 50
  shadow.offsetX = shadow.offsetY = 5;  // h / 30
  raster::Bitmap32 work;
  const double shadowTime = timeIt([&] {
    work = filled;
    raster::applyDropShadow(work, shadow, true);
  });
  reportOurs("soft shadow (apart)", shadowTime);

  engine::TGR32_Text text;
  text.SetText(lines[0] + "\n" + lines[1]);
  text.SetFontHeight(150);
  text.SetShadowEnable(true);
  raster::Bitmap32 whole(1024, 1024);
  const double draw = timeIt([&] {
    whole.setSize(1024, 1024);
    text.Draw(whole, {0, 0, 1024, 1024});
  });
  reportOurs("whole text Draw", draw);
  std::printf("  where the time goes: layout and flattening %.3f ms, glyph fill %.3f ms, contour outline %.3f ms,\n"
              "  contour fill %.3f ms, shadow %.3f ms (Draw also measures the lines once more)\n",
              layout * 1e3, oursFill * 1e3, outlining * 1e3, bandFill * 1e3, shadowTime * 1e3);
  return oursFill / cairoFill <= 1.5 ? 0 : 2;
}

int gradientSection() {
  std::printf("(b) two-colour gradients, 1920 x 1080\n");
  const int w = 1920, h = 1080;
  engine::TGR32_Gradient gradient;
  gradient.SetColor1(0xFF2040C0u);
  gradient.SetColor2(0xFFF0C020u);
  raster::Bitmap32 ours(w, h);
  CairoCanvas theirs(w, h);
  cairo_set_operator(theirs.cr, CAIRO_OPERATOR_SOURCE);
  int worst = 0;

  // Ours, then cairo's paint of the same gradient (the pattern gets the two
  // colours here and is freed after).
  auto compare = [&](const char* what, engine::TGR32_GradientStyle style, cairo_pattern_t* pattern) {
    gradient.SetStyle(style);
    cairo_pattern_add_color_stop_rgb(pattern, 0, 0x20 / 255., 0x40 / 255., 0xC0 / 255.);
    cairo_pattern_add_color_stop_rgb(pattern, 1, 0xF0 / 255., 0xC0 / 255., 0x20 / 255.);
    const auto [mine, reference] = timeBoth([&] { gradient.Draw(ours, {0, 0, w, h}); },
                                            [&] {
                                              cairo_set_source(theirs.cr, pattern);
                                              cairo_paint(theirs.cr);
                                              cairo_surface_flush(theirs.surface);
                                            });
    cairo_pattern_destroy(pattern);
    report(what, mine, reference);
    worst = std::max(worst, mine / reference <= 1.5 ? 0 : 2);
  };
  compare("linear gradient", engine::TGR32_GradientStyle::LinearV, cairo_pattern_create_linear(0, 0, 0, h));
  // The same ellipse: the 362-pixel pattern (radius 255 at the corners)
  // stretched over the bitmap.
  cairo_pattern_t* radial = cairo_pattern_create_radial(181, 181, 0, 181, 181, 255);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 362.0 / w, 362.0 / h);
  cairo_pattern_set_matrix(radial, &m);
  compare("radial gradient", engine::TGR32_GradientStyle::RadialC, radial);
  const double radialPattern = timeIt([&] { gradient.Draw(); });
  std::printf("  where the time goes: the radial pattern (362 x 362, one root per quarter pixel) %.3f ms,\n"
              "  the rest is the nearest-neighbour stretch (row copies where source rows repeat)\n",
              radialPattern * 1e3);
  return worst;
}

}  // namespace

int main() {
  const int text = textSection();
  const int gradient = gradientSection();
  if (text != 0 || gradient != 0) std::printf("note: a compared section is above 1.5 x cairo\n");
  return 0;
}
