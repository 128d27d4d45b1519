#pragma once
// The vector fonts of the extruded 3D text: one ".bvf" file per family in
// "Resources/3D Fonts/" of the program folder, each with four styles (plain,
// bold, italic, bold italic), each style a table of glyphs with their outer
// and hole contours (line lists) and a ready-made triangle mesh of the front
// face. Coordinates are glyph units with y up, the pen at (0, 0).
//
// File layout (little-endian, no signature, nothing between the records):
//   style   = i32 name length n, n name bytes (Windows-1251, up to the first
//             zero), u8 bold, u8 italic, u32 font size, u32 spline steps,
//             i32 symbol count, symbols
//   symbol  = u32 ID, 20 bytes of metrics (u32 black-box width, u32 height,
//             i32 origin x, i32 origin y, i16 cell increment x, i16 y),
//             i32 outer count, outer geometries, i32 hole count, hole
//             geometries, one face geometry
//   geometry = i32 vertex count v, v * (f32 x, f32 y), i32 index count k,
//             k * u16
//
// The reader trusts nothing in a file: every count is checked against the
// bytes left, every index against its vertex count, every coordinate for
// being finite and within +-1e6; a file that fails any check is skipped whole with a log line.
// Contours whose index list is shorter than two indices (after the trailing
// degenerate edges are trimmed) are dropped.
//
// VectorFonts() is filled once, on first use, from the program folder, and
// is read-only afterwards: any thread may read it without a lock, and the
// 3D text layers refer to its styles rather than copying them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/gpu/vectors.h"

namespace zt::engine {

struct TGlyphMetrics {
  std::uint32_t gmBlackBoxX = 0;
  std::uint32_t gmBlackBoxY = 0;
  std::int32_t gmptGlyphOriginX = 0;
  std::int32_t gmptGlyphOriginY = 0;
  std::int16_t gmCellIncX = 0;  // the advance width, the only field in use
  std::int16_t gmCellIncY = 0;
  friend bool operator==(const TGlyphMetrics&, const TGlyphMetrics&) = default;
};

struct TFontGeometry {
  std::vector<TVector2> Vertices;
  std::vector<std::uint16_t> Indices;
  friend bool operator==(const TFontGeometry&, const TFontGeometry&) = default;
};

struct TSymbol {
  TGlyphMetrics Metrics;
  std::vector<TFontGeometry> PlusPolygons;   // outer contours, line lists
  std::vector<TFontGeometry> MinusPolygons;  // hole contours, line lists
  TFontGeometry Triangles;                   // the front face, index triples
  friend bool operator==(const TSymbol&, const TSymbol&) = default;
};

struct THashItem {
  std::uint32_t ID = 0;  // the symbol code (see MapSymbolCode)
  TSymbol Symbol;
  friend bool operator==(const THashItem&, const THashItem&) = default;
};

struct TVectorFont {
  std::string Name;  // UTF-8
  bool Bold = false;
  bool Italic = false;
  std::uint32_t FontSize = 0;
  std::uint32_t NumPerSpline = 0;
  std::vector<THashItem> Symbols;
  friend bool operator==(const TVectorFont&, const TVectorFont&) = default;
};

struct TVectorFontFull {
  TVectorFont SimpleFont, BoldFont, ItalicFont, BoldItalicFont;
  friend bool operator==(const TVectorFontFull&, const TVectorFontFull&) = default;
};

struct TFontContainer {
  std::vector<TVectorFontFull> Fonts;
};

// The folder of the font files below the program folder.
inline constexpr const char* kVectorFontFolder = "Resources/3D Fonts";
// A font file larger than this is no font of ours (those are about 2 MB).
inline constexpr std::uint64_t kMaxVectorFontFileBytes = 256ull << 20;

// The process-wide fonts, loaded from the program folder on first use.
const TFontContainer& VectorFonts();

// Empties the container, then adds every ".bvf" file (extension in any case;
// folders left out) of aFolder, sorted by name ignoring case. A missing
// folder leaves the container empty.
void LoadVectorFonts(TFontContainer& Container, const std::string& aFolder);
// The plain style's name of the font LoadVectorFonts would put first (the
// first file that reads), read without keeping any font; empty when none
// reads.
std::string FirstVectorFontName(const std::string& aFolder);
// FirstVectorFontName of the program folder's fonts, read once: the font a
// new 3D text layer takes, known without loading every font (a few
// megabytes that only a drawn or edited 3D text needs).
const std::string& DefaultVectorFontName();
void ClearVectorFonts(TFontContainer& Container);
// Reads one file and appends it; false (logged, nothing appended) when the
// file cannot be read, is not a regular file (a pipe is refused, never waited
// on), is larger than kMaxVectorFontFileBytes or is not a sound font file.
bool AddVectorFontFile(TFontContainer& Container, const std::string& FileName);

// The font of a whole file from its bytes; nothing when the bytes are not a
// sound font file (aError, when given, then says why).
std::optional<TVectorFontFull> ReadVectorFontFile(std::span<const std::uint8_t> aBytes,
                                                  std::string* aError = nullptr);
// The bytes of a font file (the writer of the font converter).
std::vector<std::uint8_t> WriteVectorFontFile(const TVectorFontFull& aFont);

// Removes the last two indices while the last equals the one before it.
void TrimContourIndices(std::vector<std::uint16_t>& aIndices);

// The plain style's name of every font, in container order.
std::vector<std::string> GetVectorFontNames(const TFontContainer& Container);
// The plain, bold, italic or bold-italic style of the first family named
// exactly Name, in the container; null when none matches.
const TVectorFont* FindVectorFont(const TFontContainer& Container, const std::string& Name, bool Bold, bool Italic);
// Copies the style FindVectorFont finds into Font; Font stays unchanged when
// none matches.
void GetVectorFont(const TFontContainer& Container, const std::string& Name, bool Bold, bool Italic,
                   TVectorFont& Font);

// The symbol code stored for a UTF-16 code unit: Ё and ё at 0x1A8 and 0x1B8,
// the ellipsis at 0x85, any other code above 0x25F lowered by 0x250 (so the
// basic Cyrillic letters land on their Windows-1251 code plus 256).
std::uint32_t MapSymbolCode(std::uint32_t Code);
// The glyph of a character (after MapSymbolCode), or null.
const TSymbol* FindSymbol(const TVectorFont& Font, std::uint32_t Code);
bool FindSymbol(const TVectorFont& Font, std::uint32_t Code, TSymbol& Symbol);

}  // namespace zt::engine
