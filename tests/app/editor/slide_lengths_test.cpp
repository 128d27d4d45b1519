// The slide editor's length rules: the transition held to its range, and a
// slide never shorter than its two transitions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/editor/core/slide_lengths.h"

namespace zt::app::editor {
namespace {

TEST(SlideLengths, TheTransitionIsHeldToZeroToNineHundredNinetyNineSeconds) {
  struct Case {
    double typed, held;
  };
  const Case cases[] = {{1.5, 1.5}, {0, 0}, {-0.5, 0}, {-1e9, 0}, {999, 999}, {999.5, 999}, {1e12, 999},
                        {std::numeric_limits<double>::infinity(), 999},
                        {-std::numeric_limits<double>::infinity(), 0},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(HeldTransitionLength(c.typed), c.held) << c.typed;
}

TEST(SlideLengths, ASlideLastsAtLeastItsIncomingAndOutgoingTransition) {
  struct Case {
    double length, incoming, outgoing, least;
  };
  const Case cases[] = {
      {7, 1, 1, 7},      // long enough
      {1.5, 1, 1, 2},    // raised to both transitions
      {3, 0, 5, 5},      // the first slide has no incoming one
      {2, 2, 0, 2},      // exactly the least
      {0.5, -1, 0.2, 0.5},  // a negative transition of an old project counts as none
      {std::numeric_limits<double>::quiet_NaN(), 1, 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeastSlideLength(c.length, c.incoming, c.outgoing), c.least)
        << c.length << " " << c.incoming << " " << c.outgoing;
  }
}

}  // namespace
}  // namespace zt::app::editor
