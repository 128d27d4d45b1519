#include "platform/raster/font_service.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace zt::raster {
namespace {

struct Alias {
  std::string_view family;
  std::string_view lookAlike;
};

constexpr std::array<Alias, 4> kAliases{{
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
}};

const FcChar8* fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

bool sameFamily(const std::string& a, const std::string& b) { return FcStrCmpIgnoreCase(fc(a), fc(b)) == 0; }

// The first `count` characters of a UTF-8 text, never splitting a character.
std::string firstCharacters(std::string_view s, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == count) return std::string(s.substr(0, i));
      ++seen;
    }
  }
  return std::string(s);
}

void addFamilies(FcPattern* font, std::vector<std::string>& out) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    out.emplace_back(reinterpret_cast<const char*>(name));
}

bool fileExists(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The fontconfig state of the process: made at the first call and kept for the
// life of the process (never destroyed, so no thread can outlive it). One
// mutex guards every fontconfig call and the caches.
class FontCatalog {
 public:
  static FontCatalog& instance() {
    static FontCatalog* catalog = new FontCatalog;
    return *catalog;
  }

  bool hasFamily(const std::string& family) {
    std::lock_guard lock(mutex_);
    return hasFamilyLocked(family);
  }

  std::optional<FontFile> resolve(std::string_view family, bool bold, bool italic) {
    std::lock_guard lock(mutex_);
    auto key = std::make_tuple(familyKey(family), bold, italic);
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
    std::optional<FontFile> found = resolveLocked(std::string(family), bold, italic);
    resolved_.emplace(std::move(key), found);
    return found;
  }

  std::vector<std::string> familiesFor(std::string_view lang) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (config_ == nullptr) return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (!lang.empty()) {
      FcLangSet* langs = FcLangSetCreate();
      FcLangSetAdd(langs, fc(std::string(lang)));
      FcPatternAddLangSet(pattern, FC_LANG, langs);
      FcLangSetDestroy(langs);
    }
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    if (FcFontSet* set = FcFontList(config_, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) addFamilies(set->fonts[i], names);
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (std::string& n : names) n = firstCharacters(n, kMaxFontFamilyLength);
    std::sort(names.begin(), names.end(), familyLess);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

 private:
  FontCatalog() {
    config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    if (FcFontSet* set = FcFontList(config_, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) addFamilies(set->fonts[i], families_);
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }

  bool hasFamilyLocked(const std::string& family) const {
    return std::any_of(families_.begin(), families_.end(),
                       [&](const std::string& f) { return sameFamily(f, family); });
  }

  // fontconfig's best match for the pattern; `family` empty means any family
  // will do, otherwise the match must carry that family name.
  std::optional<FontFile> match(const std::string& family, const char* generic, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, fc(family.empty() ? std::string(generic) : family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr) return std::nullopt;

    std::optional<FontFile> answer;
    FcChar8* file = nullptr;
    FcBool outline = FcFalse;
    std::vector<std::string> names;
    addFamilies(font, names);
    // The font's own spelling of the family asked for (or its first family).
    auto spelled = family.empty() ? names.begin()
                                  : std::find_if(names.begin(), names.end(),
                                                 [&](const std::string& n) { return sameFamily(n, family); });
    const bool familyFits = spelled != names.end();
    if (familyFits && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
        fileExists(reinterpret_cast<const char*>(file))) {
      FontFile f;
      f.path = reinterpret_cast<const char*>(file);
      int index = 0;
      if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) f.faceIndex = index;
      f.family = *spelled;
      faceStyle(file, index, f.bold, f.italic);
      answer = std::move(f);
    }
    FcPatternDestroy(font);
    return answer;
  }

  // The style of the face as the font set lists it. (A match reports the
  // style asked for when fontconfig would embolden or slant the face itself.)
  void faceStyle(const FcChar8* file, int index, bool& bold, bool& italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, file);
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
    if (FcFontSet* set = FcFontList(config_, pattern, objects)) {
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (set->nfont > 0) {
        if (FcPatternGetInteger(set->fonts[0], FC_WEIGHT, 0, &weight) == FcResultMatch)
          bold = weight >= FC_WEIGHT_DEMIBOLD;
        if (FcPatternGetInteger(set->fonts[0], FC_SLANT, 0, &slant) == FcResultMatch)
          italic = slant != FC_SLANT_ROMAN;
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }

  std::optional<FontFile> resolveLocked(const std::string& family, bool bold, bool italic) {
    if (config_ == nullptr) return std::nullopt;
    std::vector<std::string> candidates;
    auto addWithAlias = [&](const std::string& name) {
      candidates.push_back(name);
      if (std::string_view a = fontFamilyAlias(name); !a.empty()) candidates.emplace_back(a);
    };
    if (!family.empty()) addWithAlias(family);
    addWithAlias(std::string(kFallbackFontFamily));
    candidates.emplace_back("DejaVu Sans");
    for (const std::string& name : candidates) {
      if (!hasFamilyLocked(name)) continue;
      if (std::optional<FontFile> f = match(name, nullptr, bold, italic)) return f;
    }
    return match(std::string(), "sans-serif", bold, italic);
  }

  std::mutex mutex_;
  FcConfig* config_ = nullptr;
  std::vector<std::string> families_;
  std::map<std::tuple<std::string, bool, bool>, std::optional<FontFile>> resolved_;
};

}  // namespace

std::string_view fontFamilyAlias(std::string_view family) {
  const std::string lowered = familyKey(family);
  for (const Alias& a : kAliases)
    if (familyKey(a.family) == lowered) return a.lookAlike;
  return {};
}

bool isFontFamilyInstalled(std::string_view family) {
  if (family.empty()) return false;
  FontCatalog& catalog = FontCatalog::instance();
  if (catalog.hasFamily(std::string(family))) return true;
  const std::string_view lookAlike = fontFamilyAlias(family);
  return !lookAlike.empty() && catalog.hasFamily(std::string(lookAlike));
}

std::optional<FontFile> resolveFontFile(std::string_view family, bool bold, bool italic) {
  return FontCatalog::instance().resolve(family, bold, italic);
}

std::vector<std::string> installedFontFamilies(std::string_view lang) {
  return FontCatalog::instance().familiesFor(lang);
}

std::string familyKey(std::string_view family) {
  std::string key(family);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}

bool familyLess(const std::string& a, const std::string& b) {
  const std::string ka = familyKey(a), kb = familyKey(b);
  return ka != kb ? ka < kb : a < b;
}

}  // namespace zt::raster
