#include "platform/raster/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace zt::raster {

struct GlyphFace::Cached {
  std::string path;
  long faceIndex = 0;
  FT_Face face = nullptr;
  double unitsPerEm = 0;
  double ascent = 0;   // font units, positive
  double descent = 0;  // font units, positive
  double lineGap = 0;  // font units
  bool symbolMap = false;
};

namespace {

// One FreeType library and the faces opened from it, for the life of the
// process (never destroyed, so no thread can outlive it).
class FaceCache {
 public:
  static FaceCache& instance() {
    static FaceCache* cache = new FaceCache;
    return *cache;
  }

  std::mutex& mutex() { return mutex_; }

  // Under the lock. Null when the file cannot give outlines; failures are
  // remembered too.
  const GlyphFace::Cached* find(const std::string& path, long faceIndex) {
    auto key = std::make_pair(path, faceIndex);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<GlyphFace::Cached> entry = load(path, faceIndex);
    const GlyphFace::Cached* result = entry.get();
    faces_.emplace(std::move(key), std::move(entry));
    return result;
  }

 private:
  FaceCache() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }

  std::unique_ptr<GlyphFace::Cached> load(const std::string& path, long faceIndex) {
    if (library_ == nullptr || faceIndex < 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), FT_Long(faceIndex), &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    auto entry = std::make_unique<GlyphFace::Cached>();
    entry->path = path;
    entry->faceIndex = faceIndex;
    entry->face = face;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
      entry->symbolMap = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    entry->unitsPerEm = face->units_per_EM;

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && int(os2->usWinAscent) + int(os2->usWinDescent) > 0) {
      entry->ascent = os2->usWinAscent;
      entry->descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
      entry->ascent = face->ascender;
      entry->descent = -double(face->descender);
    } else {
      entry->ascent = 0.8 * entry->unitsPerEm;
      entry->descent = 0.2 * entry->unitsPerEm;
    }
    // The font's own line distance beyond the cell: the hhea line gap, less
    // whatever of it the Windows metrics already hold.
    entry->lineGap = std::max(0.0, double(face->height) - (entry->ascent + entry->descent));
    return entry;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, long>, std::unique_ptr<GlyphFace::Cached>> faces_;
};

// Outlines in font units, as drawn without hinting.
constexpr FT_Int32 kOutlineLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

FT_UInt glyphIndex(const GlyphFace::Cached& f, char32_t codePoint) {
  FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(codePoint));
  if (index == 0 && f.symbolMap && codePoint < 0x100)
    index = FT_Get_Char_Index(f.face, FT_ULong(codePoint) | 0xF000);
  return index;
}

// A glyph outline copied out of FreeType, in font units (y up).
struct RawSegment {
  enum Kind { Move, Line, Conic, Cubic } kind;
  FT_Vector p[3];
};

int onMove(const FT_Vector* to, void* user) {
  static_cast<std::vector<RawSegment>*>(user)->push_back({RawSegment::Move, {*to, {}, {}}});
  return 0;
}
int onLine(const FT_Vector* to, void* user) {
  static_cast<std::vector<RawSegment>*>(user)->push_back({RawSegment::Line, {*to, {}, {}}});
  return 0;
}
int onConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  static_cast<std::vector<RawSegment>*>(user)->push_back({RawSegment::Conic, {*control, *to, {}}});
  return 0;
}
int onCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<std::vector<RawSegment>*>(user)->push_back({RawSegment::Cubic, {*c1, *c2, *to}});
  return 0;
}

void finishContour(Contour& c, std::vector<Contour>& out) {
  if (c.size() > 1 && c.back() == c.front()) c.pop_back();
  if (c.size() >= 3) out.push_back(std::move(c));
  c.clear();
}

void growBounds(FloatRect& r, bool& any, const std::vector<Contour>& contours) {
  for (const Contour& c : contours) {
    for (const FloatPoint& p : c) {
      if (!any) {
        r = FloatRect{p.x, p.y, p.x, p.y};
        any = true;
      } else {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
      }
    }
  }
}

bool finite(const GlyphMatrix& m) {
  return std::isfinite(m.xx) && std::isfinite(m.xy) && std::isfinite(m.yx) && std::isfinite(m.yy);
}

}  // namespace

std::optional<GlyphFace> GlyphFace::openFile(const std::string& path, long faceIndex, float cellHeight) {
  FontFile file;
  file.path = path;
  file.faceIndex = faceIndex;
  return open(file, cellHeight, false, false);
}

std::optional<GlyphFace> GlyphFace::openFamily(std::string_view family, float cellHeight, bool bold,
                                               bool italic) {
  std::optional<FontFile> file = resolveFontFile(family, bold, italic);
  if (!file) return std::nullopt;
  return open(*file, cellHeight, bold, italic);
}

std::optional<GlyphFace> GlyphFace::open(const FontFile& file, float cellHeight, bool bold, bool italic) {
  if (!std::isfinite(cellHeight) || !(cellHeight > 0)) return std::nullopt;
  FaceCache& cache = FaceCache::instance();
  const Cached* cached = nullptr;
  {
    std::lock_guard lock(cache.mutex());
    cached = cache.find(file.path, file.faceIndex);
  }
  if (cached == nullptr) return std::nullopt;

  GlyphFace g;
  g.face_ = cached;
  const double cellUnits = cached->ascent + cached->descent;
  g.scale_ = double(cellHeight) / cellUnits;
  if (bold && !file.bold) g.embolden_ = cached->unitsPerEm / 24.0;
  if (italic && !file.italic) g.slant_ = 0.2126;
  g.metrics_.cellHeight = cellHeight;
  g.metrics_.emSize = float(cached->unitsPerEm * g.scale_);
  g.metrics_.ascent = float(cached->ascent * g.scale_);
  g.metrics_.descent = float(cached->descent * g.scale_);
  g.metrics_.lineGap = float(cached->lineGap * g.scale_);
  g.metrics_.lineHeight = g.metrics_.cellHeight + g.metrics_.lineGap;
  return g;
}

