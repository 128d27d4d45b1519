/*
 * Checks how a downloaded body becomes a verdict, with no network or settings involved.
 * DecodeUpdateList turns UTF-16LE bytes into UTF-8 lines, or gives nothing when the mark is
 * missing. JudgeUpdateList then compares the first line with the running version and takes notes
 * from the third line on. Versions are compared in single precision, the type VersionNumber
 * returns, and text that is no number counts as one fixed high version.
 */
#include "app/web/core/update_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf16.h"

namespace zt::app::web {
namespace {

using Lines = std::vector<std::string>;

// The body of an update list: the mark FF FE, then the UTF-16LE text.
std::string listBody(const std::string& text, bool mark = true) {
  std::vector<std::uint8_t> bytes;
  if (mark) bytes = {0xFF, 0xFE};
  appendUtf16LE(utf8ToUtf16(text), bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(UpdateList, IsDecodedIntoLinesAtEveryKindOfBreak) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // A break ends a line instead of separating two, so a final break adds no empty line, while
  // "\r\n" alone is one empty line.
  const Case cases[] = {
      {"1.3\r\n12.05.2025\r\nНовые переходы", {"1.3", "12.05.2025", "Новые переходы"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeUpdateList(listBody(c.text)), c.lines);
  }
}

TEST(UpdateList, AnOddLastByteIsDroppedAndALoneSurrogateReplaced) {
  // The added byte is half of a UTF-16 unit. The second body needs its length given, because its
  // first byte is zero and would end a C string at once.
  EXPECT_EQ(DecodeUpdateList(listBody("1.3\r\nx") + "\x41"), (Lines{"1.3", "x"}));
  // D800 without its low half, then "b".
  EXPECT_EQ(DecodeUpdateList(listBody("a") + std::string("\x00\xD8\x62\x00", 4)), (Lines{"a\xEF\xBF\xBD" "b"}));
}

TEST(UpdateList, ABodyWithoutTheMarkIsNoList) {
  const std::string withoutMark[] = {
      listBody("1.3\r\ndate\r\nnote", false),
      std::string("\xFE\xFF\x00\x31", 4),  // big-endian
      "<html><body>Sign in to the network</body></html>",
      "\xFF",
      "",
  };
  for (const std::string& body : withoutMark) {
    EXPECT_FALSE(DecodeUpdateList(body).has_value()) << body;
  }
  // The mark alone is a valid list without lines, which a caller can tell from a body that is no
  // list.
  EXPECT_EQ(DecodeUpdateList("\xFF\xFE"), Lines{});
}

TEST(UpdateList, TellsANewerVersionOnlyWhenItsNumberIsGreater) {
  struct Case {
    Lines lines;
    UpdateOutcome outcome;
  };
  // Floats near 1.25 lie about 0.00000012 apart: 1.25000001 rounds back to 1.25, while 1.2500002
  // rounds to a greater value.
  const Case cases[] = {
      {{"1.3", "d", "n"}, UpdateOutcome::NewerVersion},
      {{"1.25 ", "d", "n"}, UpdateOutcome::UpToDate},   // the same version behind a blank
      {{"1.2", "d", "n"}, UpdateOutcome::UpToDate},
      {{"abc", "d", "n"}, UpdateOutcome::NewerVersion},  // no number: 99.99
      {{"1,3", "d", "n"}, UpdateOutcome::NewerVersion},  // "," is no decimal mark: 99.99
      {{"1.250", "d", "n"}, UpdateOutcome::UpToDate},
      // Equal to 1.25 in single precision, though not in double.
      {{"1.25000001", "d", "n"}, UpdateOutcome::UpToDate},
      {{"1.2500002", "d", "n"}, UpdateOutcome::NewerVersion},
      {{"2", "d"}, UpdateOutcome::UpToDate},  // fewer than 3 lines
      {{"2"}, UpdateOutcome::UpToDate},
      {{}, UpdateOutcome::UpToDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? "(none)" : c.lines[0]);
    EXPECT_EQ(JudgeUpdateList(c.lines, "1.25").outcome, c.outcome);
  }
}

TEST(UpdateList, ANewerVersionBringsUpToFiveNotes) {
  // Nine lines less version and date leave seven notes, of which the first five are kept.
  const UpdateVerdict many =
      JudgeUpdateList({" 1.3", "01.06.2025", "n1", "n2", "n3", "n4", "n5", "n6", "n7"}, "1.25");
  EXPECT_EQ(many.outcome, UpdateOutcome::NewerVersion);
  EXPECT_EQ(many.version, " 1.3");  // line 1 as it is
  EXPECT_EQ(many.notes, (Lines{"n1", "n2", "n3", "n4", "n5"}));

  const UpdateVerdict one = JudgeUpdateList({"1.3", "01.06.2025", "Только одна"}, "1.25");
  EXPECT_EQ(one.notes, Lines{"Только одна"});
  EXPECT_EQ(JudgeUpdateList({"1.3", "d", "a", "b"}, "1.25").notes, (Lines{"a", "b"}));
  EXPECT_TRUE(JudgeUpdateList({"1.2", "d", "a"}, "1.25").notes.empty());
}

TEST(UpdateList, VersionNumbersUseAPointAndCountOtherTextsAs9999) {
  EXPECT_EQ(VersionNumber("1.25"), 1.25f);
  // The f suffix matters: 1.3 has no exact binary form, so the double 1.3 would not equal the
  // float.
  EXPECT_EQ(VersionNumber(" 1.3 "), 1.3f);
  EXPECT_EQ(VersionNumber("1,3"), kUnknownVersionNumber);
  EXPECT_EQ(VersionNumber("inf"), kUnknownVersionNumber);
  // NaN compares false with every number, so letting it through would make such a list look up to
  // date.
  EXPECT_EQ(VersionNumber("nan"), kUnknownVersionNumber);
  EXPECT_EQ(VersionNumber(""), kUnknownVersionNumber);
  EXPECT_EQ(VersionNumber("99.99"), kUnknownVersionNumber);
}

}  // namespace
}  // namespace zt::app::web
