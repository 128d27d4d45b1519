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
      {"[x]@", "{X}`", false},  // ASCII that differs by the case bit but has no case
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

TEST(CaseFold, LowerCaseUndoesFoldingOfEveryLetterItKnows) {
  const std::string capitals = "ABCXYZ ÀÉÖØÞ АБВЯ ЀЁЂЏ";
  EXPECT_EQ(LowerCase(capitals), "abcxyz àéöøþ абвя ѐёђџ");
  EXPECT_EQ(LowerCase("× ÷ ß 123 _"), "× ÷ ß 123 _");  // no case pair
  EXPECT_EQ(LowerCase("ABC\xD0"), "abc\xD0");          // a cut-off character is kept
  const std::string small = "съешь ещё этих мягких французских булок, café";
  EXPECT_EQ(LowerCase(FoldCase(small)), small);
}

TEST(CaseFold, SameAsciiIgnoresOnlyTheCaseOfAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"WTUse", "wtuse", true}, {"TRUE", "true", true}, {"Tracks", "Track", false},
      {"Ёлка", "ёлка", false},  // only A..Z fold
      {"[", "{", false},        // 0x5B and 0x7B are 0x20 apart but no letters
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameAsciiIgnoringCase(c.a, c.b), c.same);
    EXPECT_EQ(SameAsciiIgnoringCase(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace zt
