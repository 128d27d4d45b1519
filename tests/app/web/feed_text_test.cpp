/*
 * Pins down the helpers that take feed text and pasted links apart: cutting text from between two
 * marks, finding and checking a video id, reading dates and numbers, and turning bytes into valid
 * UTF-8. Each helper is called directly with literal input and shares no state with the others.
 * Bad input gives a plain fallback value such as an empty string, zero or today's date, so the
 * tables fix which fallback belongs to which input. SCOPED_TRACE names the input of a failing row.
 */
#include "app/web/core/feed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::app::web {
namespace {

TEST(FeedText, TextBetweenTakesTheFirstStartAndTheFirstEndAfterIt) {
  struct Case {
    const char* start;
    const char* text;
    const char* end;
    const char* between;
  };
  // An empty result covers a missing mark, an empty mark and an empty text, so a caller cannot
  // tell these from two marks that touch, as in the row of three quotes.
  const Case cases[] = {
      {"<a>", "x<a>1</a><a>2</a>", "</a>", "1"},
      {"<a>", "</a><a>1</a>", "</a>", "1"},  // the end is looked for after the start
      {"<a>", "<a>1", "</a>", ""},           // no end
      {"<b>", "<a>1</a>", "</a>", ""},       // no start
      {"<A>", "<a>1</a>", "</a>", ""},       // letter case counts
      {"", "<a>1</a>", "</a>", ""},
      {"<a>", "", "</a>", ""},
      {"<a>", "<a>1</a>", "", ""},
      {"'", "'''", "'", ""},
      {"ab", "aab", "b", ""},  // the end may follow the start at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextBetween(c.start, c.text, c.end), c.between);
  }
}

TEST(FeedText, TheIdOfAPastedLink) {
  const std::string shortHost = "short.video.example";
  struct Case {
    const char* link;
    const char* id;
  };
  // What stands in the id's place must still be eleven characters of the id alphabet:
  // "watch?v=Ab3_dEf" offers seven and gives an empty string, not a shortened id.
  const Case cases[] = {
      {"https://www.video.example/watch?v=Ab3_dEf-9Xy", "Ab3_dEf-9Xy"},
      {"https://www.video.example/watch?v=Ab3_dEf-9Xy&t=42s", "Ab3_dEf-9Xy"},
      {"https://www.video.example/watch?feature=share&v=Ab3_dEf-9Xy#x", "Ab3_dEf-9Xy"},
      {"https://short.video.example/Ab3_dEf-9Xy", "Ab3_dEf-9Xy"},
      {"http://short.video.example/x/Ab3_dEf-9Xy?si=share", "Ab3_dEf-9Xy"},
      {"https://elsewhere.example/Ab3_dEf-9Xy", ""},   // neither form
      {"short.video.example", ""},                     // no "/"
      {"https://short.video.example/Ab3_dEf", ""},     // too short
      {"watch?v=Ab3_dEf", ""},
      {"watch?v=Ab3 dEf-9Xy", ""},
      {"watch?v=Ab3'dEf-9Xy", ""},
      {"watch?v=../../x?a=b#c", ""},
      {"watch?v=Ab3%2fEf-9Xy", ""},
      {"watch?v=Абв_dEf-9Xy", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(ExtractYouTubeId(c.link, shortHost), c.id);
  }
  // Without a short-link host only the "v=" form is known.
  EXPECT_EQ(ExtractYouTubeId("https://short.video.example/Ab3_dEf-9Xy", ""), "");
}

TEST(FeedText, AVideoIdIsElevenCharactersOfItsAlphabet) {
  EXPECT_TRUE(IsValidYouTubeId("Ab3_dEf-9Xy"));
  EXPECT_TRUE(IsValidYouTubeId("___________"));
  EXPECT_FALSE(IsValidYouTubeId("Ab3_dEf-9X"));
  EXPECT_FALSE(IsValidYouTubeId("Ab3_dEf-9Xyz"));
  EXPECT_FALSE(IsValidYouTubeId("Ab3_dEf+9Xy"));
  // The length of 11 keeps the zero byte in the string; without it the text would stop after seven
  // characters and fail for its length alone.
  EXPECT_FALSE(IsValidYouTubeId(std::string("Ab3_dEf\0009Xy", 11)));
  EXPECT_FALSE(IsValidYouTubeId(""));
}

TEST(FeedText, AFeedDateIsItsFirstTenCharacters) {
  const TDateTime today{2025, 6, 30, 14, 5, 0};
  const TDateTime todayDate{2025, 6, 30};
  struct Case {
    const char* text;
    TDateTime date;
  };
  // Dashes in the fifth and eighth places decide the fallback. "2013-05-" has both but no day and
  // gives today, without the time of day; "2013-05" lacks the second and gives the zero date.
  const Case cases[] = {
      {"2013-05-02T10:20:30.000Z", TDateTime{2013, 5, 2}},
      {"2012-02-29", TDateTime{2012, 2, 29}},
      {"2013-02-30T00:00:00.000Z", todayDate},  // no such day
      {"2013-13-01", todayDate},
      {"abcd-ef-gh", todayDate},
      {"2013-05-", todayDate},
      {"20130502", TDateTime{}},  // no dashes: the zero date
      {"2013-5-02", TDateTime{}},
      {"2013-05", TDateTime{}},
      {"", todayDate},
      {" \t ", todayDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFeedDate(c.text, today), c.date);
  }
}

TEST(FeedText, BytesBecomeUtf8WithReplacements) {
  EXPECT_EQ(StreamToUTF8Text("Лето \xE2\x80\x94 2013"), "Лето \xE2\x80\x94 2013");
  // The literals are split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(StreamToUTF8Text("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(StreamToUTF8Text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // an encoded surrogate
}

TEST(FeedText, NumbersAndBlanks) {
  EXPECT_EQ(RemoveSpaces(" Ab3 _dEf-9Xy "), "Ab3_dEf-9Xy");
  EXPECT_EQ(RemoveSpaces("\tx\t"), "\tx\t");
  EXPECT_EQ(FeedNumber("215"), 215);
  EXPECT_EQ(FeedNumber(" 42 "), 42);
  EXPECT_EQ(FeedNumber("-3"), -3);
  EXPECT_EQ(FeedNumber("2147483647"), 2147483647);
  // One past the largest 32-bit value gives 0 instead of wrapping, the same answer as for text
  // that is no number.
  EXPECT_EQ(FeedNumber("2147483648"), 0);
  EXPECT_EQ(FeedNumber("99999999999999999999999"), 0);
  EXPECT_EQ(FeedNumber("12a"), 0);
  EXPECT_EQ(FeedNumber("1.5"), 0);
  EXPECT_EQ(FeedNumber(""), 0);
}

}  // namespace
}  // namespace zt::app::web
