/*
 * Checks the registry that turns a group key and a path string into a TID and back, and the
 * reference count kept with each path. A TID holds the path's index within its key's list and the
 * key itself; addPath answers a known string with the handle it already has. AddRef, Release and
 * isRelease reach the count through that handle. The last test calls addPath and AddRef from
 * several threads at once and looks at the registry after they have joined.
 */
#include "engine/gpu/path_container.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zt::engine {
namespace {

TEST(PathContainerGroup, HandlesAreCountedPerKeyAndStringsCompareExactly) {
  TPathContainerGroup registry;
  struct Case {
    std::uint32_t group;
    std::string path;
    TID want;
  };
  // The order of the cases matters: a new string's index is the number of different strings its
  // key already had. Key 5 therefore counts 0, 1, then 2 for "A.jpg", as the repeated "a.jpg" uses
  // up no index.
  const Case cases[] = {
      {5, "C:\\Pictures\\a.jpg", {0, 5}},
      {5, "C:\\Pictures\\b.jpg", {1, 5}},
      {5, "C:\\Pictures\\a.jpg", {0, 5}},  // again: the same handle
      {7, "C:\\Pictures\\a.jpg", {0, 7}},  // another key counts from 0
      {5, "C:\\Pictures\\A.jpg", {2, 5}},  // letter case counts
      {5, "C:\\Pictures\\a.jpg ", {3, 5}},  // nothing is trimmed
      {5, "C:/Pictures/a.jpg", {4, 5}},     // nor are separators turned
      {7, "*BGDATA*1;2;3", {1, 7}},
      {5, "", {5, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry.addPath(c.group, c.path), c.want) << c.path;
  }
  EXPECT_EQ(registry.Count(), 2u);
  // The lookups run after all additions, so a handle given out early must still lead to its string
  // once the lists have grown.
  for (const Case& c : cases) EXPECT_EQ(registry.getPath(c.want), c.path);
  EXPECT_EQ(registry.getPath(TID{6, 5}), "");  // beyond the key's list
  EXPECT_EQ(registry.getPath(TID{0, 9}), "");  // no such key
  EXPECT_EQ(registry.getPath(TID{}), "");
}

TEST(PathContainerGroup, ReferenceCountsNeverGoBelowZero) {
  TPathContainerGroup registry;
  const TID a = registry.addPath(1, "a");
  const TID b = registry.addPath(1, "b");
  EXPECT_TRUE(registry.isRelease(a));  // a new path has no reference
  registry.AddRef(a);
  EXPECT_FALSE(registry.isRelease(a));
  EXPECT_TRUE(registry.Release(a));  // count 1 -> 0: no longer used
  EXPECT_TRUE(registry.isRelease(a));
  EXPECT_TRUE(registry.Release(a));  // again: still 0
  registry.AddRef(a);
  EXPECT_FALSE(registry.isRelease(a));  // one AddRef lifts it from 0, not from -1
  registry.AddRef(a);
  // The two AddRef calls made the count 2, so this Release leaves 1 and the path stays in use.
  EXPECT_FALSE(registry.Release(a));
  EXPECT_FALSE(registry.isRelease(a));
  registry.AddRef(b);
  registry.ReleaseAll();
  EXPECT_TRUE(registry.isRelease(a));
  EXPECT_TRUE(registry.isRelease(b));
  // Handles that address nothing.
  EXPECT_FALSE(registry.Release(TID{2, 1}));
  // False also answers a handle that addresses nothing, so false alone does not prove that a path
  // is in use.
  EXPECT_FALSE(registry.isRelease(TID{0, 2}));
  registry.AddRef(TID{0, 2});
  // The AddRef on key 2 must not have created that key.
  EXPECT_EQ(registry.Count(), 1u);
}

TEST(PathAndRef, ReleaseAndIsReleaseClampAtZero) {
  TPathAndRef entry("x");
  entry.mNumRef = -3;  // however it got there
  EXPECT_TRUE(entry.isRelease());
  // isRelease does more than read: it stores 0 in place of the negative count. Otherwise the two
  // AddRef calls below would only lift -3 to -1 instead of 2.
  EXPECT_EQ(entry.mNumRef, 0);
  entry.AddRef();
  entry.AddRef();
  EXPECT_FALSE(entry.Release());
  EXPECT_EQ(entry.mNumRef, 1);
  EXPECT_TRUE(entry.Release());
  EXPECT_EQ(entry.mNumRef, 0);
}

std::string pathOf(int n) {
  std::string path = "p";
  path += std::to_string(n);
  return path;
}

TEST(PathContainerGroup, ThreadsRegisteringTheSameStringsAgreeOnTheHandles) {
  TPathContainerGroup registry;
  constexpr int kThreads = 4, kPaths = 200;
  std::vector<std::vector<TID>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPaths; ++i) {
        // 7 and 200 share no factor, so each thread meets every n exactly once: thread 0 goes 0,
        // 7, 14 and thread 1 goes 13, 20, 27. The key n % 3 depends on n alone, so all threads
        // register a string under the same key.
        const int n = (i * 7 + t * 13) % kPaths;  // each thread in its own order
        const TID id = registry.addPath(std::uint32_t(n % 3), pathOf(n));
        registry.AddRef(id);
        // The outer vector has its full size before the threads start and each thread appends only
        // to its own entry, so no lock is needed here.
        seen[std::size_t(t)].push_back(id);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPaths; ++i) {
      const int n = (i * 7 + t * 13) % kPaths;
      const TID id = seen[std::size_t(t)][std::size_t(i)];
      EXPECT_EQ(registry.getPath(id), pathOf(n));
    }
  }
  std::size_t total = 0;
  for (std::size_t k = 0; k < registry.Count(); ++k) {
    const TPathContainer* container = registry.GetItems(k);
    total += container->Count();
    // Each thread took one reference per path. If two threads had registered the same string
    // separately, its references would be split and the total below would exceed 200.
    for (std::size_t i = 0; i < container->Count(); ++i) EXPECT_EQ(container->GetItems(i)->mNumRef, kThreads);
  }
  EXPECT_EQ(total, std::size_t(kPaths));
}

}  // namespace
}  // namespace zt::engine
