#include "platform/imaging/decode_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace zt::imaging {
namespace {

using namespace std::chrono_literals;

TEST(DecodeBudget, RequestsLargerThanTheWholeBudgetFailAtOnce) {
  // An hour's wait limit: a request that can never fit must not wait for it.
  DecodeBudget budget(1000, std::chrono::hours(1));
  struct Case {
    std::size_t bytes;
    bool ok;
  };
  const Case cases[] = {{0, true}, {1, true}, {1000, true}, {1001, false},
                        {budgetBytes(1ull << 40, 1ull << 40), false}};
  for (const Case& c : cases) {
    DecodeBudget::Reservation r;
    const Status s = budget.reserve(c.bytes, "PNG", r);
    EXPECT_EQ(s.ok(), c.ok) << c.bytes;
    EXPECT_EQ(r.bytes(), c.ok ? c.bytes : 0) << c.bytes;
    EXPECT_EQ(budget.inUse(), c.ok ? c.bytes : 0) << c.bytes;
    if (!c.ok) {
      EXPECT_EQ(s.kind, ErrorKind::TooLarge);
      EXPECT_EQ(s.message.rfind("PNG: the picture needs", 0), 0u) << s.message;
      EXPECT_NE(s.message.find("more than"), std::string::npos) << s.message;
    }
  }
  EXPECT_EQ(budget.inUse(), 0u);
  EXPECT_EQ(budget.highWater(), 1000u);
}

TEST(DecodeBudget, ReservationsReleaseOnceWhereverTheyEnd) {
  DecodeBudget budget(1000);
  DecodeBudget::Reservation a, b;
  ASSERT_TRUE(budget.reserve(300, "GIF", a).ok());
  b = std::move(a);
  EXPECT_EQ(a.bytes(), 0u);
  EXPECT_EQ(b.bytes(), 300u);
  EXPECT_EQ(budget.inUse(), 300u);
  {
    DecodeBudget::Reservation c(std::move(b));
    EXPECT_EQ(budget.inUse(), 300u);
  }
  EXPECT_EQ(budget.inUse(), 0u);
  // Reserving again into a held reservation gives back what it held first.
  ASSERT_TRUE(budget.reserve(600, "GIF", a).ok());
  ASSERT_TRUE(budget.reserve(700, "GIF", a).ok());
  EXPECT_EQ(budget.inUse(), 700u);
  a.release();
  a.release();
  EXPECT_EQ(budget.inUse(), 0u);
}

TEST(DecodeBudget, ARequestThatFitsOnlyLaterWaitsThenFailsAtItsLimit) {
  DecodeBudget budget(1000, 0ms);
  DecodeBudget::Reservation held, late;
  ASSERT_TRUE(budget.reserve(600, "TIFF", held).ok());
  const Status s = budget.reserve(600, "TIFF", late);
  EXPECT_EQ(s.kind, ErrorKind::TooLarge);
  EXPECT_NE(s.message.find("other pictures being decoded hold"), std::string::npos) << s.message;
  EXPECT_EQ(late.bytes(), 0u);
  EXPECT_EQ(budget.inUse(), 600u);
  EXPECT_EQ(budget.waiting(), 0);
  // What is still free is given at once.
  EXPECT_TRUE(budget.reserve(400, "TIFF", late).ok());
}

TEST(DecodeBudget, AWaitingRequestGetsWhatAnotherDecodeReleases) {
  DecodeBudget budget(1000, std::chrono::hours(1));
  DecodeBudget::Reservation held;
  ASSERT_TRUE(budget.reserve(600, "JPEG", held).ok());
  Status got = Status::failure(ErrorKind::None, "not run");
  std::size_t gotBytes = 0;
  std::thread waiter([&] {
    DecodeBudget::Reservation mine;
    got = budget.reserve(700, "JPEG", mine);
    gotBytes = mine.bytes();
  });
  while (budget.waiting() == 0) std::this_thread::yield();
  EXPECT_EQ(budget.inUse(), 600u);  // the waiter holds nothing yet
  held.release();
  waiter.join();
  EXPECT_TRUE(got.ok()) << got.message;
  EXPECT_EQ(gotBytes, 700u);
  EXPECT_EQ(budget.inUse(), 0u);
  EXPECT_EQ(budget.highWater(), 700u);
}

TEST(DecodeBudget, ConcurrentReservationsNeverExceedTheTotal) {
  constexpr std::size_t kTotal = 1000;
  DecodeBudget budget(kTotal, std::chrono::hours(1));
  std::atomic<std::size_t> held{0};
  std::atomic<bool> exceeded{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        const std::size_t bytes = std::size_t((t * 131 + i * 37) % 450 + 1);
        DecodeBudget::Reservation r;
        if (!budget.reserve(bytes, "JPEG", r).ok()) {
          ++failures;
          continue;
        }
        // What the holders add up to, counted by the holders themselves.
        if (held.fetch_add(bytes) + bytes > kTotal) exceeded = true;
        std::this_thread::yield();
        held.fetch_sub(bytes);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(exceeded.load());
  EXPECT_EQ(failures.load(), 0);
  EXPECT_LE(budget.highWater(), kTotal);
  EXPECT_EQ(budget.inUse(), 0u);
  EXPECT_EQ(budget.waiting(), 0);
}

TEST(DecodeBudget, SizesSaturateInsteadOfWrapping) {
  const std::size_t max = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(budgetBytes(16384, 16384, 4), std::size_t(1) << 30);
  EXPECT_EQ(budgetBytes(1ull << 33, 1ull << 33), max);
  EXPECT_EQ(budgetBytes(1ull << 20, 1ull << 20, 1ull << 30), max);
  EXPECT_EQ(budgetSum(max - 1, 2), max);
  EXPECT_EQ(budgetSum(3, 4), 7u);
}

}  // namespace
}  // namespace zt::imaging
