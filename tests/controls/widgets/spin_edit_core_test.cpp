/*
 * Checks number fields that keep their value as text and read, write, limit and step it. Tables of
 * samples test the free conversion functions, while the edit cores are driven directly through
 * typing, buttons, wheel, keys and loss of focus. A value set by code is limited at once, but
 * typed text only when the focus leaves, so FocusExit must come between setText and a check of the
 * limits.
 */
#include "controls/widgets/spin_edit_core.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::controls {
namespace {

TEST(IntegerSpinEdit, ReadsTheNumberWithoutItsSuffix) {
  struct Case {
    const char* text;
    int value;
  };
  // -7 is the fallback passed below, so those rows hold text that must not read: no digits, a
  // letter between digits, two suffix characters, two signs or a number too large for int. One
  // trailing character is allowed, and the degree sign counts as one although UTF-8 stores it in
  // two bytes.
  const Case cases[] = {
      {"45%", 45},  {"45", 45},   {"", -7},     {"-12%", -12}, {"+8", 8},   {"45°", 45},
      {"%", -7},    {"4a5", -7},  {"45%%", -7}, {"99999999999", -7},      {"  3", 3}, {"+-3", -7},
  };
  for (const Case& c : cases) EXPECT_EQ(readSpinInteger(c.text, -7), c.value) << '"' << c.text << '"';
}

TEST(IntegerSpinEdit, WritesLimitedValuesWithTheSuffix) {
  TsQmSpinEditCore edit;
  std::string shown;
  int writes = 0;
  edit.OnTextChanged = [&](const std::string& t) {
    shown = t;
    ++writes;
  };
  edit.MinValue = 0;
  edit.MaxValue = 100;
  edit.SetAddChar("%");
  EXPECT_EQ(shown, "0%");
  edit.SetValue(45);
  EXPECT_EQ(shown, "45%");
  EXPECT_EQ(edit.GetValue(), 45);
  edit.SetValue(45);  // the value shown already: nothing written
  // One write came from SetAddChar and one from the first SetValue(45); assigning the limits wrote
  // nothing.
  EXPECT_EQ(writes, 2);
  edit.SetValue(300);
  EXPECT_EQ(shown, "100%");
  edit.SetAddChar(" px");  // a new suffix shows the value again
  EXPECT_EQ(shown, "100 px");

  // Typed text reads as typed until the focus leaves.
  edit.SetAddChar("");
  edit.setText("500");
  EXPECT_EQ(edit.GetValue(), 500);
  // Leaving the field rewrites the text within 0 to 100, so 500 becomes 100 here and -4 becomes 0
  // below.
  edit.FocusExit();
  EXPECT_EQ(edit.text(), "100");
  edit.setText("-4");
  edit.FocusExit();
  EXPECT_EQ(edit.text(), "0");
}

// The limits stay at their defaults here. An equal pair switches limiting off in both SetValue and
// FocusExit; otherwise 123456 and -5 would be forced to one number.
TEST(IntegerSpinEdit, EqualLimitsLimitNothing) {
  TsQmSpinEditCore edit;
  edit.SetValue(123456);
  EXPECT_EQ(edit.text(), "123456");
  edit.SetValue(-5);
  EXPECT_EQ(edit.text(), "-5");
  edit.FocusExit();
  EXPECT_EQ(edit.text(), "-5");
}

TEST(IntegerSpinEdit, ButtonsAndWheelStepUnlessReadOnly) {
  TsQmSpinEditCore edit;
  int beeps = 0;
  edit.beep = [&] { ++beeps; };
  edit.MinValue = 0;
  edit.MaxValue = 20;
  edit.Increment = 5;
  edit.SetValue(10);
  edit.UpClick();
  EXPECT_EQ(edit.GetValue(), 15);
  // Three notches of 5 would take 15 to 30, past MaxValue.
  edit.MouseWheel(3);
  EXPECT_EQ(edit.GetValue(), 20);  // limited
  // Counts down from the limited 20, not from 30: 20 - 2 * 5 = 10.
  edit.MouseWheel(-2);
  EXPECT_EQ(edit.GetValue(), 10);
  edit.DownClick();
  EXPECT_EQ(edit.GetValue(), 5);

  int ups = 0;
  edit.OnUpClick = [&] { ++ups; };
  edit.UpClick();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(edit.GetValue(), 5);  // the handler replaces the stepping
  edit.MouseWheel(2);
  EXPECT_EQ(ups, 3) << "each notch of the wheel is one press";
  EXPECT_EQ(edit.GetValue(), 5);
  edit.MouseWheel(-1);
  EXPECT_EQ(edit.GetValue(), 0) << "no handler for down: the default step";

  // ups staying at 3 shows that ReadOnly also blocks the handler. Each blocked attempt beeps once,
  // and the total of 3 shows that hitting MaxValue earlier was silent.
  edit.ReadOnly = true;
  edit.UpClick();
  edit.DownClick();
  edit.MouseWheel(1);
  EXPECT_EQ(edit.GetValue(), 0);
  EXPECT_EQ(ups, 3);
  EXPECT_EQ(beeps, 3);
}

TEST(DecimalSpinEdit, ReadsEitherMarkUnderEitherUserMark) {
  struct Case {
    const char* text;
    bool reads;
    double value;
  };
  // Letters and blanks are skipped, so "1e5" reads as 15 and not as an exponent. A second mark, a
  // sign after a digit or a text without digits fails.
  const Case cases[] = {
      {"1,5", true, 1.5},   {"1.5", true, 1.5},     {"-2.25", true, -2.25}, {"+3", true, 3},
      {"4 s", true, 4},     {"1.5.1", false, 0},    {"abc", false, 0},      {"-", false, 0},
      {"1-", false, 0},     {",5", true, 0.5},      {"7,", true, 7},        {"1e5", true, 15},
  };
  for (const char mark : {'.', ','}) {
    for (const Case& c : cases) {
      double v = -1;
      EXPECT_EQ(readSpinDecimal(c.text, mark, v), c.reads) << c.text << " under " << mark;
      if (c.reads) {
        EXPECT_DOUBLE_EQ(v, c.value) << c.text << " under " << mark;
      }
    }
  }
}

TEST(DecimalSpinEdit, UnreadableTextReadsAsThePreviousValue) {
  TsQmDecimalSpinEditCore edit(',');
  edit.MinValue = 1;
  edit.MaxValue = 999;
  edit.setText("");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 1);
  edit.setText("letters");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 1);  // nothing read before: MinValue
  // The point reads although the user's mark is a comma, and 2.5 then replaces MinValue as the
  // fallback for unreadable text.
  edit.setText("2.5");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 2.5);
  edit.setText("letters");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 2.5);
}

