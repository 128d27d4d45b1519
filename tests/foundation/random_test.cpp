#include "foundation/random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace zt {
namespace {

TEST(Random, AFixedSeedGivesTheSameSequenceEveryRun) {
  // The sequence of a seeded mt19937 is fixed by the C++ standard and the
  // mapping to a range is ours, so these values hold on every machine.
  randomSeed(5489u);
  EXPECT_EQ(randomNext(), 3499211612u);
  randomSeed(5489u);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(randomBelow(10));
  randomSeed(5489u);
  std::vector<std::uint32_t> second;
  for (int i = 0; i < 8; ++i) second.push_back(randomBelow(10));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], static_cast<std::uint32_t>((3499211612ull * 10) >> 32));
}

TEST(Random, BelowStaysInRange) {
  randomSeed(7);
  EXPECT_EQ(randomBelow(0), 0u);
  EXPECT_EQ(randomBelow(1), 0u);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto v = randomBelow(44);
    ASSERT_LT(v, 44u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 44u);
}

TEST(Random, ManyThreadsDrawWithoutLosingDraws) {
  randomSeed(1);
  std::vector<std::thread> threads;
  std::vector<std::vector<std::uint32_t>> draws(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) draws[t].push_back(randomNext());
    });
  for (auto& th : threads) th.join();
  std::multiset<std::uint32_t> all;
  for (auto& d : draws) all.insert(d.begin(), d.end());
  randomSeed(1);
  std::multiset<std::uint32_t> expected;
  for (int i = 0; i < 4000; ++i) expected.insert(randomNext());
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace zt
