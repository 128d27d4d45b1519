#include "platform/raster/font_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace zt::raster {
namespace {

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The fixtures of these tests are the fonts-dejavu-core and fonts-liberation2 packages.
TEST(FontService, FamiliesResolveToExistingFiles) {
  struct Case {
    const char* family;
    bool bold, italic;
    const char* file;
    const char* found;
  } cases[] = {
      {"Arial", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"arial", true, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
      {"Arial", true, true, "LiberationSans-BoldItalic.ttf", "Liberation Sans"},
      {"Tahoma", false, false, "DejaVuSans.ttf", "DejaVu Sans"},
      {"Tahoma", false, true, "DejaVuSans-Oblique.ttf", "DejaVu Sans"},
      {"Times New Roman", false, true, "LiberationSerif-Italic.ttf", "Liberation Serif"},
      {"Courier New", true, false, "LiberationMono-Bold.ttf", "Liberation Mono"},
      {"DejaVu Serif", false, false, "DejaVuSerif.ttf", "DejaVu Serif"},
      {"DEJAVU SANS MONO", false, false, "DejaVuSansMono.ttf", "DejaVu Sans Mono"},
      {"DejaVu Sans Condensed", false, false, "DejaVuSansCondensed.ttf", "DejaVu Sans Condensed"},
      {"Zqxv Nonexistent Grotesk", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"Zqxv Nonexistent Grotesk", true, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
      {"", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const std::optional<FontFile> f = resolveFontFile(c.family, c.bold, c.italic);
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(isFile(f->path)) << f->path;
    EXPECT_EQ(fileName(f->path), c.file);
    EXPECT_EQ(f->family, c.found);
    EXPECT_EQ(f->faceIndex, 0);
    EXPECT_EQ(f->bold, c.bold);
    EXPECT_EQ(f->italic, c.italic);
  }
}

TEST(FontService, StyleTheFamilyLacksIsReportedAsMissing) {
  // DejaVu Sans Light has one face only: asking for bold answers that face,
  // marked as not bold, so the glyph layer can widen it itself.
  const std::optional<FontFile> f = resolveFontFile("DejaVu Sans Light", true, false);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(fileName(f->path), "DejaVuSans-ExtraLight.ttf");
  EXPECT_FALSE(f->bold);
  const std::optional<FontFile> g = resolveFontFile("DejaVu Sans Light", false, true);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(fileName(g->path), "DejaVuSans-ExtraLight.ttf");
  EXPECT_FALSE(g->italic);
}

TEST(FontService, InstalledFamilies) {
  struct Case {
    const char* family;
    bool installed;
  } cases[] = {
      {"Arial", true},           {"ARIAL", true},          {"Tahoma", true},
      {"Times New Roman", true}, {"Courier New", true},    {"DejaVu Sans", true},
      {"dejavu sans", true},     {"Liberation Serif", true}, {"DejaVu Sans Condensed", true},
      {"Zqxv Nonexistent Grotesk", false}, {"", false},    {"Arial Zqxv", false},
      {"Venecia", false},        {"Elzevir", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isFontFamilyInstalled(c.family), c.installed) << c.family;
}

TEST(FontService, LookAlikeTable) {
  EXPECT_EQ(fontFamilyAlias("Arial"), "Liberation Sans");
  EXPECT_EQ(fontFamilyAlias("times new roman"), "Liberation Serif");
  EXPECT_EQ(fontFamilyAlias("TAHOMA"), "DejaVu Sans");
  EXPECT_EQ(fontFamilyAlias("Courier New"), "Liberation Mono");
  EXPECT_EQ(fontFamilyAlias("Verdanaa"), "");
  EXPECT_EQ(fontFamilyAlias("Liberation Sans"), "");
}

TEST(FontService, CyrillicFamilyListIsSortedAndUnique) {
  const std::vector<std::string> names = installedFontFamilies("ru");
  ASSERT_FALSE(names.empty());
  for (const char* expected : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans",
                               "Liberation Serif", "Liberation Mono", "DejaVu Sans Condensed"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (std::size_t i = 1; i < names.size(); ++i) {
    EXPECT_LT(lowered(names[i - 1]), lowered(names[i])) << names[i - 1] << " / " << names[i];
  }
  // The math font of DejaVu has no Cyrillic letters, and nothing covers a
  // language tag that does not exist.
  EXPECT_EQ(std::find(names.begin(), names.end(), "DejaVu Math TeX Gyre"), names.end());
  const std::vector<std::string> all = installedFontFamilies("");
  EXPECT_NE(std::find(all.begin(), all.end(), "DejaVu Math TeX Gyre"), all.end());
  EXPECT_GT(all.size(), names.size());
  EXPECT_TRUE(installedFontFamilies("zqx").empty());
}

}  // namespace
}  // namespace zt::raster
