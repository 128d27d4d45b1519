// The ".bvf" reader and writer, the folder listing, the style and symbol
// look-ups, and the fonts the build converts into the program folder.

#include "engine/text3d/vector_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "log_capture.h"
#include "platform/shell/places.h"
#include "support/fifo_files.h"

namespace zt::engine {
namespace {

namespace fs = std::filesystem;
using testing::squareFamily;

// Stores the value in place, lowest byte first, as the font file holds its integers. Going through
// uint32_t gives negative values their two's complement bytes: -5 becomes FB FF FF FF. The vector
// never grows, so at + 4 must not pass its end.
void putI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(std::uint32_t(v) >> (8 * k));
}

// Gives each test a folder of its own, named after the test, so that tests of this fixture do not
// see each other's fonts. It lies under TMPDIR, or under /tmp when that is unset.
class FontFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    folder_ = fs::path(tmp != nullptr ? tmp : "/tmp") /
              ("zt_fonts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before TearDown may have left files here, and they would show up in the
    // font lists.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a loader opens it.
    std::ofstream(folder_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
  }
  fs::path folder_;
};

TEST(VectorFontFile, WrittenFamilyReadsBackEqual) {
  const TVectorFontFull family = squareFamily("Square");
  const auto read = ReadVectorFontFile(WriteVectorFontFile(family));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, family);
}

TEST(VectorFontFile, NameIsDecodedFromWindows1251UpToTheFirstZero) {
  TVectorFontFull family = squareFamily("");
  std::vector<std::uint8_t> bytes = WriteVectorFontFile(family);
  // Replace the empty plain name (length 0) by "\xCA\xF3\0x" (Ку, a zero, x).
  const std::vector<std::uint8_t> name = {4, 0, 0, 0, 0xCA, 0xF3, 0, 'x'};
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  bytes.insert(bytes.begin(), name.begin(), name.end());
  const auto read = ReadVectorFontFile(bytes);
  ASSERT_TRUE(read.has_value());
  // In Windows-1251 the byte CA is U+0416 + 4, that is U+041A, and F3 is U+0443. The stored length
  // 4 also covers the zero and the x, so the reader has to step over both to stay aligned with the
  // fields that follow.
  EXPECT_EQ(read->SimpleFont.Name, "Ку");
  EXPECT_EQ(read->BoldFont.Name, "");
}

// Indices come in pairs, one pair an edge. Pairs of equal indices are removed from the end until a
// real edge is met: in the second case 6,6 goes, then 4,4, and 2,0 stops the trimming. A lone
// index is not a pair and stays.
TEST(VectorFontFile, TrailingDegenerateEdgesAreTrimmed) {
  const struct {
    std::vector<std::uint16_t> in, out;
  } cases[] = {
      {{0, 1, 1, 2, 2, 0, 5, 5}, {0, 1, 1, 2, 2, 0}},
      {{0, 1, 1, 2, 2, 0, 4, 4, 6, 6}, {0, 1, 1, 2, 2, 0}},
      {{0, 1, 1, 2, 2, 0}, {0, 1, 1, 2, 2, 0}},
      {{3, 3}, {}},
      {{7}, {7}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint16_t> v = c.in;
    TrimContourIndices(v);
    EXPECT_EQ(v, c.out) << ::testing::PrintToString(c.in);
  }
}

// The two added contours fail in different ways: one has a single index, fewer than an edge needs,
// while the other has two pairs but both are degenerate, so trimming leaves it empty. Only the
// glyph's own outer contour survives the round trip.
TEST(VectorFontFile, ContoursShorterThanOneEdgeAreDropped) {
  TVectorFontFull family = squareFamily("Square");
  TFontGeometry tiny;
  tiny.Vertices = {{0, 0}, {1, 1}, {2, 2}};
  tiny.Indices = {2};
  TFontGeometry collapsing = tiny;
  collapsing.Indices = {1, 1, 2, 2};
  auto& symbol = family.SimpleFont.Symbols[0].Symbol;
  symbol.PlusPolygons.push_back(tiny);
  symbol.MinusPolygons.push_back(collapsing);
  const auto read = ReadVectorFontFile(WriteVectorFontFile(family));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->SimpleFont.Symbols[0].Symbol.PlusPolygons.size(), 1u);
  EXPECT_TRUE(read->SimpleFont.Symbols[0].Symbol.MinusPolygons.empty());
}

