#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "foundation/identity.h"
#include "platform/settings/settings.h"

namespace zt {
namespace {

TEST(DateTime, CountsDaysFromTheEndOf1899) {
  struct Case {
    TDateTime value;
    double days;
  };
  const Case cases[] = {
      {TDateTime{}, 0.0},
      {TDateTime{1900, 1, 6, 12}, 7.5},
      {TDateTime{2014, 3, 5}, 41703.0},
      {TDateTime{2014, 3, 5, 18}, 41703.75},
      {TDateTime{1899, 12, 29, 12}, -0.5},
      {TDateTime{2000, 2, 29}, 36585.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_DOUBLE_EQ(DateTimeToDays(c.value), c.days);
    EXPECT_EQ(DaysToDateTime(c.days), c.value);
  }
}

TEST(DateTime, DayCountsKeepTheMillisecond) {
  for (const TDateTime& t : {TDateTime{2024, 2, 29, 23, 59, 59, 999}, TDateTime{1, 1, 1, 0, 0, 0, 1},
                             TDateTime{9999, 12, 31, 23, 59, 59, 999}, TDateTime{1850, 7, 1, 6, 30, 0, 250}}) {
    SCOPED_TRACE(DateTimeToDays(t));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(t)), t);
  }
}

TEST(DateTime, CountsOutsideTheCalendarAreNoDates) {
  const double first = DateTimeToDays(TDateTime{1, 1, 1});
  const double end = DateTimeToDays(TDateTime{9999, 12, 31}) + 1;
  for (const double days : {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), first - 1, end, 1e300}) {
    SCOPED_TRACE(days);
    EXPECT_FALSE(DaysToDateTime(days).has_value());
  }
}

TEST(DateTime, WholeDaysAreFullSpansWithoutSign) {
  struct Case {
    TDateTime a, b;
    std::int64_t days;
  };
  const Case cases[] = {
      {TDateTime{2024, 5, 1, 23}, TDateTime{2024, 5, 3, 22, 59}, 1},
      {TDateTime{2024, 5, 1, 23}, TDateTime{2024, 5, 3, 23}, 2},
      {TDateTime{2024, 5, 3, 23}, TDateTime{2024, 5, 1, 23}, 2},
      {TDateTime{2024, 2, 27}, TDateTime{2024, 3, 2}, 4},  // across a leap day
      {TDateTime{2023, 12, 31, 12}, TDateTime{2024, 1, 1, 11, 59, 59, 999}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeDaysBetween(c.a, c.b), c.days);
  }
}

TEST(DateTime, TheSystemClockIsReadInLocalTime) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "UTC-3", 1);  // three hours east of UTC
  ::tzset();
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
  const TDateTime local = LocalDateTime(when);
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // 1 700 000 000 s after 1970 is 14 November 2023, 22:13:20 UTC.
  EXPECT_EQ(local, (TDateTime{2023, 11, 15, 1, 13, 20, 123}));
  EXPECT_EQ(DateOf(local), (TDateTime{2023, 11, 15}));
}

TEST(DateTime, TheSettingsStoreKeepsADateTimeAsItsDayCount) {
  platform::Settings s;
  ASSERT_TRUE(s.openKey(std::string(kSettingsKey), true));
  EXPECT_FALSE(ReadSettingsDateTime(s, "CheckUpdates").has_value());
  const TDateTime when{2025, 6, 30, 17, 45, 12, 500};
  WriteSettingsDateTime(s, "CheckUpdates", when);
  s.writeString("Broken", "yesterday");
  s.writeFloat("TooFar", 1e9);
  ASSERT_TRUE(s.closeKey().ok());

  platform::Settings again;
  ASSERT_TRUE(again.openKey(std::string(kSettingsKey), false));
  EXPECT_EQ(ReadSettingsDateTime(again, "CheckUpdates"), when);
  EXPECT_DOUBLE_EQ(again.readFloat("CheckUpdates", 0), DateTimeToDays(when));
  EXPECT_FALSE(ReadSettingsDateTime(again, "Broken").has_value());
  EXPECT_FALSE(ReadSettingsDateTime(again, "TooFar").has_value());
}

}  // namespace
}  // namespace zt
