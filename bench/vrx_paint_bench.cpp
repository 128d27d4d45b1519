// The 2D library's fills and strokes against cairo in the same run.
//
// A 1920 x 1080 page with 200 polygons (6 to 14 corners, 60 to 400 pixels
// across): every other one has a solid fill, the others a two-colour linear
// gradient running left to right over the polygon's box, and all have a solid
// stroke 3 pixels wide with round joins.
//
// Ours: each polygon is painted the way a polygon layer paints its content:
// the fill (TVrxFillPolygon) and then the stroke (TVrxStrokePolygon) into the
// layer's own bitmap of the polygon's box plus the stroke's reach, which is
// then blended onto the page. cairo: the same paths, fill and stroke,
// antialiased, straight onto the page.
//
// Both sides repaint the whole page (cleared to white) in batches taken in
// turn; the fastest batch of each counts. Prints both times and the ratio
// ours / cairo (target: within 1.5). ZT_BENCH_QUICK=1 takes fewer and shorter
// batches.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_quick.h"
#include "bench_timing.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/draw.h"
#include "vrx/fill.h"
#include "vrx/gradient.h"
#include "vrx/stroke.h"

namespace {

using namespace zt;
using namespace zt::vrx;

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;
constexpr int kPolygons = 200;
constexpr float kPenWidth = 3;

struct Shape {
  raster::FloatContour points;  // page coordinates
  bool gradient = false;
  TColor32 fill = 0, fill2 = 0, stroke = 0;
  raster::IntRect box;  // the layer's bitmap on the page
};

// A small fixed generator, so both sides and every run draw the same page.
struct Lcg {
  std::uint32_t state = 12345;
  std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * (next() >> 8) / double(1u << 24); }
};

std::vector<Shape> makeShapes() {
  Lcg rng;
  std::vector<Shape> shapes;
  for (int i = 0; i < kPolygons; ++i) {
    Shape s;
    const double cx = rng.uniform(100, kPageWidth - 100), cy = rng.uniform(100, kPageHeight - 100);
    const double radius = rng.uniform(30, 200);
    const int corners = 6 + int(rng.next() % 9);
    for (int k = 0; k < corners; ++k) {
      const double a = (k + rng.uniform(0, 0.8)) * 2 * 3.14159265358979 / corners;
      const double r = radius * rng.uniform(0.5, 1.0);
      s.points.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    s.gradient = i % 2 == 1;
    s.fill = 0xFF000000u | (rng.next() & 0xFFFFFFu);
    s.fill2 = 0xFF000000u | (rng.next() & 0xFFFFFFu);
    s.stroke = 0xFF000000u | (rng.next() & 0x7F7F7Fu);
    const raster::FloatRect b = raster::polygonBounds(raster::FloatPolygon{s.points});
    const float reach = kPenWidth;  // the stroke's reach outside the outline, rounded up
    s.box = {int(std::floor(b.left - reach)), int(std::floor(b.top - reach)), int(std::ceil(b.right + reach)),
             int(std::ceil(b.bottom + reach))};
    shapes.push_back(std::move(s));
  }
  return shapes;
}

// Our page: one fill and one stroke object per polygon, set up once like the
// layers of a document, and a layer bitmap per polygon kept between paints.
class OurPage {
 public:
  explicit OurPage(const std::vector<Shape>& shapes) : shapes_(shapes), page_(kPageWidth, kPageHeight) {
    registerGradientClasses();
    for (const Shape& s : shapes) {
      auto fill = createOwned<TVrxFillPolygon>();
      fill->SetSolid(s.fill);
      if (s.gradient) {
        fill->SetMode(fm_Gradient);
        fill->Gradient()->SetColors({s.fill, s.fill2});
        fill->Gradient()->SetStyle(gsLinearH);
      }
      auto stroke = createOwned<TVrxStrokePolygon>();
      stroke->SetSolid(s.stroke);
      stroke->SetWidth(kPenWidth);
      stroke->SetEnable(true);
      TPolygon32 polygon;
      for (const raster::FloatPoint& p : s.points)
        polygon.Add(raster::FloatPoint{p.x - float(s.box.left), p.y - float(s.box.top)});
      raster::Bitmap32 layer(s.box.width(), s.box.height());
      // Straight-alpha "over" onto the transparent layer, then blended onto
      // the page.
      layer.setDrawMode(raster::DrawMode::Blend);
      layer.setCombineMode(raster::CombineMode::Merge);
      fills_.push_back(std::move(fill));
      strokes_.push_back(std::move(stroke));
      polygons_.push_back(std::move(polygon));
      layers_.push_back(std::move(layer));
    }
    page_.setCombineMode(raster::CombineMode::Blend);
  }

  void paint() {
    page_.clear(raster::clWhite32);
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      raster::Bitmap32& layer = layers_[i];
      layer.clear();
      TPolygon32 polygon = polygons_[i];  // the fill may change the copy it gets
      fills_[i]->DrawPolygon(layer, polygon);
      strokes_[i]->DrawPolygon(layer, polygon);
      raster::draw(page_, shapes_[i].box.left, shapes_[i].box.top, layer);
    }
  }

  const raster::Bitmap32& page() const { return page_; }

 private:
  const std::vector<Shape>& shapes_;
  raster::Bitmap32 page_;
  std::vector<VrxOwned<TVrxFillPolygon>> fills_;
  std::vector<VrxOwned<TVrxStrokePolygon>> strokes_;
  std::vector<TPolygon32> polygons_;
  std::vector<raster::Bitmap32> layers_;
};

