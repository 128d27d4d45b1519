/*
 * Measures and draws text from glyph masks that are filled once and then reused. Both public calls
 * look up a Face by family, size and weight, decode the UTF-8 text and step a fractional pen from
 * glyph to glyph. A Face keeps the opened font, its rounded metrics and the glyphs met so far.
 * Faces and glyphs are added on first use and stay as long as the painter does.
 */
#include "controls/widgets/text_painter.h"

#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/raster/glyph_outlines.h"
#include "platform/raster/polygon_filler.h"

namespace zt::controls {

// For example, 8 pt is 10.67 pixels and gives 11.
int emPixels(int sizePt) { return static_cast<int>(std::lround(sizePt * 96.0 / 72.0)); }

namespace {

// A character without contours, such as a space, keeps an empty mask and only moves the pen by its
// advance.
struct Glyph {
  raster::AlphaMask mask;
  int left = 0, top = 0;  // of the mask, from the pen position on the baseline
  float advance = 0;
};

}  // namespace

struct GlyphTextPainter::Face {
  // Empty when the family could not be opened. The Face is kept even so, which saves trying again,
  // and callers must test this before calling glyph().
  std::optional<raster::GlyphFace> glyphs;
  int ascent = 0, height = 0;
  std::unordered_map<char32_t, Glyph> cache;

  // The reference stays good while more glyphs are added, because an unordered_map does not move
  // its elements when it grows.
  const Glyph& glyph(char32_t cp) {
    auto it = cache.find(cp);
    if (it != cache.end()) return it->second;
    Glyph g;
    const raster::GlyphOutline o = glyphs->outline(cp);
    g.advance = o.advance;
    if (!o.contours.empty()) {
      // Bounds are widened to whole pixels so that no edge is lost: a glyph from -0.4 to 6.2 gets
      // left -1 and a mask 8 wide.
      g.left = static_cast<int>(std::floor(o.bounds.left));
      g.top = static_cast<int>(std::floor(o.bounds.top));
      const int right = static_cast<int>(std::ceil(o.bounds.right)), bottom = static_cast<int>(std::ceil(o.bounds.bottom));
      g.mask.setSize(right - g.left, bottom - g.top);
      raster::FloatPolygon polygon;
      for (const raster::Contour& c : o.contours) {
        raster::FloatContour& moved = polygon.emplace_back();
        moved.reserve(c.size());
        for (const raster::FloatPoint& p : c) moved.push_back({p.x - float(g.left), p.y - float(g.top)});
      }
      raster::fillPolygonMask(g.mask, polygon);
    }
    return cache.emplace(cp, std::move(g)).first->second;
  }
};

GlyphTextPainter::GlyphTextPainter() = default;
GlyphTextPainter::~GlyphTextPainter() = default;

GlyphTextPainter::Face* GlyphTextPainter::face(const TextFont& font) {
  auto key = std::make_tuple(font.family, font.sizePt, font.bold);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  auto f = std::make_unique<Face>();
  const float em = float(emPixels(font.sizePt));
  // Faces open at a cell height; find the one whose em is the size asked.
  if (auto probe = raster::GlyphFace::openFamily(font.family, em, font.bold)) {
    // The em grows in step with the cell height. If a cell of 12 gives an em of 10, a cell of 12 *
    // 12 / 10 = 14.4 gives the 12 asked for.
    const float cell = probe->metrics().emSize > 0 ? em * em / probe->metrics().emSize : em;
    f->glyphs = raster::GlyphFace::openFamily(font.family, cell, font.bold);
  }
  if (f->glyphs) {
    f->ascent = static_cast<int>(std::lround(f->glyphs->metrics().ascent));
    f->height = f->ascent + static_cast<int>(std::lround(f->glyphs->metrics().descent));
  }
  return faces_.emplace(std::move(key), std::move(f)).first->second.get();
}

TextSize GlyphTextPainter::measure(const TextFont& font, std::string_view utf8) {
  Face* f = face(font);
  if (!f->glyphs) return {};
  float pen = 0;
  for (const char32_t cp : raster::decodeUtf8(utf8)) pen += f->glyph(cp).advance;
  return {static_cast<int>(std::lround(pen)), f->height};
}

void GlyphTextPainter::draw(raster::Bitmap32& dst, int x, int y, const TextFont& font, std::string_view utf8,
                            raster::Color32 color, const raster::IntRect& clip) {
  Face* f = face(font);
  if (!f->glyphs) return;
  const raster::IntRect box = raster::intersect(dst.clipRect(), clip);
  if (box.isEmpty()) return;
  float pen = 0;
  const int baseline = y + f->ascent;
  for (const char32_t cp : raster::decodeUtf8(utf8)) {
    const Glyph& g = f->glyph(cp);
    // The exact pen is rounded for each glyph, so errors do not add up: advances of 6.4 put three
    // glyphs at 0, 6 and 13.
    const int gx = x + static_cast<int>(std::lround(pen)) + g.left, gy = baseline + g.top;
    pen += g.advance;
    for (int row = 0; row < g.mask.height(); ++row) {
      const int ty = gy + row;
      if (ty < box.top || ty >= box.bottom) continue;
      const std::uint8_t* cover = g.mask.scanLine(row);
      raster::Color32* line = dst.scanLine(ty);
      for (int col = 0; col < g.mask.width(); ++col) {
        const int tx = gx + col;
        if (cover[col] == 0 || tx < box.left || tx >= box.right) continue;
        raster::combineSpan(color, cover[col], line + tx, 1, raster::CombineMode::Merge);
      }
    }
  }
}

}  // namespace zt::controls
