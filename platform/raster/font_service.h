#pragma once
// Font lookup by family name through fontconfig.
//
// The font set is read once per process, at the first call, and kept: fonts
// installed while the program runs are not seen (like the screen font list a
// desktop program reads at start). Family names compare without letter case.
// Every function may be called from any thread.
//
// Families that documents name but free systems lack are drawn with metric or
// look-alike free fonts: "Arial" with Liberation Sans, "Tahoma" with DejaVu
// Sans, "Times New Roman" with Liberation Serif, "Courier New" with Liberation
// Mono. A family that is installed under its own name always wins over its
// look-alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::raster {

// The family every missing family falls back to.
inline constexpr std::string_view kFallbackFontFamily = "Arial";

// The longest family name the installed-family list carries, in characters.
inline constexpr std::size_t kMaxFontFamilyLength = 64;

struct FontFile {
  std::string path;     // an existing font file
  long faceIndex = 0;   // the face inside the file (fontconfig's index, FreeType's face_index)
  std::string family;   // the family that was found (for "Arial": "Liberation Sans")
  bool bold = false;    // the face itself is bold (weight demibold or more)
  bool italic = false;  // the face itself is italic or oblique
};

// The look-alike family for a family that documents name ("Arial" ->
// "Liberation Sans"), or an empty text when the table has none.
std::string_view fontFamilyAlias(std::string_view family);

// True when a font of that family is installed (any font, scalable or not), or
// when the family's look-alike is.
bool isFontFamilyInstalled(std::string_view family);

// The font file that draws `family` in the style asked for: the family itself
// when installed, else its look-alike, else the file of kFallbackFontFamily,
// else DejaVu Sans, else whatever outline font fontconfig offers for
// "sans-serif". Only outline (scalable) fonts are answered. Empty only when the
// system has no outline font at all. When the family has no bold or italic
// face, the nearest face is answered and `bold`/`italic` tell what it is.
std::optional<FontFile> resolveFontFile(std::string_view family, bool bold, bool italic);

// Every family name of the scalable fonts that cover the language (an
// RFC 3066 tag as fontconfig knows them, e.g. "ru"; an empty tag: all scalable
// fonts), each cut to kMaxFontFamilyLength characters, sorted without letter
// case (ties in byte order), each name once.
std::vector<std::string> installedFontFamilies(std::string_view lang);

// A family name with its ASCII capitals made small: the key under which
// family names compare without letter case.
std::string familyKey(std::string_view family);
// The order of installedFontFamilies: without letter case, ties in byte order.
bool familyLess(const std::string& a, const std::string& b);

}  // namespace zt::raster