TEST(DecimalSpinEdit, WritesFixedDecimalsWithTheUsersMark) {
  struct Case {
    double value;
    int places;
    char mark;
    const char* text;
  };
  // A negative value that rounds to zero loses its sign: -0.001 at two places gives "0.00".
  const Case cases[] = {
      {1.5, 2, ',', "1,50"},     {1.5, 2, '.', "1.50"}, {4.0, 1, '.', "4.0"},    {123.456, 2, '.', "123.46"},
      {-0.001, 2, '.', "0.00"},  {7, 0, ',', "7"},      {2.345, 3, ',', "2,345"},
  };
  for (const Case& c : cases) EXPECT_EQ(spinDecimalText(c.value, c.places, c.mark), c.text) << c.value;

  TsQmDecimalSpinEditCore edit(',');
  edit.MinValue = 0.3;
  edit.MaxValue = 999;
  edit.Increment = 0.5;
  edit.SetValue(1000);
  EXPECT_EQ(edit.text(), "999,00");
  // 0 is raised to MinValue 0.3, and the step then starts from there: 0.3 + 0.5 = 0.8.
  edit.SetValue(0);
  EXPECT_EQ(edit.text(), "0,30");
  edit.UpClick();
  EXPECT_EQ(edit.text(), "0,80");
  edit.SetDecimalPlaces(1);
  EXPECT_EQ(edit.text(), "0,8");
  edit.setText("5000");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 5000);  // typed: not limited yet
  edit.FocusExit();
  EXPECT_EQ(edit.text(), "999,0");

  // While loading is set, SetValue leaves the text alone; 3 is within the limits and would
  // otherwise show as "3,0".
  edit.loading = true;
  edit.SetValue(3);
  EXPECT_EQ(edit.text(), "999,0");
}

TEST(DecimalSpinEdit, TheKeyFilterKeepsOneMarkAndOneLeadingSign) {
  struct Case {
    const char* text;
    std::size_t caret;
    char32_t key;
    bool accepted;
  };
  // Typing is stricter than reading: only the user's own mark passes. A sign needs caret 0 and no
  // sign yet, and a mark may not go in front of a sign. Backspace and copy pass as control
  // characters, Enter does not.
  const Case cases[] = {
      {"12", 2, U'3', true},    {"12", 2, U',', true},    {"1,2", 3, U',', false},  {"12", 2, U'.', false},
      {"12", 2, U'a', false},   {"12", 0, U'-', true},    {"12", 1, U'-', false},   {"-12", 0, U'+', false},
      {"-12", 0, U',', false},  {"-12", 1, U',', true},   {"12", 2, U'\b', true},   {"12", 2, U'\r', false},
      {"", 0, U'+', true},      {"12", 2, U'\x03', true}, {"1", 1, U'Ж', false},
  };
  for (const Case& c : cases) {
    TsQmDecimalSpinEditCore edit(',');
    edit.setText(c.text);
    EXPECT_EQ(edit.KeyPress(c.key, c.caret), c.accepted) << c.text << " at " << c.caret << " key " << int(c.key);
  }

  TsQmDecimalSpinEditCore whole(',');
  // Without decimal places the mark itself is refused, while digits still pass.
  whole.SetDecimalPlaces(0);
  whole.setText("12");
  EXPECT_FALSE(whole.KeyPress(U',', 2));
  EXPECT_TRUE(whole.KeyPress(U'5', 2));

  TsQmDecimalSpinEditCore locked(',');
  locked.EditorEnabled = false;
  EXPECT_FALSE(locked.KeyPress(U'5', 0));
  EXPECT_FALSE(locked.KeyPress(U'\b', 0));
  EXPECT_TRUE(locked.KeyPress(U'\x03', 0));  // copy still works
}

}  // namespace
}  // namespace zt::controls
