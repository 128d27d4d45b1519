/*
 * Loads vector fonts from binary files, each holding four styles, and finds a style by name and a
 * glyph by character code. ReadVectorFontFile parses through a bounds-checked reader whose
 * failures travel as BadFile and end there as an empty result; WriteVectorFontFile produces the
 * same layout. LoadVectorFonts fills a container from a folder in a fixed order, skipping files
 * that cannot be read. VectorFonts keeps one such container for the program's folder.
 * FindVectorFont and FindSymbol return pointers into the container or font they are given, which
 * has to outlive them.
 */
#include "engine/text3d/vector_fonts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "foundation/app_log.h"
#include "foundation/case_fold.h"
#include "foundation/text_helpers.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt::engine {

namespace {

// The smallest byte sizes of the records, for checking counts against the
// bytes left before anything is allocated.
constexpr std::size_t kGeometryMinBytes = 8;
// 4 for the ID, 20 of metrics (four 32-bit and two 16-bit values), two contour counts of 4 and an
// empty geometry of 8 make 40 bytes.
constexpr std::size_t kSymbolMinBytes = 4 + 20 + 4 + 4 + kGeometryMinBytes;
constexpr int kAnsiCodePage = 1251;
// Glyph coordinates are font units of a small em; anything beyond this is
// not a glyph, and keeps every later product within float range.
constexpr float kMaxCoordinate = 1e6f;

// Thrown when the bytes do not fit the format and caught in ReadVectorFontFile. It keeps just the
// pointer, so pass string literals.
struct BadFile {
  const char* what;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - pos_; }