TEST(VectorFontFile, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
  const std::vector<std::uint8_t> whole = WriteVectorFontFile(squareFamily("Sq"));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // A copy of exactly n bytes, so that a read past it is seen by the
    // sanitizers.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(ReadVectorFontFile(cut).has_value()) << n;
  }
  // The uncut bytes must still read, which shows that the refusals above come from the cut and not
  // from the data.
  EXPECT_TRUE(ReadVectorFontFile(whole).has_value());
}

// Each case damages one field of a valid file. The offsets hold only for the two-letter name and
// the square glyph: its four vertices of two floats take 32 bytes, which puts the index count at
// 52 + 32 = 84. Another name or first glyph moves them.
TEST(VectorFontFile, CountsAndIndicesThatDoNotFitAreRefused) {
  const std::vector<std::uint8_t> whole = WriteVectorFontFile(squareFamily("Sq"));
  // Layout of the start: name length (4) "Sq" (2), bold, italic, font size,
  // spline steps, symbol count at 16, first ID at 20, metrics, outer count at
  // 44, first contour's vertex count at 48, its first vertex at 52, its
  // index count at 84, its first index at 88.
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
    const char* error;
  } cases[] = {
      {"negative name length", 0, -1, "name length beyond the end"},
      {"huge symbol count", 16, 0x7FFFFFFF, "symbol count beyond the end"},
      {"negative outer count", 44, -5, "outer contour count beyond the end"},
      {"huge vertex count", 48, 0x10000000, "vertex count beyond the end"},
      {"huge index count", 84, 0x40000000, "index count beyond the end"},
      {"index past the vertices", 88, 9, "index beyond the vertices"},
      {"NaN vertex", 52, 0x7FC00000, "vertex not finite"},
      {"vertex far out", 52, 0x7F000000, "vertex out of range"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bad = whole;
    // An index is 16 bits wide, so just two bytes are replaced; putI32 would overwrite the next
    // index too. The value 9 is out of range because the square has four vertices.
    if (c.at == 88) {
      bad[88] = std::uint8_t(c.value);
      bad[89] = 0;
    } else {
      // For the vertex cases the integer is the bit pattern of a float: 0x7FC00000 is a NaN, while
      // 0x7F000000 is about 1.7e38, finite but too large for the reader's range check.
      putI32(bad, c.at, c.value);
    }
    std::string error;
    EXPECT_FALSE(ReadVectorFontFile(bad, &error).has_value()) << c.what;
    // Comparing the message makes sure that the intended check refused the file, not a later one
    // that stumbled over the same damage.
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// The Cyrillic letters are stored as 0x100 plus their Windows-1251 byte: U+0401 is A8 there and
// becomes 0x01A8. The ellipsis gets its bare byte 0x85, and 0x00E9 and 0x025F stay as they are.
TEST(VectorFontSymbols, CharactersMapToTheirStoredCodes) {
  const struct {
    std::uint32_t code, id;
  } cases[] = {{0x0401, 0x01A8}, {0x0451, 0x01B8}, {0x042F, 0x01DF}, {0x0410, 0x01C0},
               {0x0041, 0x0041}, {0x2026, 0x0085}, {0x00E9, 0x00E9}, {0x025F, 0x025F}, {0x0260, 0x0010}};
  for (const auto& c : cases) EXPECT_EQ(MapSymbolCode(c.code), c.id) << std::hex << c.code;

  TVectorFont font;
  TSymbol yo = testing::squareGlyph();
  // The odd width marks this glyph, so the look-up below can be seen to return the stored symbol.
  // It is stored under the mapped code but asked for by its Unicode one.
  yo.Metrics.gmCellIncX = 33;
  font.Symbols.push_back({0x01A8, yo});
  TSymbol found;
  EXPECT_TRUE(FindSymbol(font, 0x0401, found));
  EXPECT_EQ(found.Metrics.gmCellIncX, 33);
  found.Metrics.gmCellIncX = 5;
  EXPECT_FALSE(FindSymbol(font, 'Z', found));
  EXPECT_EQ(found.Metrics.gmCellIncX, 5) << "a miss leaves the symbol as it was";
}

TEST_F(FontFolder, ListsBvfFilesInAnyCaseSortedAndSkipsFoldersAndBadFiles) {
  write("b.BVF", WriteVectorFontFile(squareFamily("Beta")));
  write("A.bvf", WriteVectorFontFile(squareFamily("Alpha")));
  write("c.txt", WriteVectorFontFile(squareFamily("Gamma")));
  std::vector<std::uint8_t> broken = WriteVectorFontFile(squareFamily("Broken"));
  // The start of the file stays intact and only its end is missing, so the fault shows up only
  // when the contents are read.
  broken.resize(broken.size() - 3);
  write("broken.bvf", broken);
  fs::create_directories(folder_ / "x.bvf");

  // The capture has to exist before the fonts are loaded, or the warning would be missed.
  zt::engine::testing::LogCapture log;
  TFontContainer fonts;
  LoadVectorFonts(fonts, folder_.string());
  EXPECT_EQ(GetVectorFontNames(fonts), (std::vector<std::string>{"Alpha", "Beta"}));
  // Only the damaged font is worth a warning; the text file and the folder ending in .bvf are
  // passed over silently.
  const auto warnings = log.linesStartingWith("W: ");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("broken.bvf"), std::string::npos) << warnings[0];

  // The styles by flag; a name differing in case finds nothing.
  TVectorFont style;
  const std::pair<bool, bool> flags[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // The test family gives each style its own spline step count, in the order plain, bold, italic,
  // bold italic, so a mixed-up style is noticed.
  const std::uint32_t steps[] = {6, 7, 8, 9};
  for (int k = 0; k < 4; ++k) {
    GetVectorFont(fonts, "Beta", flags[k].first, flags[k].second, style);
    EXPECT_EQ(style.NumPerSpline, steps[k]) << k;
  }
  style.Name = "kept";
  GetVectorFont(fonts, "beta", true, false, style);
  EXPECT_EQ(style.Name, "kept");

  // A missing folder leaves nothing, not even what was there.
  LoadVectorFonts(fonts, (folder_ / "missing").string());
  EXPECT_TRUE(fonts.Fonts.empty());
  EXPECT_TRUE(GetVectorFontNames(fonts).empty());
}

// The first name can be had from the folder alone, without a container. It must agree with a full
// load, including skipping a first file that does not read, so both are held against the same
// expected name.
TEST_F(FontFolder, FirstFontNameIsTheNameTheLoadedFontsBeginWith) {
  std::vector<std::uint8_t> broken = WriteVectorFontFile(squareFamily("Broken"));
  broken.resize(broken.size() - 3);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::string first;
  };
  const Case cases[] = {
      {"sorted ignoring case", {{"b.bvf", WriteVectorFontFile(squareFamily("Beta"))},
                                {"A.BVF", WriteVectorFontFile(squareFamily("Alpha"))}}, "Alpha"},
      {"a first file that does not read", {{"a.bvf", broken}, {"B.bvf", WriteVectorFontFile(squareFamily("Beta"))}},
       "Beta"},
      {"no font file", {{"a.txt", WriteVectorFontFile(squareFamily("Alpha"))}}, ""},
      {"an empty folder", {}, ""},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so the files of the previous case have to be cleared
    // here.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const auto& [name, bytes] : c.files) write(name, bytes);
    TFontContainer fonts;
    LoadVectorFonts(fonts, folder_.string());
    const std::vector<std::string> names = GetVectorFontNames(fonts);
    EXPECT_EQ(names.empty() ? std::string() : names.front(), c.first) << c.what;
    EXPECT_EQ(FirstVectorFontName(folder_.string()), c.first) << c.what;
  }
  EXPECT_EQ(FirstVectorFontName((folder_ / "missing").string()), "");
}

// Opening a pipe for reading normally waits for a writer, which here would hang the loading of all
// fonts. The pipe has to be skipped with a warning while the font beside it still loads.
TEST_F(FontFolder, APipeNamedLikeAFontIsSkippedWithoutBlocking) {
  write("a.bvf", WriteVectorFontFile(squareFamily("Alpha")));
  const std::string pipe = (folder_ / "pipe.bvf").string();
  ASSERT_TRUE(zt::test::makeFifo(pipe));
  zt::engine::testing::LogCapture log;
  TFontContainer fonts;
  EXPECT_TRUE(zt::test::returnsWithoutBlocking(pipe, [&] { LoadVectorFonts(fonts, folder_.string()); }));
  EXPECT_EQ(GetVectorFontNames(fonts), (std::vector<std::string>{"Alpha"}));
  const auto warnings = log.linesStartingWith("W: ");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("pipe.bvf"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("not a regular file"), std::string::npos) << warnings[0];
}

// The fonts the build converted from the system's free fonts.
class ConvertedFonts : public ::testing::Test {
 protected:
  // Finds a family by the name of its plain style. The result points into the process's fonts and
  // is null when the family is missing.
  static const TVectorFontFull* family(const std::string& name) {
    for (const TVectorFontFull& f : VectorFonts().Fonts) {
      if (f.SimpleFont.Name == name) return &f;
    }
    return nullptr;
  }
  // Signed area by the shoelace formula, summed over the index pairs as edges. With y up, a
  // clockwise contour is negative: the unit square (0,0), (0,1), (1,1), (1,0) sums to -2 and gives
  // -1.
  static double area(const TFontGeometry& g) {
    double a = 0;
    for (std::size_t i = 0; i + 1 < g.Indices.size(); i += 2) {
      const TVector2 p = g.Vertices[g.Indices[i]], q = g.Vertices[g.Indices[i + 1]];
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
  }
};

// The names cover all four families, but only the DejaVu Sans file is read and written again.
// Equal bytes also mean that it holds no contours or edges which the reader would drop.
TEST_F(ConvertedFonts, FourFamiliesInNameOrderReadBackByteForByte) {
  EXPECT_EQ(GetVectorFontNames(VectorFonts()),
            (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans"}));
  const fs::path file = fs::path(platform::programFolder()) / kVectorFontFolder / "DejaVuSans.bvf";
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto font = ReadVectorFontFile(bytes);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(WriteVectorFontFile(*font), bytes);
}

TEST_F(ConvertedFonts, GlyphsHaveTheContourOrientationAndFacesTheLayerExpects) {
  for (const char* name : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans"}) {
    const TVectorFontFull* f = family(name);
    ASSERT_NE(f, nullptr) << name;
    for (const TVectorFont* style : {&f->SimpleFont, &f->BoldFont, &f->ItalicFont, &f->BoldItalicFont}) {
      std::set<std::uint32_t> ids;
      for (const THashItem& item : style->Symbols) EXPECT_TRUE(ids.insert(item.ID).second) << name << item.ID;
      // The letter O has exactly one outer contour and one hole, so it shows both orientations.
      const TSymbol* o = FindSymbol(*style, 'O');
      ASSERT_NE(o, nullptr) << name;
      ASSERT_EQ(o->PlusPolygons.size(), 1u) << name;
      ASSERT_EQ(o->MinusPolygons.size(), 1u) << name;
      EXPECT_LT(area(o->PlusPolygons[0]), 0) << name << ": outer contours run clockwise";
      EXPECT_GT(area(o->MinusPolygons[0]), 0) << name << ": holes run counter-clockwise";
      // Without this the loop below would pass on a glyph that has no faces at all.
      ASSERT_FALSE(o->Triangles.Indices.empty());
      for (std::size_t i = 0; i + 2 < o->Triangles.Indices.size(); i += 3) {
        const TVector2 a = o->Triangles.Vertices[o->Triangles.Indices[i]];
        const TVector2 b = o->Triangles.Vertices[o->Triangles.Indices[i + 1]];
        const TVector2 c = o->Triangles.Vertices[o->Triangles.Indices[i + 2]];
        // Twice the triangle's signed area: faces run counter-clockwise, opposite to the outer
        // contours, and zero lets degenerate triangles through.
        EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << name;
      }
      for (std::uint32_t c : {0x0401u, 0x0451u, 0x042Fu, 0x0436u, 0x2026u, 0x00ABu, 0x00BBu, 0x201Eu}) {
        EXPECT_NE(FindSymbol(*style, c), nullptr) << name << " " << std::hex << c;
      }
      // A space draws nothing but must still have a width to advance by.
      const TSymbol* space = FindSymbol(*style, ' ');
      ASSERT_NE(space, nullptr);
      EXPECT_TRUE(space->Triangles.Indices.empty());
      EXPECT_GT(space->Metrics.gmCellIncX, 0);
    }
  }
}

}  // namespace
}  // namespace zt::engine
