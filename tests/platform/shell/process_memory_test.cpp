#include "platform/shell/process_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZT_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZT_SANITIZER_ALLOCATOR 1
#endif

namespace zt::platform {
namespace {

// The sanitizers bring an allocator of their own, which has no arenas and
// keeps freed memory in quarantine: the C library's is what these test.
#if defined(ZT_SANITIZER_ALLOCATOR)
#define SKIP_WITHOUT_THE_LIBRARYS_ALLOCATOR() GTEST_SKIP() << "the sanitizer's allocator replaces the C library's"
#else
#define SKIP_WITHOUT_THE_LIBRARYS_ALLOCATOR() static_cast<void>(0)
#endif

// The process's written private pages, in KiB.
long privateDirtyKiB() {
  std::ifstream in("/proc/self/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Private_Dirty:", 0) == 0) return std::atol(line.c_str() + 14);
  }
  return -1;
}

// The allocator's arenas, as malloc_info lists them.
int arenaCount() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = ::open_memstream(&text, &size);
  if (out == nullptr) return -1;
  ::malloc_info(0, out);
  std::fclose(out);
  int count = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++count;
  std::free(text);
  return count;
}

// Where the blocks of the threads go, so that no allocation is optimised away.
// More than the cap: without it they would make more arenas than it allows.
constexpr int kThreads = kAllocatorArenas + 4;
void* volatile blockOfThread[kThreads];

// kThreads threads that allocate at the same time, each alive until all have;
// exits with the number of arenas then in use.
[[noreturn]] void exitWithArenasOfThreads(bool limited) {
  if (limited) limitAllocatorArenas();
  std::barrier allocated(kThreads + 1);
  std::barrier counted(kThreads + 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      blockOfThread[i] = std::malloc(4096);
      allocated.arrive_and_wait();
      counted.arrive_and_wait();
      std::free(blockOfThread[i]);
    });
  }
  allocated.arrive_and_wait();
  const int arenas = arenaCount();
  counted.arrive_and_wait();
  for (std::thread& thread : threads) thread.join();
  std::_Exit(arenas);
}

bool exitedWithAtMost(int status, int most) {
  return WIFEXITED(status) && WEXITSTATUS(status) >= 1 && WEXITSTATUS(status) <= most;
}

// Each case runs in a fresh process, whose arenas no earlier test made.
TEST(ProcessMemoryTest, ThreadsShareTheCappedArenas) {
  SKIP_WITHOUT_THE_LIBRARYS_ALLOCATOR();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWithArenasOfThreads(true),
              [](int status) { return exitedWithAtMost(status, kAllocatorArenas); }, "");
  // The same threads without the cap: one arena each, which is what the cap
  // is for (and shows the count above is no accident of the machine).
  EXPECT_EXIT(exitWithArenasOfThreads(false),
              [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) > kAllocatorArenas; }, "");
}

TEST(ProcessMemoryTest, FreedPagesBelowALiveBlockGoBackToTheSystem) {
  SKIP_WITHOUT_THE_LIBRARYS_ALLOCATOR();
  // 24 MiB of small blocks, written, then all freed but the last, which
  // keeps the heap from shrinking by itself.
  constexpr std::size_t kBlock = 1000;
  constexpr std::size_t kBlocks = 24 * 1024;
  static void* volatile blocks[kBlocks];
  for (std::size_t i = 0; i < kBlocks; ++i) {
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 7, kBlock);
    blocks[i] = block;
  }
  for (std::size_t i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
  const long before = privateDirtyKiB();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(releaseFreeMemory());
  const long after = privateDirtyKiB();
  EXPECT_LT(after, before - 16 * 1024) << "before " << before << " KiB, after " << after << " KiB";
  std::free(blocks[kBlocks - 1]);
}

}  // namespace
}  // namespace zt::platform
