#pragma once
// Glyph outlines from FreeType: unhinted contours in pixel space, x to the
// right and y downwards, the pen position on the baseline at the origin.
//
// Height. A face is opened at a cell height in pixels: the distance from the
// top of the font's ascent to the bottom of its descent, which is what a
// Windows-style positive font height means, not the em size. So
//   em size = cell height × unitsPerEm / (OS/2 winAscent + winDescent),
// with the hhea ascender − descender where the OS/2 table is missing or gives
// zero. ascent + descent equals the cell height.
//
// Threads. Faces live in one process-wide cache: one FreeType library and one
// FT_Face per font file and face index, opened at first use and kept for the
// life of the process. A single mutex guards every FreeType call, because
// FreeType faces are not safe to share between threads. The glyph data is
// copied out under the lock; scaling, transforming and flattening run outside
// it. A GlyphFace is a small value that may be copied and used from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/curves.h"
#include "platform/raster/font_service.h"
#include "platform/raster/geometry.h"

namespace zt::raster {

using Contour = std::vector<FloatPoint>;

struct FontMetrics {
  float cellHeight = 0;  // the height the face was opened at: ascent + descent
  float emSize = 0;      // pixels per em
  float ascent = 0;      // above the baseline, positive
  float descent = 0;     // below the baseline, positive
  float lineGap = 0;     // extra space the font asks for between lines (external leading)
  float lineHeight = 0;  // cellHeight + lineGap: baseline to baseline
};

// A linear map applied to glyph geometry about the glyph's insertion point,
// in pixel space (y down): x' = xx·x + xy·y, y' = yx·x + yy·y. Scale, skew,
// mirror and rotation are all of this form; the caller composes them.
struct GlyphMatrix {
  float xx = 1, xy = 0, yx = 0, yy = 1;
  FloatPoint apply(FloatPoint p) const { return {xx * p.x + xy * p.y, yx * p.x + yy * p.y}; }
};

struct GlyphOutline {
  // Closed contours: the last point joins the first one (it is not
  // repeated). Contours of fewer than 3 distinct points are dropped.
  std::vector<Contour> contours;
  float advance = 0;   // pen advance in pixels, along the baseline before the matrix
  FloatRect bounds{};  // box of the contours; all 0 without contours
};

class GlyphFace {
 public:
  // A face of the font file at a cell height in pixels. Empty when the file
  // cannot be opened, has no outlines, or the height is not a finite value
  // above 0. A bold or italic request that the face itself does not carry is
  // drawn synthetically (outlines widened by em / 24; slanted by 0.2126,
  // about 12 degrees).
  static std::optional<GlyphFace> open(const FontFile& file, float cellHeight, bool bold = false,
                                       bool italic = false);
  static std::optional<GlyphFace> openFile(const std::string& path, long faceIndex, float cellHeight);
  // resolveFontFile(family, bold, italic), then open.
  static std::optional<GlyphFace> openFamily(std::string_view family, float cellHeight, bool bold = false,
                                             bool italic = false);

  const FontMetrics& metrics() const { return metrics_; }
  const std::string& path() const;
  long faceIndex() const;
  bool hasKerning() const;

  // True when the font maps the code point to a glyph of its own (not the
  // missing-glyph box).
  bool hasGlyph(char32_t codePoint) const;
  // The pen advance in pixels (synthetic bold included).
  float advance(char32_t codePoint) const;
  // The kerning adjustment in pixels to add to the advance of `left` when
  // `right` follows (negative: closer); 0 when the font has no such pair.
  float kerning(char32_t left, char32_t right) const;

  // The outline of the glyph with its insertion point (pen position on the
  // baseline) at `origin`, the matrix applied about it, flattened within
  // `tolerance` pixels of the transformed curves. A code point the font lacks
  // gives its missing-glyph outline; a blank gives no contours.
  GlyphOutline outline(char32_t codePoint, FloatPoint origin = {}, const GlyphMatrix& matrix = {},
                       float tolerance = kDefaultFlatness) const;

  struct Cached;  // the cache entry of a font file (internal)

 private:
  GlyphFace() = default;

  const Cached* face_ = nullptr;
  double scale_ = 0;     // pixels per font unit
  double embolden_ = 0;  // synthetic widening in font units, 0 for none
  double slant_ = 0;     // synthetic slant, x += slant · height above the baseline
  FontMetrics metrics_{};
};

struct LineLayoutOptions {
  GlyphMatrix matrix{};  // applied about the line's insertion point
  bool kerning = false;  // add the font's kerning pairs to the advances
  float tolerance = kDefaultFlatness;
};

struct LineOutline {
  std::vector<Contour> contours;  // every glyph's contours, in text order
  float advance = 0;              // the sum of the advances (and kerning), before the matrix
  FloatRect bounds{};             // box of all contours; all 0 without contours
};

// Lays a UTF-8 line out along the baseline from `origin` (the pen's start
// position): each glyph at the pen, the pen moved by its advance. The matrix
// maps the whole line about `origin`. Bytes that are not valid UTF-8 stand for
// U+FFFD each.
LineOutline layoutLine(const GlyphFace& face, std::string_view utf8, FloatPoint origin = {},
                       const LineLayoutOptions& options = {});

// The code points of a UTF-8 text; invalid, overlong or surrogate sequences
// give U+FFFD for each byte that cannot start a valid sequence.
std::u32string decodeUtf8(std::string_view text);

}  // namespace zt::raster
