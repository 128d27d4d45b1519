#include "engine/pictures/row_relay.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zt::engine {
namespace {

using raster::Color32;

// Every row pushed reaches the consumer once, whole and in order, on a
// thread of its own; more rows than the ring holds make the producer wait
// for the consumer and the ring wrap around; the row given to push may be
// reused at once (the relay keeps its own copy).
TEST(RowRelayTest, RowsArriveWholeInOrderOnTheHelperThread) {
  struct Case {
    int width;
    std::size_t rows;
  };
  const Case cases[] = {
      {1, 0},
      {7, 1},
      {5, TRowRelay::kBatch - 1},
      {3, TRowRelay::kBatch},
      {1500, 3 * TRowRelay::kDepth + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.rows));
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::vector<Color32>> seen;
    bool onOtherThread = true;
    {
      TRowRelay relay(c.width, [&](const Color32* row) {
        onOtherThread = onOtherThread && std::this_thread::get_id() != self;
        seen.emplace_back(row, row + c.width);
      });
      std::vector<Color32> row(std::size_t(c.width));
      for (std::size_t r = 0; r < c.rows; ++r) {
        for (int x = 0; x < c.width; ++x) row[std::size_t(x)] = Color32(r * 65536 + std::size_t(x));
        relay.push(row.data());
        row.assign(row.size(), 0xDEADBEEFu);  // overwritten before the consumer may have looked
      }
      relay.finish();
      ASSERT_EQ(seen.size(), c.rows);  // all there once finish returns
      relay.finish();                  // a second finish does nothing
    }
    EXPECT_TRUE(onOtherThread);
    for (std::size_t r = 0; r < seen.size(); ++r) {
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(seen[r][std::size_t(x)], Color32(r * 65536 + std::size_t(x))) << r;
    }
  }
}

// The destructor ends the relay like finish: nothing pushed is lost.
TEST(RowRelayTest, DestroyingTheRelayDeliversWhatWasPushed) {
  std::size_t seen = 0;
  {
    TRowRelay relay(4, [&](const Color32*) { ++seen; });
    const Color32 row[4] = {1, 2, 3, 4};
    for (int r = 0; r < 40; ++r) relay.push(row);
  }
  EXPECT_EQ(seen, 40u);
}

}  // namespace
}  // namespace zt::engine
