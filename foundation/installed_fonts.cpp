#include "foundation/installed_fonts.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "platform/raster/font_service.h"

namespace zt {
namespace {

struct FontList {
  std::mutex mutex;
  bool filled = false;
  std::vector<std::string> names;
  int charset = kCyrillicCharset;
};

FontList& fontList() {
  static FontList* list = new FontList;
  return *list;
}

void enumLocked(FontList& list, int charset) {
  for (std::string& name : zt::raster::installedFontFamilies(charsetLanguage(charset))) {
    const std::string key = raster::familyKey(name);
    const bool known = std::any_of(list.names.begin(), list.names.end(),
                                   [&](const std::string& n) { return raster::familyKey(n) == key; });
    if (!known) list.names.push_back(std::move(name));
  }
  list.charset = charset;
  list.filled = true;
  std::sort(list.names.begin(), list.names.end(), raster::familyLess);
}

FontList& filledList() {
  FontList& list = fontList();
  if (!list.filled) enumLocked(list, kCyrillicCharset);
  return list;
}

}  // namespace

std::string_view charsetLanguage(int charset) {
  static constexpr std::array<std::pair<int, std::string_view>, 16> kLanguages{{
      {0, "en"},       // ANSI
      {77, "en"},      // Macintosh Roman
      {128, "ja"},     // Shift JIS
      {129, "ko"},     // Hangul
      {130, "ko"},     // Johab
      {134, "zh-cn"},  // GB 2312
      {136, "zh-tw"},  // Big5
      {161, "el"},     // Greek
      {162, "tr"},     // Turkish
      {163, "vi"},     // Vietnamese
      {177, "he"},     // Hebrew
      {178, "ar"},     // Arabic
      {186, "lt"},     // Baltic
      {204, "ru"},     // Cyrillic
      {222, "th"},     // Thai
      {238, "pl"},     // Central European
  }};
  for (const auto& [set, lang] : kLanguages)
    if (set == charset) return lang;
  return {};
}

void EnumInstalledFonts(int charset) {
  FontList& list = fontList();
  std::lock_guard lock(list.mutex);
  enumLocked(list, charset);
}

void FillInstalledFonts(int charset) { EnumInstalledFonts(charset); }

std::vector<std::string> InstalledFonts() {
  FontList& list = fontList();
  std::lock_guard lock(list.mutex);
  return filledList().names;
}

int InstalledFontsCharset() {
  FontList& list = fontList();
  std::lock_guard lock(list.mutex);
  return filledList().charset;
}

}  // namespace zt
