#pragma once
// The installed-font list of the 2D library: the families of the scalable
// fonts that cover a character set, kept sorted, with the character set it was
// last filled for. It is filled for Cyrillic (204) at its first use. Safe to
// use from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace zt {

inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kCyrillicCharset = 204;

// The language whose fonts stand for a Windows character set ("ru" for 204,
// "en" for 0, ...); empty for the default character set (1) and any set the
// table does not know, meaning every scalable font.
std::string_view charsetLanguage(int charset);

// Adds every family of the character set (names up to 64 characters) that is
// not in the list yet (compared without letter case), remembers the character
// set and sorts the list without letter case.
void EnumInstalledFonts(int charset);

// The same; a desktop program enumerates on the screen here.
void FillInstalledFonts(int charset);

// A copy of the list, and the character set it was filled for.
std::vector<std::string> InstalledFonts();
int InstalledFontsCharset();

}  // namespace zt
