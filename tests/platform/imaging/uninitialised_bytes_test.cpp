#include "platform/imaging/uninitialised_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/imaging/file_io.h"

namespace zt::imaging {
namespace {

std::size_t countOf(const UninitialisedBytes& bytes, std::size_t from, std::uint8_t value) {
  return std::size_t(std::count(bytes.begin() + std::ptrdiff_t(from), bytes.end(), value));
}

TEST(UninitialisedBytes, GrowingKeepsWhatWasThereAndGivesValuesOnlyWhenAsked) {
  UninitialisedBytes bytes{1, 2, 3};
  bytes.resize(1000);  // reallocates: the old bytes move along
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[2], 3);
  // The new bytes are left as they are; a poisoning build marks them.
  if (PoisonsUninitialised()) {
    EXPECT_EQ(countOf(bytes, 3, kUninitialisedPoison), 997u);
  }
  bytes.resize(2000, 0);
  EXPECT_EQ(countOf(bytes, 1000, 0), 1000u);
  bytes.assign(10, 7);
  EXPECT_EQ(countOf(bytes, 0, 7), 10u);
  // Shrinking and growing again within the capacity leaves the bytes as the
  // last user left them (or poisons them).
  bytes.resize(2);
  bytes.resize(10);
  EXPECT_EQ(countOf(bytes, 2, PoisonsUninitialised() ? kUninitialisedPoison : 7), 8u);
}

TEST(UninitialisedBytes, AFileReadOverAnOlderLongerOneHoldsJustItsOwnBytes) {
  const std::string dir = std::getenv("TMPDIR");
  const std::vector<std::uint8_t> longer(5000, 0x11), shorter{1, 2, 3, 4, 5};
  ASSERT_TRUE(writeWholeFile(dir + "/long.bin", longer).ok());
  ASSERT_TRUE(writeWholeFile(dir + "/short.bin", shorter).ok());
  UninitialisedBytes bytes;
  ASSERT_TRUE(readWholeFile(dir + "/long.bin", bytes).ok());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), longer);
  ASSERT_TRUE(readWholeFile(dir + "/short.bin", bytes).ok());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), shorter);
  EXPECT_FALSE(readWholeFile(dir + "/missing.bin", bytes).ok());
}

}  // namespace
}  // namespace zt::imaging