void cairoColor(cairo_pattern_t* p, double offset, TColor32 c) {
  cairo_pattern_add_color_stop_rgb(p, offset, raster::redOf(c) / 255.0, raster::greenOf(c) / 255.0,
                                   raster::blueOf(c) / 255.0);
}

class CairoPage {
 public:
  explicit CairoPage(const std::vector<Shape>& shapes)
      : shapes_(shapes),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight)),
        cr_(cairo_create(surface_)) {
    for (const Shape& s : shapes) {
      cairo_pattern_t* p = nullptr;
      if (s.gradient) {
        p = cairo_pattern_create_linear(s.box.left, 0, s.box.right, 0);
        cairoColor(p, 0, s.fill);
        cairoColor(p, 1, s.fill2);
      } else {
        p = cairo_pattern_create_rgb(raster::redOf(s.fill) / 255.0, raster::greenOf(s.fill) / 255.0,
                                     raster::blueOf(s.fill) / 255.0);
      }
      fills_.push_back(p);
    }
  }
  ~CairoPage() {
    for (cairo_pattern_t* p : fills_) cairo_pattern_destroy(p);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  void paint() {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr_, kPenWidth);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      const Shape& s = shapes_[i];
      cairo_new_path(cr_);
      cairo_move_to(cr_, s.points[0].x, s.points[0].y);
      for (std::size_t k = 1; k < s.points.size(); ++k) cairo_line_to(cr_, s.points[k].x, s.points[k].y);
      cairo_close_path(cr_);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_set_source(cr_, fills_[i]);
      cairo_fill_preserve(cr_);
      cairo_set_source_rgb(cr_, raster::redOf(s.stroke) / 255.0, raster::greenOf(s.stroke) / 255.0,
                           raster::blueOf(s.stroke) / 255.0);
      cairo_stroke(cr_);
    }
    cairo_surface_flush(surface_);
  }

  // The pixel (x, y) as 0xAARRGGBB (cairo keeps premultiplied native words;
  // the page is opaque).
  TColor32 pixel(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return *reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4);
  }

 private:
  const std::vector<Shape>& shapes_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::vector<cairo_pattern_t*> fills_;
};

// How far the two pages lie apart: the mean difference per channel.
double meanDifference(const OurPage& ours, const CairoPage& theirs) {
  double sum = 0;
  long count = 0;
  for (int y = 0; y < kPageHeight; y += 3) {
    for (int x = 0; x < kPageWidth; x += 3) {
      const TColor32 a = ours.page().pixel(x, y), b = theirs.pixel(x, y);
      sum += std::abs(int(raster::redOf(a)) - int(raster::redOf(b))) +
             std::abs(int(raster::greenOf(a)) - int(raster::greenOf(b))) +
             std::abs(int(raster::blueOf(a)) - int(raster::blueOf(b)));
      count += 3;
    }
  }
  return sum / double(count);
}

}  // namespace

int main() {
  const bool quick = zt::bench::quickRun();
  const std::vector<Shape> shapes = makeShapes();
  OurPage ours(shapes);
  CairoPage theirs(shapes);
  ours.paint();
  theirs.paint();
  std::printf("1920 x 1080 page, %d polygons (solid and linear-gradient fills, solid strokes %.0f px wide)\n",
              kPolygons, double(kPenWidth));
  std::printf("  the two pages differ by %.2f levels per channel on average\n", meanDifference(ours, theirs));
  const auto [mine, reference] =
      zt::bench::timeBoth([&] { ours.paint(); }, [&] { theirs.paint(); }, quick ? 0.1 : 0.5, quick ? 3 : 7);
  std::printf("vrx fills and strokes  ours %8.3f ms   cairo %8.3f ms   ratio %.2f (target 1.5)\n", mine * 1e3,
              reference * 1e3, mine / reference);
  return 0;
}
