#include "foundation/number_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zt {
namespace {

TEST(NumberHelpers, EitherDecimalMarkUnderEitherUserMark) {
  struct Case {
    const char* text;
    float expected;  // the default -7 where the text is no number
  } cases[] = {
      {"1,5", 1.5f},      {"1.5", 1.5f},       {"-2.25", -2.25f},   {"-2,25", -2.25f},
      {"0", 0.0f},        {"42", 42.0f},       {".5", 0.5f},        {",5", 0.5f},
      {"5.", 5.0f},       {"1e3", 1000.0f},    {"2,5E-1", 0.25f},   {"+4", 4.0f},
      {" 3.5 ", 3.5f},    {"0.1", 0.1f},       {"1e-50", 0.0f},
      {"", -7.0f},        {"   ", -7.0f},      {"abc", -7.0f},      {"1.5x", -7.0f},
      {"1.5.2", -7.0f},   {"1,000.5", -7.0f},  {"inf", -7.0f},      {"-infinity", -7.0f},
      {"nan", -7.0f},     {"NAN", -7.0f},      {"1e39", -7.0f},     {"-1e39", -7.0f},
      {"0x10", -7.0f},    {"--1", -7.0f},      {"+-1", -7.0f},      {"++1", -7.0f},
      {"1 5", -7.0f},     {"e5", -7.0f},       {"\t1", 1.0f},
  };
  for (const Case& c : cases) {
    for (char mark : {'.', ','}) {
      EXPECT_EQ(StrToFloatAnySeparator(c.text, -7.0f, mark), c.expected)
          << "\"" << c.text << "\" with the user's mark " << mark;
    }
  }
}

TEST(NumberHelpers, AnotherUserMarkCountsToo) {
  EXPECT_EQ(StrToFloatAnySeparator("1'5", 0, '\''), 1.5f);
  EXPECT_EQ(StrToFloatAnySeparator("1.5", 0, '\''), 1.5f);
  EXPECT_EQ(StrToFloatAnySeparator("1'5", 0, '.'), 0.0f);
  // A mark that belongs to numbers themselves changes nothing.
  EXPECT_EQ(StrToFloatAnySeparator("-5", 0, '-'), -5.0f);
  EXPECT_EQ(StrToFloatAnySeparator("1e2", 0, 'e'), 100.0f);
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(NumberHelpers, UserDecimalMarkFromTheEnvironment) {
  {
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(userDecimalMark(), '.');
    EXPECT_EQ(StrToFloatAnySeparator("2,75", 0), 2.75f);
  }
  {
    // A locale the system does not have leaves the C mark.
    ScopedEnv all("LC_ALL", "zz_ZQ.UTF-8");
    EXPECT_EQ(userDecimalMark(), '.');
  }
}

TEST(NumberHelpers, Units) {
  EXPECT_EQ(int(u_Px), 0);
  EXPECT_EQ(int(u_Mm), 1);
  EXPECT_EQ(int(u_Cm), 2);
  EXPECT_EQ(int(u_Inch), 3);
}

}  // namespace
}  // namespace zt
