#include "foundation/case_fold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zt {
namespace {

TEST(CaseFold, SameTextIgnoresCaseOfAsciiLatinAndCyrillicLetters) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"/Home/User/Templates/A.tmplm", "/home/user/TEMPLATES/a.TMPLM", true},
      {"Привет, Мир", "пРИВЕТ, мИР", true},
      {"Съешь ещё этих мягких булок", "СЪЕШЬ ЕЩЁ ЭТИХ МЯГКИХ БУЛОК", true},
      {"ђ љ њ ћ џ ѐ ѝ", "Ђ Љ Њ Ћ Џ Ѐ Ѝ", true},
      {"café à l'œuvre", "CAFÉ À L'œUVRE", true},
      {"е", "ё", false},
      {"÷", "×", false},  // not a letter pair
      {"a", "b", false},
      {"abc", "abcd", false},
      {"\xD0", "\xD0", true},       // a cut-off character compares byte by byte
      {"\xD1\x80", "\xD0\xA0", true},  // р and Р
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same);
    EXPECT_EQ(SameTextIgnoringCase(c.b, c.a), c.same);
  }
}

TEST(CaseFold, OrderIgnoresCaseAndIsTotal) {
  std::vector<std::string> names = {"b.jpg", "_x.gif", "ель.jpg", "A.png", "B.JPG", "Ёлка.jpg", "a.png", "10.png"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
  // Capitals are the folding target: "_" comes after the letters; Ё (U+0401)
  // before Е (U+0415); names equal but for case keep a fixed order.
  EXPECT_EQ(names,
            (std::vector<std::string>{"10.png", "A.png", "a.png", "B.JPG", "b.jpg", "_x.gif", "Ёлка.jpg", "ель.jpg"}));
}

}  // namespace
}  // namespace zt