  std::span<const std::uint8_t> take(std::size_t n, const char* what) {
    // Compared with what is left, since pos_ + n could overflow.
    if (n > left()) throw BadFile{what};
    auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::uint8_t u8(const char* what) { return take(1, what)[0]; }
  std::uint16_t u16(const char* what) {
    auto b = take(2, what);
    return std::uint16_t(b[0] | (b[1] << 8));
  }
  std::uint32_t u32(const char* what) {
    auto b = take(4, what);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
  }
  std::int32_t i32(const char* what) { return std::int32_t(u32(what)); }
  float f32(const char* what) { return std::bit_cast<float>(u32(what)); }
  // A count of records of at least elementBytes each that must fit in what
  // is left of the file.
  std::size_t count(std::size_t elementBytes, const char* what) {
    const std::int32_t n = i32(what);
    // Dividing avoids an overflowing product: with 100 bytes left and 8 per record, 12 passes and
    // 13 is refused.
    if (n < 0 || std::size_t(n) > left() / elementBytes) throw BadFile{what};
    return std::size_t(n);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

TFontGeometry readGeometry(ByteReader& in) {
  TFontGeometry g;
  g.Vertices.resize(in.count(8, "vertex count beyond the end"));
  for (TVector2& v : g.Vertices) {
    v.x = in.f32("vertex");
    v.y = in.f32("vertex");
    // NaN needs this test, as its comparison with kMaxCoordinate below is false.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) throw BadFile{"vertex not finite"};
    if (std::fabs(v.x) > kMaxCoordinate || std::fabs(v.y) > kMaxCoordinate) throw BadFile{"vertex out of range"};
  }
  g.Indices.resize(in.count(2, "index count beyond the end"));
  for (std::uint16_t& i : g.Indices) {
    i = in.u16("index");
    // The mesh code looks vertices up by these indices without checking them again.
    if (i >= g.Vertices.size()) throw BadFile{"index beyond the vertices"};
  }
  return g;
}

// Contours left with no edge after trimming are dropped, so out can gain fewer entries than the
// file counts.
void readContours(ByteReader& in, std::vector<TFontGeometry>& out, const char* what) {
  const std::size_t n = in.count(kGeometryMinBytes, what);
  for (std::size_t i = 0; i < n; ++i) {
    TFontGeometry g = readGeometry(in);
    TrimContourIndices(g.Indices);
    // A contour needs at least one edge.
    if (g.Indices.size() >= 2) out.push_back(std::move(g));
  }
}

TSymbol readSymbol(ByteReader& in) {
  TSymbol s;
  s.Metrics.gmBlackBoxX = in.u32("metrics");
  s.Metrics.gmBlackBoxY = in.u32("metrics");
  s.Metrics.gmptGlyphOriginX = in.i32("metrics");
  s.Metrics.gmptGlyphOriginY = in.i32("metrics");
  s.Metrics.gmCellIncX = std::int16_t(in.u16("metrics"));
  s.Metrics.gmCellIncY = std::int16_t(in.u16("metrics"));
  readContours(in, s.PlusPolygons, "outer contour count beyond the end");
  readContours(in, s.MinusPolygons, "hole contour count beyond the end");
  s.Triangles = readGeometry(in);
  return s;
}

TVectorFont readStyle(ByteReader& in) {
  TVectorFont f;
  auto name = in.take(in.count(1, "name length beyond the end"), "name");
  // The stored length may take in a terminating zero; the name ends before the first one.
  const auto zero = std::find(name.begin(), name.end(), std::uint8_t(0));
  f.Name = AnsiToUnicodeCP(std::string(name.begin(), zero), kAnsiCodePage);
  f.Bold = in.u8("bold") != 0;
  f.Italic = in.u8("italic") != 0;
  f.FontSize = in.u32("font size");
  f.NumPerSpline = in.u32("spline steps");
  // The check against the bytes left bounds what reserve can ask for: 4000 bytes allow at most 100
  // symbols.
  const std::size_t n = in.count(kSymbolMinBytes, "symbol count beyond the end");
  f.Symbols.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    THashItem item;
    item.ID = in.u32("symbol");
    item.Symbol = readSymbol(in);
    f.Symbols.push_back(std::move(item));
  }
  return f;
}

// Counterpart of ByteReader. Values go out low byte first, so 0x0401 is written as 01 04 on any
// host.
class ByteWriter {
 public:
  std::vector<std::uint8_t> bytes;
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u16(std::uint16_t v) {
    u8(std::uint8_t(v));
    u8(std::uint8_t(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(std::uint16_t(v));
    u16(std::uint16_t(v >> 16));
  }
  void i32(std::int32_t v) { u32(std::uint32_t(v)); }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
};

void writeGeometry(ByteWriter& out, const TFontGeometry& g) {
  out.i32(std::int32_t(g.Vertices.size()));
  for (const TVector2& v : g.Vertices) {
    out.f32(v.x);
    out.f32(v.y);
  }
  out.i32(std::int32_t(g.Indices.size()));
  for (std::uint16_t i : g.Indices) out.u16(i);
}

// The order of the fields has to stay in step with readStyle and readSymbol, as the format carries
// no tags to tell them apart.
void writeStyle(ByteWriter& out, const TVectorFont& f) {
  // Family names are plain ASCII in the fonts we write.
  out.i32(std::int32_t(f.Name.size()));
  for (char c : f.Name) out.u8(std::uint8_t(c));
  out.u8(f.Bold ? 1 : 0);
  out.u8(f.Italic ? 1 : 0);
  out.u32(f.FontSize);
  out.u32(f.NumPerSpline);
  out.i32(std::int32_t(f.Symbols.size()));
  for (const THashItem& item : f.Symbols) {
    out.u32(item.ID);
    const TGlyphMetrics& m = item.Symbol.Metrics;
    out.u32(m.gmBlackBoxX);
    out.u32(m.gmBlackBoxY);
    out.i32(m.gmptGlyphOriginX);
    out.i32(m.gmptGlyphOriginY);
    out.u16(std::uint16_t(m.gmCellIncX));
    out.u16(std::uint16_t(m.gmCellIncY));
    out.i32(std::int32_t(item.Symbol.PlusPolygons.size()));
    for (const TFontGeometry& g : item.Symbol.PlusPolygons) writeGeometry(out, g);
    out.i32(std::int32_t(item.Symbol.MinusPolygons.size()));
    for (const TFontGeometry& g : item.Symbol.MinusPolygons) writeGeometry(out, g);
    writeGeometry(out, item.Symbol.Triangles);
  }
}

bool hasBvfExtension(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".bvf";
}

}  // namespace

// Drops edges at the end that start and stop on the same index: {0, 1, 1, 2, 2, 0, 0, 0} becomes
// {0, 1, 1, 2, 2, 0}. Such edges further in stay.
void TrimContourIndices(std::vector<std::uint16_t>& aIndices) {
  while (aIndices.size() >= 2 && aIndices[aIndices.size() - 1] == aIndices[aIndices.size() - 2]) {
    aIndices.resize(aIndices.size() - 2);
  }
}

// Reads the four styles in a fixed order. Bad data in one of them fails the whole font, with the
// reason in aError unless that is null. Bytes after the last style are not looked at.
std::optional<TVectorFontFull> ReadVectorFontFile(std::span<const std::uint8_t> aBytes, std::string* aError) {
  try {
    ByteReader in(aBytes);
    TVectorFontFull font;
    font.SimpleFont = readStyle(in);
    font.BoldFont = readStyle(in);
    font.ItalicFont = readStyle(in);
    font.BoldItalicFont = readStyle(in);
    return font;
  } catch (const BadFile& bad) {
    if (aError != nullptr) *aError = bad.what;
    return std::nullopt;
  }
}

std::vector<std::uint8_t> WriteVectorFontFile(const TVectorFontFull& aFont) {
  ByteWriter out;
  for (const TVectorFont* style : {&aFont.SimpleFont, &aFont.BoldFont, &aFont.ItalicFont, &aFont.BoldItalicFont}) {
    writeStyle(out, *style);
  }
  return std::move(out.bytes);
}

void ClearVectorFonts(TFontContainer& Container) { Container.Fonts.clear(); }

// The container gains the font only after the whole file has parsed, so a failure leaves it as it
// was.
bool AddVectorFontFile(TFontContainer& Container, const std::string& FileName) {
  // Through the file layer: a pipe or a device named like a font is refused
  // instead of waited on.
  std::string bytes;
  const platform::Status read = platform::readWholeFile(FileName, bytes, kMaxVectorFontFileBytes);
  if (!read.ok()) {
    AppLog().LogW("Vector font skipped: " + FileName + " (" + read.message + ")");
    return false;
  }
  std::string error;
  std::optional<TVectorFontFull> font = ReadVectorFontFile(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
  if (!font) {
    AppLog().LogW("Vector font skipped: " + FileName + " (" + error + ")");
    return false;
  }
  Container.Fonts.push_back(std::move(*font));
  return true;
}

namespace {

// The font files of a folder in the order the container holds them.
std::vector<std::filesystem::path> fontFiles(const std::string& aFolder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code forms do not throw here: a missing folder simply gives an empty list.
  for (std::filesystem::directory_iterator it(aFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) || !hasBvfExtension(it->path())) continue;
    files.push_back(it->path());
  }
  // Directory iteration has no defined order, yet name lookup and the default font take the first
  // match, so the order is fixed here. The exact comparison settles names that differ only in
  // case.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    const std::string fa = a.filename().string(), fb = b.filename().string();
    if (LessIgnoringCase(fa, fb)) return true;
    if (LessIgnoringCase(fb, fa)) return false;
    return fa < fb;
  });
  return files;
}

std::string programFontFolder() {
  return (std::filesystem::path(platform::programFolder()) / kVectorFontFolder).string();
}

}  // namespace

void LoadVectorFonts(TFontContainer& Container, const std::string& aFolder) {
  ClearVectorFonts(Container);
  for (const auto& path : fontFiles(aFolder)) AddVectorFontFile(Container, path.string());
}

std::string FirstVectorFontName(const std::string& aFolder) {
  for (const auto& path : fontFiles(aFolder)) {
    TFontContainer one;
    if (AddVectorFontFile(one, path.string())) return one.Fonts.front().SimpleFont.Name;
  }
  return {};
}

// Loaded once, on first use; C++ makes concurrent first calls wait for it. Files added to the
// folder later are not picked up while the program runs.
const TFontContainer& VectorFonts() {
  static const TFontContainer fonts = [] {
    TFontContainer c;
    LoadVectorFonts(c, programFontFolder());
    return c;
  }();
  return fonts;
}

// Goes through the folder itself only as far as the first readable font, where VectorFonts would
// load them all for one name.
const std::string& DefaultVectorFontName() {
  static const std::string name = FirstVectorFontName(programFontFolder());
  return name;
}

std::vector<std::string> GetVectorFontNames(const TFontContainer& Container) {
  std::vector<std::string> names;
  for (const TVectorFontFull& f : Container.Fonts) names.push_back(f.SimpleFont.Name);
  return names;
}

// Name must equal the plain style's name exactly, case included, and the first font wins among
// equals. The pointer is good until the container's Fonts change.
const TVectorFont* FindVectorFont(const TFontContainer& Container, const std::string& Name, bool Bold, bool Italic) {
  for (const TVectorFontFull& f : Container.Fonts) {
    if (f.SimpleFont.Name != Name) continue;
    return Bold ? (Italic ? &f.BoldItalicFont : &f.BoldFont) : (Italic ? &f.ItalicFont : &f.SimpleFont);
  }
  return nullptr;
}

void GetVectorFont(const TFontContainer& Container, const std::string& Name, bool Bold, bool Italic,
                   TVectorFont& Font) {
  if (const TVectorFont* found = FindVectorFont(Container, Name, Bold, Italic)) Font = *found;
}

// Turns a Unicode code into the ID a font stores. U+0410 becomes 0x0410 - 0x0250 = 0x01C0 and
// U+044F becomes 0x01FF. The three codes tested first do not follow that rule, which would put
// U+0401 on 0x01B1. Codes up to 0x025F stay as they are.
std::uint32_t MapSymbolCode(std::uint32_t Code) {
  if (Code == 0x0401) return 0x01A8;
  if (Code == 0x0451) return 0x01B8;
  if (Code == 0x2026) return 0x0085;
  if (Code > 0x025F) return Code - 0x0250;
  return Code;
}

// Maps the code first, then takes the first symbol with that ID; null when the font has none.
const TSymbol* FindSymbol(const TVectorFont& Font, std::uint32_t Code) {
  const std::uint32_t id = MapSymbolCode(Code);
  for (const THashItem& item : Font.Symbols) {
    if (item.ID == id) return &item.Symbol;
  }
  return nullptr;
}

// Copies the symbol out, so it does not depend on the font's lifetime. Symbol keeps its old value
// when nothing is found.
bool FindSymbol(const TVectorFont& Font, std::uint32_t Code, TSymbol& Symbol) {
  const TSymbol* s = FindSymbol(Font, Code);
  if (s != nullptr) Symbol = *s;
  return s != nullptr;
}

}  // namespace zt::engine
