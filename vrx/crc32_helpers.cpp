/*
 * Three ways into one CRC-32 routine: over a buffer with the bare register, over text as UTF-16LE,
 * and over a stream in pieces.
 */
#include "vrx/crc32_helpers.h"

#include <vector>

#include "foundation/crc32.h"
#include "foundation/utf16.h"
#include "vrx/file_stream.h"

namespace zt::vrx {

std::uint32_t Crc32Buffer(std::uint32_t Crc, const void* Data, std::size_t Length) {
  if (!Data) return Crc;
  // The foundation's form complements before and after.
  return ~crc32Update(~Crc, Data, Length);
}

std::uint32_t Crc32String(std::string_view Text) {
  std::vector<std::uint8_t> bytes;
  appendUtf16LE(utf8ToUtf16(Text), bytes);
  return crc32Update(0, bytes.data(), bytes.size());
}

std::uint32_t Crc32Stream(VrxFileStream& Stream) {
  std::vector<unsigned char> piece(65535);
  std::uint32_t crc = 0;
  for (;;) {
    const std::size_t n = Stream.read(piece.data(), piece.size());
    if (Stream.failed()) return 0;
    if (n == 0) return crc;
    // The foundation's form undoes its own final complement on entry, so handing back the last
    // result continues the sum across pieces.
    crc = crc32Update(crc, piece.data(), n);
  }
}

void BuildCrc32Table() { (void)crc32Table(); }

}  // namespace zt::vrx
