#include "foundation/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zt {
namespace {

struct Utf8Case {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16, DecodesUtf8AndReplacesEachIllFormedSubpart) {
  const std::u16string R = u"\uFFFD";
  const std::vector<Utf8Case> cases = {
      {"empty", "", u""},
      {"ascii", "Ab1", u"Ab1"},
      {"two-byte Cyrillic", "\xD0\x96\xD0\xB0", u"\u0416\u0430"},
      {"three-byte euro", "\xE2\x82\xAC", u"\u20AC"},
      {"four-byte becomes a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"lone continuation", "a\x80z", u"a" + R + u"z"},
      {"sequence cut by end", "\xE2\x82", R},
      {"sequence cut by ascii",
       "\xE2\x82"
       "A",
       R + u"A"},
      {"overlong two-byte", "\xC0\xAF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"encoded surrogate", "\xED\xA0\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"invalid lead bytes", "\xF5\xFF", R + R},
      {"good after bad", "\xFF\xD0\x96", R + u"\u0416"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(Utf16, EncodesUtf8AndReplacesLoneSurrogates) {
  const std::string R = "\xEF\xBF\xBD";
  const std::vector<Utf8Case> cases = {
      {"ascii", "Ab1", u"Ab1"},
      {"cyrillic and euro", "\xD0\x96\xE2\x82\xAC", u"\u0416\u20AC"},
      {"pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"high surrogate at the end", "a" + R, u"a\xD83D"},
      {"high surrogate before a letter", R + "b",
       u"\xD83D"
       u"b"},
      {"lone low surrogate", R, u"\xDE00"},
      {"two highs then a low", R + "\xF0\x9F\x98\x80", u"\xD83D\xD83D\xDE00"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
}

TEST(Utf16, ReadsAndWritesBytesInEitherOrder) {
  const std::vector<std::uint8_t> le = {0x41, 0x00, 0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(utf16FromBytes(le.data(), le.size()), u"A\u0416\xD83D\xDE00");
  const std::vector<std::uint8_t> be = {0x00, 0x41, 0x04, 0x16};
  EXPECT_EQ(utf16FromBytes(be.data(), be.size(), true), u"A\u0416");
  const std::vector<std::uint8_t> odd = {0x41, 0x00, 0x42};
  EXPECT_EQ(utf16FromBytes(odd.data(), odd.size()), u"A\uFFFD");
  EXPECT_EQ(utf16FromBytes(nullptr, 4), u"");

  std::vector<std::uint8_t> out = {0xAA};
  appendUtf16LE(u"A\u0416", out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xAA, 0x41, 0x00, 0x16, 0x04}));
}

TEST(Utf16, EveryByteValueSurvivesARoundTripOrBecomesReplacement) {
  // Well-formed text comes back unchanged; any byte soup comes back as
  // well-formed UTF-8 that converts to the same code units again.
  const std::string text = "Привет, мир! €5 \xF0\x9F\x98\x80";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  std::string soup;
  for (int b = 0; b < 256; ++b) soup += static_cast<char>(b);
  const std::u16string once = utf8ToUtf16(soup);
  EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(once)), once);
}

}  // namespace
}  // namespace zt
