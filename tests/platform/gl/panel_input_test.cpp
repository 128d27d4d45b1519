#include "platform/gl/panel_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zt::gl {
namespace {

TEST(ToPhysicalPixels, RoundsHalfToEvenAndClamps) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    double logical, ratio;
    int want;
  } cases[] = {
      {10, 1, 10},      {10, 2, 20},         {7, 1.25, 9},        // 8.75
      {10.25, 2, 20},   {10.75, 2, 22},      {-2.25, 2, -4},       // halves to even
      {101, 1.5, 152},  {-3, 1.5, -4},       {0.2, 2, 0},
      {1e300, 2, kMax}, {-1e300, 2, kMin},   {std::nan(""), 2, 0},
      {5, std::numeric_limits<double>::infinity(), kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toPhysicalPixels(c.logical, c.ratio), c.want) << c.logical << " x " << c.ratio;
  }
}

// One step of a pointer story: a press (button, x, y, time) or a move.
struct Step {
  bool press;
  MouseButton button;
  int x, y;
  std::uint64_t time;
};

std::vector<bool> pressVerdicts(const std::vector<Step>& steps) {
  DoubleClickTracker tracker(400, 5);
  std::vector<bool> verdicts;
  for (const Step& s : steps) {
    if (s.press) {
      verdicts.push_back(tracker.press(s.button, s.x, s.y, s.time));
    } else {
      tracker.move(s.x, s.y);
    }
  }
  return verdicts;
}

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;
Step press(MouseButton b, int x, int y, std::uint64_t t) { return {true, b, x, y, t}; }
Step move(int x, int y) { return {false, MouseButton::None, x, y, 0}; }

TEST(DoubleClickTracker, PairsQuickPressesOfOneButtonInPlace) {
  const struct {
    std::string name;
    std::vector<Step> steps;
    std::vector<bool> want;
  } cases[] = {
      {"two quick presses", {press(L, 10, 10, 1000), press(L, 10, 10, 1399)}, {false, true}},
      {"at the interval", {press(L, 10, 10, 1000), press(L, 10, 10, 1400)}, {false, false}},
      {"same time stamp", {press(L, 10, 10, 1000), press(L, 10, 10, 1000)}, {false, true}},
      {"other button", {press(L, 10, 10, 1000), press(R, 10, 10, 1100)}, {false, false}},
      {"other button then its own pair",
       {press(L, 10, 10, 1000), press(R, 10, 10, 1100), press(R, 10, 10, 1200)},
       {false, false, true}},
      {"third press starts afresh",
       {press(L, 10, 10, 1000), press(L, 10, 10, 1100), press(L, 10, 10, 1200), press(L, 10, 10, 1300)},
       {false, true, false, true}},
      {"second press within the distance", {press(L, 10, 10, 1000), press(L, 15, 5, 1100)}, {false, true}},
      {"second press too far", {press(L, 10, 10, 1000), press(L, 16, 10, 1100)}, {false, false}},
      {"pointer strayed and came back",
       {press(L, 10, 10, 1000), move(30, 10), move(10, 10), press(L, 10, 10, 1100)},
       {false, false}},
      {"small moves keep the pair",
       {press(L, 10, 10, 1000), move(12, 13), move(9, 8), press(L, 11, 11, 1100)},
       {false, true}},
      {"clock went backwards", {press(L, 10, 10, 1000), press(L, 10, 10, 900)}, {false, false}},
      {"time stamps wrap",
       {press(L, 10, 10, std::numeric_limits<std::uint64_t>::max() - 50), press(L, 10, 10, 100)},
       {false, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(pressVerdicts(c.steps), c.want) << c.name;
}

TEST(DoubleClickTracker, ResetForgetsThePendingPress) {
  DoubleClickTracker tracker(400, 5);
  EXPECT_FALSE(tracker.press(L, 0, 0, 10));
  tracker.reset();
  EXPECT_FALSE(tracker.press(L, 0, 0, 20));
  EXPECT_TRUE(tracker.press(L, 0, 0, 30));
}

}  // namespace
}  // namespace zt::gl
