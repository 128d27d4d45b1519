#include "platform/raster/glyph_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <functional>
#include <thread>

namespace zt::raster {
namespace {

// The fixtures are the fonts of fonts-liberation2 and fonts-dejavu-core.
GlyphFace face(const char* family, float height, bool bold = false, bool italic = false) {
  std::optional<GlyphFace> f = GlyphFace::openFamily(family, height, bold, italic);
  if (!f) {
    ADD_FAILURE() << "no face for " << family;
    std::abort();
  }
  return *f;
}

double distanceToSegment(FloatPoint p, FloatPoint a, FloatPoint b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// Distance from p to the nearest edge of any closed contour.
double distanceToOutline(FloatPoint p, const std::vector<Contour>& contours) {
  double best = std::numeric_limits<double>::infinity();
  for (const Contour& c : contours)
    for (std::size_t i = 0; i < c.size(); ++i)
      best = std::min(best, distanceToSegment(p, c[i], c[(i + 1) % c.size()]));
  return best;
}

void expectNear(const FloatRect& a, const FloatRect& b, float tol) {
  EXPECT_NEAR(a.left, b.left, tol);
  EXPECT_NEAR(a.top, b.top, tol);
  EXPECT_NEAR(a.right, b.right, tol);
  EXPECT_NEAR(a.bottom, b.bottom, tol);
}

TEST(GlyphOutlines, HeightIsTheCellOfAscentAndDescent) {
  // Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434.
  const GlyphFace lib = face("Arial", 100);
  EXPECT_NEAR(lib.metrics().cellHeight, 100, 1e-4);
  EXPECT_NEAR(lib.metrics().ascent, 100.0 * 1854 / 2288, 1e-3);
  EXPECT_NEAR(lib.metrics().descent, 100.0 * 434 / 2288, 1e-3);
  EXPECT_NEAR(lib.metrics().emSize, 100.0 * 2048 / 2288, 1e-3);
  EXPECT_GE(lib.metrics().lineGap, 0);
  EXPECT_NEAR(lib.metrics().lineHeight, 100 + lib.metrics().lineGap, 1e-4);

  for (const char* family : {"DejaVu Sans", "Liberation Serif", "DejaVu Sans Mono"}) {
    const FontMetrics m = face(family, 37).metrics();
    EXPECT_NEAR(m.ascent + m.descent, 37, 1e-3) << family;
    EXPECT_LT(m.emSize, 37) << family;
    EXPECT_GT(m.emSize, 37 * 0.7) << family;
  }
}

TEST(GlyphOutlines, LetterShapesHaveTheirContours) {
  struct Case {
    const char* family;
    char32_t letter;
    std::size_t contours;
  } cases[] = {
      {"Arial", U'A', 2},
      {"Arial", U'B', 3},
      {"Arial", U'8', 3},
      {"Arial", U'i', 2},
      {"Arial", U'l', 1},
      {"Arial", U'\u041E', 2},  // О
      {"Arial", U'\u0416', 1},  // Ж
      {"Arial", U'\u0424', 3},  // Ф
      {"Arial", U'\u0412', 3},  // В
      {"DejaVu Sans", U'\u041E', 2},
      {"DejaVu Sans", U'A', 2},
      {"Times New Roman", U'\u0411', 2},  // Б
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " U+" + std::to_string(unsigned(c.letter)));
    const GlyphFace f = face(c.family, 100);
    EXPECT_TRUE(f.hasGlyph(c.letter));
    const GlyphOutline g = f.outline(c.letter);
    ASSERT_EQ(g.contours.size(), c.contours);
    for (const Contour& k : g.contours) {
      ASSERT_GE(k.size(), 3u);
      EXPECT_NE(k.front(), k.back());
      for (const FloatPoint& p : k) {
        EXPECT_GE(p.y, -f.metrics().ascent - 0.5f);
        EXPECT_LE(p.y, f.metrics().descent + 0.5f);
      }
    }
    // Capitals and digits stand on the baseline and rise well above it.
    EXPECT_NEAR(g.bounds.bottom, 0, 1.5);
    EXPECT_LT(g.bounds.top, -50);
    EXPECT_GT(g.advance, g.bounds.right - g.bounds.left);
  }
}

TEST(GlyphOutlines, CapitalABoxIsPlausible) {
  // Liberation Sans "A" at a cell of 100 px: cap height 1409 units of 2288,
  // the box spans nearly the whole advance of 1366 units.
  const GlyphOutline a = face("Arial", 100).outline(U'A');
  EXPECT_NEAR(a.bounds.top, -100.0 * 1409 / 2288, 0.05);
  EXPECT_NEAR(a.bounds.bottom, 0, 0.05);
  EXPECT_NEAR(a.advance, 100.0 * 1366 / 2288, 0.01);
  EXPECT_GE(a.bounds.left, 0);
  EXPECT_LT(a.bounds.left, 1);
  EXPECT_GT(a.bounds.right, a.advance - 1);
  EXPECT_LE(a.bounds.right, a.advance);
}

TEST(GlyphOutlines, OutlinesScaleWithTheHeight) {
  for (char32_t letter : {U'A', U'g', U'\u042F'}) {
    const GlyphOutline small = face("DejaVu Sans", 50).outline(letter);
    const GlyphOutline large = face("DejaVu Sans", 150).outline(letter);
    EXPECT_NEAR(large.advance, 3 * small.advance, 1e-3);
    expectNear(large.bounds,
               FloatRect{3 * small.bounds.left, 3 * small.bounds.top, 3 * small.bounds.right,
                         3 * small.bounds.bottom},
               0.3f);
  }
}

TEST(GlyphOutlines, BlanksAndMissingGlyphs) {
  const GlyphFace f = face("Arial", 100);
  const GlyphOutline space = f.outline(U' ');
  EXPECT_TRUE(space.contours.empty());
  EXPECT_GT(space.advance, 10);
  EXPECT_EQ(space.bounds, FloatRect{});
  // CJK is not in Liberation Sans: the missing-glyph box stands in.
  EXPECT_FALSE(f.hasGlyph(U'\u4E00'));
  EXPECT_FALSE(f.outline(U'\u4E00').contours.empty());
  EXPECT_GT(f.advance(U'\u4E00'), 0);
}

TEST(GlyphOutlines, MatrixAndOriginMoveTheOutline) {
  const GlyphFace f = face("Arial", 100);
  const GlyphOutline plain = f.outline(U'A');
  const FloatRect b = plain.bounds;
  struct Case {
    const char* name;
    FloatPoint origin;
    GlyphMatrix m;
    FloatRect expected;
  } cases[] = {
      {"moved", {10, 200}, {}, {b.left + 10, b.top + 200, b.right + 10, b.bottom + 200}},
      {"mirrored", {0, 0}, {-1, 0, 0, 1}, {-b.right, b.top, -b.left, b.bottom}},
      {"upside down", {0, 0}, {1, 0, 0, -1}, {b.left, -b.bottom, b.right, -b.top}},
      {"scaled 2 x 0.5", {0, 0}, {2, 0, 0, 0.5f}, {2 * b.left, 0.5f * b.top, 2 * b.right, 0.5f * b.bottom}},
      // x' = -y, y' = x: a quarter turn on the screen.
      {"quarter turn", {5, 5}, {0, -1, 1, 0}, {5 - b.bottom, 5 + b.left, 5 - b.top, 5 + b.right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlyphOutline g = f.outline(U'A', c.origin, c.m);
    EXPECT_EQ(g.contours.size(), plain.contours.size());
    EXPECT_NEAR(g.advance, plain.advance, 1e-4);
    expectNear(g.bounds, c.expected, 0.05f);
  }
  // A skew leans the top of a letter to the side.
  const GlyphOutline skewed = f.outline(U'l', {}, {1, -0.5f, 0, 1});
  const GlyphOutline upright = f.outline(U'l');
  EXPECT_NEAR(skewed.bounds.right - upright.bounds.right, 0.5f * -upright.bounds.top, 0.1);
}

TEST(GlyphOutlines, FlatteningKeepsItsTolerance) {
  const GlyphFace f = face("DejaVu Sans", 400);
  const GlyphOutline fine = f.outline(U'O', {}, {}, 0.01f);
  const GlyphOutline coarse = f.outline(U'O', {}, {}, 1.0f);
  ASSERT_EQ(fine.contours.size(), coarse.contours.size());
  std::size_t finePoints = 0, coarsePoints = 0;
  for (const Contour& c : fine.contours) finePoints += c.size();
  for (const Contour& c : coarse.contours) coarsePoints += c.size();
  EXPECT_GT(finePoints, 3 * coarsePoints);
  // Every point of the near-exact outline lies within the coarse tolerance of
  // the coarse outline.
  double worst = 0;
  for (const Contour& c : fine.contours)
    for (const FloatPoint& p : c) worst = std::max(worst, distanceToOutline(p, coarse.contours));
  EXPECT_LE(worst, 1.0 + 0.01 + 1e-3);
  EXPECT_GT(worst, 0.1);  // and the coarse one did use its freedom
}

TEST(GlyphOutlines, LineLayoutAdvancesThePen) {
  const GlyphFace f = face("Arial", 60);
  const LineOutline av = layoutLine(f, "AV");
  EXPECT_EQ(av.contours.size(), 3u);
  EXPECT_NEAR(av.advance, f.advance(U'A') + f.advance(U'V'), 1e-3);
  // The V starts one advance of A to the right.
  const GlyphOutline v = f.outline(U'V', {f.advance(U'A'), 0});
  EXPECT_EQ(av.contours.back(), v.contours.back());

  // Liberation Sans kerns "AV" closer.
  ASSERT_TRUE(f.hasKerning());
  const float kern = f.kerning(U'A', U'V');
  EXPECT_LT(kern, 0);
  EXPECT_EQ(f.kerning(U'A', U'A'), 0);
  LineLayoutOptions kerned;
  kerned.kerning = true;
  EXPECT_NEAR(layoutLine(f, "AV", {}, kerned).advance, av.advance + kern, 1e-3);

  // Cyrillic: П р и в е т has 1 + 2 + 1 + 3 + 2 + 1 contours.
  const LineOutline privet = layoutLine(f, "Привет");
  EXPECT_EQ(privet.contours.size(), 10u);

  // Origin and matrix act on the whole line about the insertion point.
  LineLayoutOptions doubled;
  doubled.matrix = {2, 0, 0, 2};
  const LineOutline big = layoutLine(f, "AV", {100, 50}, doubled);
  EXPECT_NEAR(big.advance, av.advance, 1e-3);
  expectNear(big.bounds,
             FloatRect{100 + 2 * av.bounds.left, 50 + 2 * av.bounds.top, 100 + 2 * av.bounds.right,
                       50 + 2 * av.bounds.bottom},
             0.05f);

  const LineOutline empty = layoutLine(f, "");
  EXPECT_TRUE(empty.contours.empty());
  EXPECT_EQ(empty.advance, 0);
  EXPECT_EQ(empty.bounds, FloatRect{});
}

TEST(GlyphOutlines, Utf8Decoding) {
  struct Case {
    std::string text;
    std::u32string expected;
  } cases[] = {
      {"", U""},
      {"Az", U"Az"},
      {"Ёж", U"\u0401\u0436"},
      {"\xE2\x80\xA6", U"\u2026"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFFz", U"a\uFFFDz"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE2\x82", U"\uFFFD\uFFFD"},          // cut short
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80" "A", U"\uFFFDA"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
}

TEST(GlyphOutlines, FacesThatCannotOpen) {
  const std::optional<FontFile> file = resolveFontFile("Arial", false, false);
  ASSERT_TRUE(file);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (float h : {0.0f, -5.0f, kNaN, kInf})
    EXPECT_FALSE(GlyphFace::open(*file, h)) << h;
  EXPECT_TRUE(GlyphFace::open(*file, 0.5f));

  EXPECT_FALSE(GlyphFace::openFile("/nonexistent/zqx.ttf", 0, 20));
  EXPECT_FALSE(GlyphFace::openFile(file->path, 7, 20));  // no such face in the file
  const std::string fake = std::string(std::getenv("TMPDIR")) + "/fake.ttf";
  std::FILE* out = std::fopen(fake.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("OTTO this is not a font at all", out);
  std::fclose(out);
  EXPECT_FALSE(GlyphFace::openFile(fake, 0, 20));
}

TEST(GlyphOutlines, SyntheticBoldAndItalic) {
  // DejaVu Sans Light has neither a bold nor an italic face.
  const GlyphFace light = face("DejaVu Sans Light", 100);
  const GlyphFace bold = face("DejaVu Sans Light", 100, true, false);
  const GlyphFace italic = face("DejaVu Sans Light", 100, false, true);
  const GlyphOutline l = light.outline(U'l'), lb = bold.outline(U'l'), li = italic.outline(U'l');
  EXPECT_GT(lb.advance, l.advance);
  EXPECT_GT(lb.bounds.right - lb.bounds.left, l.bounds.right - l.bounds.left + 1);
  EXPECT_NEAR(li.bounds.right - l.bounds.right, 0.2126 * -l.bounds.top, 0.2);
  EXPECT_NEAR(li.bounds.left, l.bounds.left, 0.2);
  // A face that is bold itself is not widened again.
  const GlyphFace realBold = face("Arial", 100, true, false);
  EXPECT_EQ(realBold.path(), resolveFontFile("Arial", true, false)->path);
  EXPECT_NEAR(realBold.advance(U'l'), 100.0 * 569 / 2288, 0.01);
}

TEST(GlyphOutlines, ThreadsShareFaces) {
  const std::string text = "Съешь же ещё этих мягких французских булок";
  const LineOutline reference = layoutLine(face("DejaVu Sans", 48), text);
  auto work = [&](bool& same) {
    same = true;
    for (int i = 0; i < 20; ++i) {
      const std::optional<GlyphFace> f = GlyphFace::openFamily("DejaVu Sans", 48);
      const LineOutline line = layoutLine(*f, text);
      same = same && line.contours == reference.contours && line.advance == reference.advance;
    }
  };
  bool a = false, b = false;
  std::thread ta(work, std::ref(a)), tb(work, std::ref(b));
  ta.join();
  tb.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}

}  // namespace
}  // namespace zt::raster
