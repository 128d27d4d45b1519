#pragma once
// CRC-32 forms of the 2D library over the foundation's table (the standard
// reflected polynomial 0xEDB88320).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zt::vrx {

class VrxFileStream;

// The running register after Length more bytes, with neither the initial
// value nor the final complement applied; a null buffer leaves Crc as it is.
std::uint32_t Crc32Buffer(std::uint32_t Crc, const void* Data, std::size_t Length);
// The CRC-32 of the text's UTF-16 little-endian bytes (UTF-8 in).
std::uint32_t Crc32String(std::string_view Text);
// The CRC-32 of the stream from its position to its end, read in pieces of
// 65535 bytes; 0 when a read fails. The position ends at the end.
std::uint32_t Crc32Stream(VrxFileStream& Stream);
// The table is built when the program is compiled; kept for the start-up.
void BuildCrc32Table();

}  // namespace zt::vrx
