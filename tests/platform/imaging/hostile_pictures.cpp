#include "hostile_pictures.h"

#include <array>
#include <initializer_list>

namespace zt::imaging::testing {

namespace {

void put(HostileBytes& b, std::initializer_list<int> bytes) {
  for (int v : bytes) b.push_back(std::uint8_t(v));
}
void be16(HostileBytes& b, unsigned v) { put(b, {int(v >> 8 & 0xFF), int(v & 0xFF)}); }
void be32(HostileBytes& b, std::uint32_t v) {
  put(b, {int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}
void le16(HostileBytes& b, unsigned v) { put(b, {int(v & 0xFF), int(v >> 8 & 0xFF)}); }
void le32(HostileBytes& b, std::uint32_t v) {
  put(b, {int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24 & 0xFF)});
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

void pngChunk(HostileBytes& b, const char* type, const HostileBytes& data) {
  be32(b, std::uint32_t(data.size()));
  const std::size_t start = b.size();
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(type[i]));
  b.insert(b.end(), data.begin(), data.end());
  be32(b, crc32(b.data() + start, b.size() - start));
}

}  // namespace

HostileBytes dcOnlyProgressiveJpeg(int width, int height, int components) {
  HostileBytes b;
  put(b, {0xFF, 0xD8});
  // One quantisation table of ones.
  put(b, {0xFF, 0xDB});
  be16(b, 67);
  put(b, {0x00});
  for (int i = 0; i < 64; ++i) b.push_back(1);
  // Progressive frame, every component unsampled.
  put(b, {0xFF, 0xC2});
  be16(b, unsigned(8 + 3 * components));
  put(b, {8});
  be16(b, unsigned(height));
  be16(b, unsigned(width));
  b.push_back(std::uint8_t(components));
  for (int i = 1; i <= components; ++i) put(b, {i, 0x11, 0x00});
  // A DC table with one code of one bit: difference category 0.
  put(b, {0xFF, 0xC4});
  be16(b, 3 + 16 + 1);
  put(b, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
  // The DC scan of all components, a few bytes of zero differences.
  put(b, {0xFF, 0xDA});
  be16(b, unsigned(6 + 2 * components));
  b.push_back(std::uint8_t(components));
  for (int i = 1; i <= components; ++i) put(b, {i, 0x00});
  put(b, {0, 0, 0});  // Ss = Se = 0, Ah = Al = 0: the first DC scan
  for (int i = 0; i < 16; ++i) b.push_back(0);
  put(b, {0xFF, 0xD9});
  return b;
}

HostileBytes claimingTiff(std::uint32_t width, std::uint32_t height, bool inside) {
  // Header, then the IFD at 8, then the bits-per-sample values and the strip.
  constexpr int kEntries = 10;
  const std::uint32_t ifdEnd = 8 + 2 + kEntries * 12 + 4;
  const std::uint32_t bitsAt = ifdEnd, stripAt = ifdEnd + 6;
  // zlib's empty stream: the strip inflates to nothing.
  const std::array<std::uint8_t, 8> strip = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  HostileBytes b;
  put(b, {'I', 'I', 42, 0});
  le32(b, 8);
  le16(b, kEntries);
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    le16(b, tag);
    le16(b, type);
    le32(b, count);
    if (type == 3 && count == 1) {
      le16(b, value);
      le16(b, 0);
    } else {
      le32(b, value);
    }
  };
  entry(256, 4, 1, width);                             // ImageWidth
  entry(257, 4, 1, height);                            // ImageLength
  entry(258, 3, 3, bitsAt);                            // BitsPerSample 8,8,8
  entry(259, 3, 1, 8);                                 // Compression: deflate
  entry(262, 3, 1, 2);                                 // Photometric: RGB
  entry(273, 4, 1, inside ? stripAt : 1u << 30);       // StripOffsets
  entry(277, 3, 1, 3);                                 // SamplesPerPixel
  entry(278, 4, 1, height);                            // RowsPerStrip
  entry(279, 4, 1, std::uint32_t(strip.size()));       // StripByteCounts
  entry(284, 3, 1, 1);                                 // PlanarConfiguration: contiguous
  le32(b, 0);
  le16(b, 8);
  le16(b, 8);
  le16(b, 8);
  b.insert(b.end(), strip.begin(), strip.end());
  return b;
}

HostileBytes claimingPng(std::uint32_t width, std::uint32_t height) {
  HostileBytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  HostileBytes ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  put(ihdr, {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, not interlaced
  pngChunk(b, "IHDR", ihdr);
  pngChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  pngChunk(b, "IEND", {});
  return b;
}

}  // namespace zt::imaging::testing