const std::string& GlyphFace::path() const { return face_->path; }
long GlyphFace::faceIndex() const { return face_->faceIndex; }

bool GlyphFace::hasKerning() const {
  std::lock_guard lock(FaceCache::instance().mutex());
  return FT_HAS_KERNING(face_->face);
}

bool GlyphFace::hasGlyph(char32_t codePoint) const {
  std::lock_guard lock(FaceCache::instance().mutex());
  return glyphIndex(*face_, codePoint) != 0;
}

float GlyphFace::advance(char32_t codePoint) const {
  FT_Fixed units = 0;
  {
    std::lock_guard lock(FaceCache::instance().mutex());
    if (FT_Get_Advance(face_->face, glyphIndex(*face_, codePoint), FT_LOAD_NO_SCALE, &units) != 0) units = 0;
  }
  return float((double(units) + embolden_) * scale_);
}

float GlyphFace::kerning(char32_t left, char32_t right) const {
  FT_Vector delta{0, 0};
  {
    std::lock_guard lock(FaceCache::instance().mutex());
    if (!FT_HAS_KERNING(face_->face)) return 0;
    if (FT_Get_Kerning(face_->face, glyphIndex(*face_, left), glyphIndex(*face_, right), FT_KERNING_UNSCALED,
                       &delta) != 0)
      return 0;
  }
  return float(double(delta.x) * scale_);
}

GlyphOutline GlyphFace::outline(char32_t codePoint, FloatPoint origin, const GlyphMatrix& matrix,
                                float tolerance) const {
  GlyphOutline result;
  std::vector<RawSegment> raw;
  double advanceUnits = 0;
  {
    std::lock_guard lock(FaceCache::instance().mutex());
    FT_Face face = face_->face;
    if (FT_Load_Glyph(face, glyphIndex(*face_, codePoint), kOutlineLoadFlags) != 0) return result;
    advanceUnits = double(face->glyph->metrics.horiAdvance);
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline* o = &face->glyph->outline;
      if (embolden_ > 0) FT_Outline_EmboldenXY(o, FT_Pos(embolden_), FT_Pos(embolden_));
      FT_Outline_Funcs funcs{};
      funcs.move_to = onMove;
      funcs.line_to = onLine;
      funcs.conic_to = onConic;
      funcs.cubic_to = onCubic;
      if (FT_Outline_Decompose(o, &funcs, &raw) != 0) raw.clear();
    }
  }
  result.advance = float((advanceUnits + embolden_) * scale_);
  if (!finite(matrix) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return result;

  // Font units (y up) to the final pixel space.
  auto map = [&](const FT_Vector& v) {
    const double x = (double(v.x) + slant_ * double(v.y)) * scale_;
    const double y = -double(v.y) * scale_;
    return FloatPoint{float(origin.x + matrix.xx * x + matrix.xy * y),
                      float(origin.y + matrix.yx * x + matrix.yy * y)};
  };

  Contour current;
  FloatPoint pen{};
  for (const RawSegment& s : raw) {
    switch (s.kind) {
      case RawSegment::Move:
        finishContour(current, result.contours);
        pen = map(s.p[0]);
        current.push_back(pen);
        break;
      case RawSegment::Line: {
        const FloatPoint to = map(s.p[0]);
        if (current.empty() || !(current.back() == to)) current.push_back(to);
        pen = to;
        break;
      }
      case RawSegment::Conic: {
        const FloatPoint to = map(s.p[1]);
        appendQuadraticBezier(current, pen, map(s.p[0]), to, tolerance);
        pen = to;
        break;
      }
      case RawSegment::Cubic: {
        const FloatPoint to = map(s.p[2]);
        appendCubicBezier(current, pen, map(s.p[0]), map(s.p[1]), to, tolerance);
        pen = to;
        break;
      }
    }
  }
  finishContour(current, result.contours);
  bool any = false;
  growBounds(result.bounds, any, result.contours);
  return result;
}

LineOutline layoutLine(const GlyphFace& face, std::string_view utf8, FloatPoint origin,
                       const LineLayoutOptions& options) {
  LineOutline line;
  const std::u32string text = decodeUtf8(utf8);
  double pen = 0;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const FloatPoint at = options.matrix.apply(FloatPoint{float(pen), 0});
    GlyphOutline g = face.outline(text[i], FloatPoint{origin.x + at.x, origin.y + at.y}, options.matrix,
                                  options.tolerance);
    growBounds(line.bounds, any, g.contours);
    for (Contour& c : g.contours) line.contours.push_back(std::move(c));
    pen += g.advance;
    if (options.kerning && i + 1 < text.size()) pen += face.kerning(text[i], text[i + 1]);
  }
  line.advance = float(pen);
  return line;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = byte(i);
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07, minimum = 0x10000;
    }
    bool ok = length > 0 && i + std::size_t(length) <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const unsigned char c = byte(i + std::size_t(k));
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += std::size_t(length);
    } else {
      out.push_back(U'\uFFFD');
      ++i;
    }
  }
  return out;
}

}  // namespace zt::raster
