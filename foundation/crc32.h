#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, initial and final
// value 0xFFFFFFFF), as zlib and PNG use it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zt {

// The 256-entry table of the byte-wise algorithm.
const std::array<std::uint32_t, 256>& crc32Table();

// The CRC of earlier bytes (0 for none) extended by `size` more bytes.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t crc32(std::string_view bytes) { return crc32Update(0, bytes.data(), bytes.size()); }

}  // namespace zt
