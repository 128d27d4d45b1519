/*
 * Pins down how doubles become 32- and 64-bit integers, by rounding with ties to even or by
 * cutting toward zero. Input outside the target range must saturate at the nearer limit, and NaN
 * must give 0.
 */
#include "engine/base/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace zt::engine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndTheRangeIsClamped) {
  struct Case {
    double value;
    int expected;
  };
  // 2147483646.5 is a tie just below the maximum and goes down to the even 2147483646;
  // -2147483648.4 rounds to the minimum itself.
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.6, -3},
      {1e10, kIntMax},
      {-1e10, kIntMin},
      {kInf, kIntMax},
      {-kInf, kIntMin},
      {kNaN, 0},
      {2147483646.5, 2147483646},
      {-2147483648.4, kIntMin},
  };
  for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, SixtyFourBitFormKeepsLargeValues) {
  // Both ties lie beyond 32 bits yet are exact in a double, so the even neighbour is well defined.
  EXPECT_EQ(roundHalfEven64(4294967296.5), 4294967296);
  EXPECT_EQ(roundHalfEven64(-4294967297.5), -4294967298);
  EXPECT_EQ(roundHalfEven64(1e19), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(roundHalfEven64(-1e19), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(roundHalfEven64(kNaN), 0);
}

TEST(TruncChecked, CutsTowardZeroInsideTheRangeAndClampsOutside) {
  struct Case {
    double value;
    int expected;
  };
  // 2147483647.9 exceeds the maximum but still cuts to it; 2147483648.0 is the first value that
  // needs clamping.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.99, 0},
      {-0.99, 0},
      {2147483647.9, kIntMax},
      {2147483648.0, kIntMax},
      {-2147483648.9, kIntMin},
      {-3e9, kIntMin},
      {kInf, kIntMax},
      {-kInf, kIntMin},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(truncChecked(c.value), c.expected) << c.value;

  EXPECT_EQ(truncChecked64(-5e9 - 0.7), -5000000000);
  // This is 2^63, one past the largest result; its negative below is exactly the minimum.
  EXPECT_EQ(truncChecked64(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(truncChecked64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(truncChecked64(-kInf), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(truncChecked64(kNaN), 0);
}

}  // namespace
}  // namespace zt::engine
