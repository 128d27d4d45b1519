// Writes the vector fonts of the extruded 3D text into "Resources/3D Fonts/"
// below the folder given as the only argument: one ".bvf" file per family
// (DejaVu Sans, DejaVu Serif, DejaVu Sans Mono, Liberation Sans) with its
// plain, bold, italic and bold-italic styles, made from the free fonts the
// system ships.
//
// Every glyph is loaded by FreeType at 64 pixels per em without hinting, its
// outline flattened into contours (each conic or cubic piece split into
// kSplineSteps lines) and the face triangulated by the GLU tesselator with
// the non-zero winding rule. Contours keep the TrueType orientation (outer
// contours clockwise with y up, holes counter-clockwise); outlines of the
// PostScript orientation are reversed first. Faces are counter-clockwise.
//
// The styles are converted in parallel; a style whose file is missing takes
// the family's plain style, a family without its plain style is left out.

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/text3d/vector_fonts.h"
#include "platform/shell/file_replacement.h"

namespace {

using zt::engine::TFontGeometry;
using zt::engine::THashItem;
using zt::engine::TSymbol;
using zt::engine::TVector2;
using zt::engine::TVectorFont;
using zt::engine::TVectorFontFull;

// Outline points and metrics are measured in pixels at this size, and the same number is stored in
// every font as FontSize, so the two stay in step.
constexpr unsigned kPixelSize = 64;
// A curve adds this many points, the last being its own end point; the count is also stored in the
// font as NumPerSpline.
constexpr unsigned kSplineSteps = 6;

// Searched in this order and the first hit wins, so a font present in both Liberation folders is
// taken from "liberation2".
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/liberation2",
    "/usr/share/fonts/truetype/liberation",
};

struct Family {
  const char* name;
  const char* fileName;  // of the ".bvf" file; sorted by it, DejaVu Sans comes first
  // The position carries meaning: main() treats 1 and 3 as bold, 2 and 3 as italic, and falls back
  // on 0.
  std::array<const char*, 4> files;  // plain, bold, italic, bold italic
};

