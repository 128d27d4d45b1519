#include "foundation/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace zt {
namespace {

TEST(Crc32, KnownChecksums) {
  struct Case {
    std::string bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"123456789", 0xCBF43926u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string("\0\0\0\0", 4), 0x2144DF1Cu},
      {std::string(1, '\xFF'), 0xFF000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(crc32(c.bytes), c.crc) << c.bytes;
}

TEST(Crc32, TableAndPiecewiseUpdate) {
  const auto& table = crc32Table();
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(table[128], 0xEDB88320u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);
  const std::string text = "123456789";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::uint32_t head = crc32Update(0, text.data(), cut);
    EXPECT_EQ(crc32Update(head, text.data() + cut, text.size() - cut), 0xCBF43926u) << cut;
  }
}

}  // namespace
}  // namespace zt
