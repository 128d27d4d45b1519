#include "foundation/installed_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace zt {
namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void expectSortedAndUniqueWithoutCase(const std::vector<std::string>& names) {
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(lowered(names[i - 1]), lowered(names[i])) << names[i - 1] << " / " << names[i];
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(InstalledFonts, FilledForCyrillicAndExtendedByOtherSets) {
  // The fixtures are the fonts of fonts-dejavu-core and fonts-liberation2.
  EXPECT_EQ(InstalledFontsCharset(), kCyrillicCharset);
  const std::vector<std::string> cyrillic = InstalledFonts();
  ASSERT_FALSE(cyrillic.empty());
  expectSortedAndUniqueWithoutCase(cyrillic);
  EXPECT_TRUE(contains(cyrillic, "DejaVu Sans"));
  EXPECT_TRUE(contains(cyrillic, "Liberation Sans"));
  EXPECT_FALSE(contains(cyrillic, "DejaVu Math TeX Gyre"));  // no Cyrillic letters

  // Another set adds its families to the list and is remembered.
  FillInstalledFonts(kDefaultCharset);
  EXPECT_EQ(InstalledFontsCharset(), kDefaultCharset);
  const std::vector<std::string> all = InstalledFonts();
  expectSortedAndUniqueWithoutCase(all);
  for (const std::string& name : cyrillic) EXPECT_TRUE(contains(all, name)) << name;
  EXPECT_TRUE(contains(all, "DejaVu Math TeX Gyre"));

  // Filling again adds nothing twice.
  EnumInstalledFonts(kCyrillicCharset);
  EXPECT_EQ(InstalledFonts(), all);
  EXPECT_EQ(InstalledFontsCharset(), kCyrillicCharset);
}

TEST(InstalledFonts, CharsetLanguages) {
  EXPECT_EQ(charsetLanguage(kCyrillicCharset), "ru");
  EXPECT_EQ(charsetLanguage(kAnsiCharset), "en");
  EXPECT_EQ(charsetLanguage(161), "el");
  EXPECT_EQ(charsetLanguage(238), "pl");
  EXPECT_EQ(charsetLanguage(kDefaultCharset), "");
  EXPECT_EQ(charsetLanguage(99), "");
}

}  // namespace
}  // namespace zt