const Family kFamilies[] = {
    {"DejaVu Sans", "DejaVuSans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Serif", "DejaVuSerif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    {"DejaVu Sans Mono", "DejaVuSansMono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"Liberation Sans", "LiberationSans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
};

// ASCII, Latin-1, the Cyrillic alphabet with Ё and ё, the ellipsis, and the
// dashes and quotes of Russian texts. Codes that would share a symbol code
// with these after mapping are not in the list.
std::vector<std::uint32_t> characterCodes() {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (std::uint32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  for (std::uint32_t c = 0x410; c <= 0x44F; ++c) codes.push_back(c);
  // Ё (0x401) and ё (0x451) lie outside the range А..я above, so they are added singly. With 95,
  // 96 and 64 codes from the ranges, the list holds 265.
  for (std::uint32_t c : {0x401u, 0x451u, 0x2026u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu}) {
    codes.push_back(c);
  }
  return codes;
}

// Returns the first regular file of that name. The error_code overload turns a missing folder into
// "not here" instead of an exception; nullopt leaves the job's file name empty.
std::optional<std::string> findFontFile(const char* file) {
  for (const char* folder : kFontFolders) {
    std::filesystem::path p = std::filesystem::path(folder) / file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

// --- outline flattening ---------------------------------------------------

using Contour = std::vector<TVector2>;

// Collects the outline that FT_Outline_Decompose feeds to the static callbacks, with the object
// itself passed as `user`. moveTo has to come before any other callback, because lineTo appends to
// the last contour.
struct Flattener {
  std::vector<Contour> contours;
  // The last point stored, from which the next curve starts.
  TVector2 pen;

  // FreeType gives coordinates in 1/64 pixel: 96 becomes 1.5.
  static TVector2 point(const FT_Vector* v) { return TVector2{float(v->x / 64.0), float(v->y / 64.0)}; }
  void lineTo(TVector2 p) {
    pen = p;
    contours.back().push_back(p);
  }

  static int moveTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    self->contours.emplace_back();
    // The starting point is stored too, so an outline that returns to it ends with a duplicate,
    // which dropRepeats removes later.
    self->lineTo(point(to));
    // Zero lets the decomposition go on; any other value would stop it. The other callbacks do the
    // same.
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->lineTo(point(to));
    return 0;
  }
  static int conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    // The start is copied before the loop, since every lineTo below moves the pen.
    const TVector2 p0 = self->pen, p1 = point(control), p2 = point(to);
    // Starts at 1 because p0 is already in the contour. With 6 steps, i = 3 gives t = 0.5 and the
    // weights 0.25, 0.5, 0.25; i = 6 gives t = 1 and lands on p2.
    for (unsigned i = 1; i <= kSplineSteps; ++i) {
      const double t = double(i) / kSplineSteps, u = 1 - t;
      self->lineTo(TVector2{float(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x),
                            float(u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y)});
    }
    return 0;
  }
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    const TVector2 p0 = self->pen, p1 = point(c1), p2 = point(c2), p3 = point(to);
    for (unsigned i = 1; i <= kSplineSteps; ++i) {
      const double t = double(i) / kSplineSteps, u = 1 - t;
      // The cubic Bernstein weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375,
      // 0.125.
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      self->lineTo(TVector2{float(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                            float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)});
    }
    return 0;
  }
};

// Shoelace sum: positive for a counter-clockwise contour with y up, negative for a clockwise one.
// The square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1. An empty contour gives 0.
double signedArea(const Contour& c) {
  double area = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const TVector2& a = c[i];
    const TVector2& b = c[(i + 1) % c.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return area / 2;
}

// Drops repeated points (the closing one included).
void dropRepeats(Contour& c) {
  // Only neighbours are compared, so a point visited again later stays: A, A, B, A becomes A, B, A
  // here and then A, B once the closing point is taken off.
  Contour out;
  for (const TVector2& p : c) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
  while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  c = std::move(out);
}

// Turns a contour into a closed loop of separate line segments: three points give the index pairs
// 0,1, 1,2, 2,0.
TFontGeometry lineList(const Contour& c) {
  TFontGeometry g;
  g.Vertices = c;
  // Indices are 16 bits wide, so a contour has to stay below 65536 points.
  const auto n = std::uint16_t(c.size());
  for (std::uint16_t i = 0; i < n; ++i) {
    g.Indices.push_back(i);
    g.Indices.push_back(std::uint16_t((i + 1) % n));
  }
  return g;
}

// --- face triangulation ---------------------------------------------------

struct Tesselation {
  // The contour points in input order, followed by the points that combine() adds.
  std::vector<TVector2> vertices;
  std::vector<std::uint16_t> indices;
  std::deque<std::array<GLdouble, 3>> coords;  // stable storage for GLU
  bool failed = false;

  static void GLAPIENTRY begin(GLenum, void*) {}
  // Does nothing, but has to be registered: with an edge flag callback GLU delivers separate
  // triangles only, no fans or strips. That is why begin() can ignore the primitive type and the
  // indices can be read in threes.
  static void GLAPIENTRY edgeFlag(GLboolean, void*) {}
  static void GLAPIENTRY end(void*) {}
  static void GLAPIENTRY vertex(void* data, void* user) {
    auto* self = static_cast<Tesselation*>(user);
    // The vertex data is not a pointer but the vertex's index, cast to one in triangulate() or
    // combine().
    self->indices.push_back(std::uint16_t(reinterpret_cast<std::uintptr_t>(data)));
  }
  // Called where edges cross or points coincide and a new vertex is needed. It is appended and its
  // index handed back through `out`; the blending weights are unused, as a vertex carries nothing
  // but its position.
  static void GLAPIENTRY combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* self = static_cast<Tesselation*>(user);
    self->vertices.push_back(TVector2{float(coords[0]), float(coords[1])});
    *out = reinterpret_cast<void*>(std::uintptr_t(self->vertices.size() - 1));
  }
  static void GLAPIENTRY error(GLenum, void* user) { static_cast<Tesselation*>(user)->failed = true; }
};

// Fills the area enclosed by all contours of one glyph. On a GLU error the result is empty, so the
// glyph keeps its outlines but has no face.
TFontGeometry triangulate(GLUtesselator* tess, const std::vector<Contour>& contours) {
  Tesselation t;
  // Laid end to end in the same order in which `index` counts below; the two orders must match, or
  // triangles would refer to the wrong points.
  for (const Contour& c : contours) t.vertices.insert(t.vertices.end(), c.begin(), c.end());
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::begin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::edgeFlag));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::end));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tesselation::error));
  // Holes run against their outer contour, so the winding number inside them cancels to zero and
  // they stay open, while overlapping contours of one direction stay filled.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  // The outline is flat in the xy plane; giving the normal spares GLU from working it out from the
  // points.
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &t);
  std::uintptr_t index = 0;
  for (const Contour& c : contours) {
    gluTessBeginContour(tess);
    for (const TVector2& p : c) {
      // GLU may read the coordinates as late as gluTessEndPolygon, so they must stay where they
      // are; a growing vector would move them.
      auto& xyz = t.coords.emplace_back(std::array<GLdouble, 3>{p.x, p.y, 0});
      gluTessVertex(tess, xyz.data(), reinterpret_cast<void*>(index++));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  TFontGeometry face;
  if (t.failed) return face;
  face.Vertices = std::move(t.vertices);
  face.Indices = std::move(t.indices);
  // Cuts an incomplete last triangle (8 indices become 6), so the loop below can read i + 2.
  face.Indices.resize(face.Indices.size() / 3 * 3);
  // Counter-clockwise with y up, whatever the tesselator chose.
  for (std::size_t i = 0; i < face.Indices.size(); i += 3) {
    const TVector2 a = face.Vertices[face.Indices[i]], b = face.Vertices[face.Indices[i + 1]],
                   c = face.Vertices[face.Indices[i + 2]];
    // Twice the signed area of the triangle. For (0,0), (0,1), (1,0) it is -1, clockwise, so the
    // last two corners change places.
    const double cross = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (cross < 0) std::swap(face.Indices[i + 1], face.Indices[i + 2]);
  }
  return face;
}

// --- one style --------------------------------------------------------------

struct StyleJob {
  std::string file;
  TVectorFont font;
  // Set as the last step of a conversion and read by main() after the threads have been joined.
  bool ok = false;
};

// Converts one font file into job.font. Each call has its own FreeType library, face and
// tesselator, so parallel calls share nothing but the read-only code list. An early return leaves
// job.ok false.
void convertStyle(StyleJob& job, const std::vector<std::uint32_t>& codes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  FT_Face face = nullptr;
  // If the face opens but the size is refused, the face still has to be released; if opening
  // fails, it stays null.
  if (FT_New_Face(library, job.file.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return;
  }
  GLUtesselator* tess = gluNewTess();
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::moveTo;
  funcs.line_to = &Flattener::line;
  funcs.conic_to = &Flattener::conic;
  funcs.cubic_to = &Flattener::cubic;
  job.font.FontSize = kPixelSize;
  job.font.NumPerSpline = kSplineSteps;
  for (std::uint32_t code : codes) {
    // Index 0 is the font's "missing glyph"; skipping it keeps placeholder boxes out of the
    // symbols.
    if (FT_Get_Char_Index(face, code) == 0) continue;
    // Hinting would bend the outline to the pixel grid, and an embedded bitmap would bring no
    // outline at all.
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    THashItem item;
    item.ID = zt::engine::MapSymbolCode(code);
    TSymbol& s = item.Symbol;
    const FT_Glyph_Metrics& m = slot->metrics;
    // Metrics come in 1/64 pixel as well and are rounded to whole pixels: 2400 is 37.5 and becomes
    // 38.
    s.Metrics.gmBlackBoxX = std::uint32_t(std::lround(m.width / 64.0));
    s.Metrics.gmBlackBoxY = std::uint32_t(std::lround(m.height / 64.0));
    s.Metrics.gmptGlyphOriginX = std::int32_t(std::lround(m.horiBearingX / 64.0));
    s.Metrics.gmptGlyphOriginY = std::int32_t(std::lround(m.horiBearingY / 64.0));
    s.Metrics.gmCellIncX = std::int16_t(std::lround(m.horiAdvance / 64.0));
    Flattener flat;
    FT_Outline_Decompose(&slot->outline, &funcs, &flat);
    const bool postScript = FT_Outline_Get_Orientation(&slot->outline) == FT_ORIENTATION_POSTSCRIPT;
    std::vector<Contour> kept;
    for (Contour& c : flat.contours) {
      dropRepeats(c);
      if (c.size() < 3) continue;
      // Reversal flips the sign of the area, so the test below works for both orientations: an
      // outer contour of area +1 becomes -1 and lands in PlusPolygons.
      if (postScript) std::reverse(c.begin(), c.end());
      const double area = signedArea(c);
      if (area < 0) {
        s.PlusPolygons.push_back(lineList(c));
      } else if (area > 0) {
        s.MinusPolygons.push_back(lineList(c));
      } else {
        // A contour without area is left out of the face as well, so the outlines and `kept`
        // describe the same shape.
        continue;
      }
      kept.push_back(std::move(c));
    }
    // A glyph without contours, such as the space, gets no face but is still stored, because its
    // advance width is needed.
    if (!kept.empty()) s.Triangles = triangulate(tess, kept);
    job.font.Symbols.push_back(std::move(item));
  }
  gluDeleteTess(tess);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  job.ok = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / zt::engine::kVectorFontFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::vector<std::uint32_t> codes = characterCodes();

  // Sized once before any thread starts: the workers hold references to the elements, which a
  // resize would invalidate.
  std::vector<std::array<StyleJob, 4>> jobs(std::size(kFamilies));
  for (std::size_t f = 0; f < std::size(kFamilies); ++f) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (auto file = findFontFile(kFamilies[f].files[k])) jobs[f][k].file = *file;
    }
  }
  std::vector<std::thread> workers;
  for (auto& family : jobs) {
    for (StyleJob& job : family) {
      // Jobs without a file get no thread and keep ok false, which the fallback below relies on.
      if (!job.file.empty()) workers.emplace_back([&job, &codes] { convertStyle(job, codes); });
    }
  }
  for (std::thread& t : workers) t.join();

  int written = 0;
  for (std::size_t f = 0; f < std::size(kFamilies); ++f) {
    auto& styles = jobs[f];
    if (!styles[0].ok) {
      std::fprintf(stderr, "vector fonts: %s left out (no plain style)\n", kFamilies[f].name);
      continue;
    }
    TVectorFontFull full;
    TVectorFont* out[4] = {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont};
    // A missing style borrows the plain one's outlines, yet name and flags are set by position:
    // without a bold file, BoldFont holds plain glyphs with Bold set.
    for (std::size_t k = 0; k < 4; ++k) {
      *out[k] = styles[k].ok ? styles[k].font : styles[0].font;
      out[k]->Name = kFamilies[f].name;
      out[k]->Bold = k == 1 || k == 3;
      out[k]->Italic = k >= 2;
    }
    const std::vector<std::uint8_t> bytes = zt::engine::WriteVectorFontFile(full);
    const std::string target = (folder / (std::string(kFamilies[f].fileName) + ".bvf")).string();
    const auto status = zt::platform::replaceFileContents(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!status.ok()) {
      std::fprintf(stderr, "vector fonts: %s: %s\n", target.c_str(), status.message.c_str());
      // The first failed write ends the run; files of earlier families stay in place.
      return 1;
    }
    ++written;
  }
  if (written == 0) {
    std::fprintf(stderr, "vector fonts: no font found\n");
    return 1;
  }
  return 0;
}
