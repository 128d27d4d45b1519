// The review prompt's schedule on the settings store with an injected wall
// clock: the first start only notes the date, the first prompt comes 5
// whole days later, the next ones 20 days after the previous, and "no more"
// ends them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/start/review_schedule.h"
#include "foundation/date_time.h"
#include "foundation/identity.h"
#include "platform/settings/settings.h"

namespace zt::app {
namespace {

// Plays a series of program starts against ShowReviewIfDue with a clock set by hand, and records
// when the prompt callback runs. startAt moves the clock and makes the call; stored and exists
// read back what it left in the settings. The starts of one test build on each other through that
// store, so their order matters, and each test needs a store without review values from another.
TDateTime day(double days) { return *DaysToDateTime(46000.0 + days); }

class ReviewScheduleTest : public ::testing::Test {
 protected:
  ReviewScheduleTest() {
    // Reads clock through this at each call, so a change made later by startAt reaches the
    // context.
    context.now = [this] { return clock; };
  }
  // One start of the program at `days` after the first: whether it prompted.
  bool startAt(double days, bool tickNoMore = false) {
    clock = day(days);
    return ShowReviewIfDue(context, [&] {
      prompts.push_back(days);
      return tickNoMore;
    });
  }
  std::optional<TDateTime> stored(const char* name) const {
    platform::Settings settings;
    if (!settings.openKey(std::string(kSettingsKey), false)) return std::nullopt;
    return ReadSettingsDateTime(settings, name);
  }
  bool exists(const char* name) const {
    platform::Settings settings;
    return settings.openKey(std::string(kSettingsKey), false) && settings.valueExists(name);
  }

  AppContext context;
  TDateTime clock;
  std::vector<double> prompts;
};

TEST_F(ReviewScheduleTest, TheFirstPromptComesFiveDaysAfterTheFirstStartTheNextTwentyDaysAfterThat) {
  EXPECT_FALSE(startAt(0)) << "the first start only notes its date";
  EXPECT_EQ(stored(kLastReviewDateValue), day(0));
  EXPECT_FALSE(exists(kReviewShow5DaysValue));
  // Only whole days count, so 4.99 is four. This start must also leave the stored date at 0, or
  // the one at 5 would be 0.01 days away and would not prompt.
  EXPECT_FALSE(startAt(4.99));
  EXPECT_TRUE(startAt(5));
  EXPECT_TRUE(exists(kReviewShow5DaysValue));
  EXPECT_EQ(stored(kLastReviewDateValue), day(5)) << "the prompt moves the date";
  EXPECT_FALSE(startAt(5.5)) << "not again on the same day";
  EXPECT_FALSE(startAt(24)) << "19 days after the prompt";
  EXPECT_TRUE(startAt(25));
  EXPECT_FALSE(startAt(44.9));
  EXPECT_TRUE(startAt(45.0));
  EXPECT_EQ(prompts, (std::vector<double>{5, 25, 45}));
}

TEST_F(ReviewScheduleTest, DaysCountWithoutSignSoAClockSetBackCountsToo) {
  EXPECT_FALSE(startAt(10));
  // The stored 10 has to stay here: if it moved to 6, the start at 5 would be only one day away.
  EXPECT_FALSE(startAt(6)) << "4 days back";
  EXPECT_TRUE(startAt(5)) << "5 days back";
}

TEST_F(ReviewScheduleTest, NoMoreStopsEveryLaterPrompt) {
  EXPECT_FALSE(startAt(0));
  EXPECT_TRUE(startAt(5, true));
  EXPECT_TRUE(exists(kReviewNoShowValue));
  for (double later : {25.0, 100.0, 1000.0}) EXPECT_FALSE(startAt(later)) << later;
  EXPECT_EQ(prompts, (std::vector<double>{5}));
}

TEST_F(ReviewScheduleTest, AnUnreadableDateStartsTheCountAgainAndAFailingPromptCountsAsNone) {
  {
    platform::Settings settings;
    ASSERT_TRUE(settings.openKey(std::string(kSettingsKey), true));
    settings.writeString(kLastReviewDateValue, "not a date");
  }
  EXPECT_FALSE(startAt(50));
  EXPECT_EQ(stored(kLastReviewDateValue), day(50));
  // Ten days after the stored 50 a prompt is due, so the callback runs and its exception must turn
  // into false. The call bypasses startAt, hence the clock is set by hand.
  clock = day(60);
  EXPECT_FALSE(ShowReviewIfDue(context, []() -> bool { throw std::runtime_error("no window"); }));
}

}  // namespace
}  // namespace zt::app
