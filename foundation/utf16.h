#pragma once
// UTF-8 <-> UTF-16 conversion for the file formats that store UTF-16 text.
//
// Every conversion accepts any input: an ill-formed UTF-8 sequence, a lone
// surrogate or an odd final byte becomes U+FFFD (one replacement character
// per maximal ill-formed subpart, as Unicode recommends). Nothing here throws
// except std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

std::u16string utf8ToUtf16(std::string_view utf8);

// The code units of utf8ToUtf16 written straight to out as little-endian
// bytes; out must hold 2 * utf8.size() bytes. Returns the number of units.
std::size_t utf8ToUtf16LE(std::string_view utf8, std::uint8_t* out);

std::string utf16ToUtf8(std::u16string_view utf16);

// Code units from bytes in little- or big-endian order. An odd final byte
// becomes U+FFFD.
std::u16string utf16FromBytes(const std::uint8_t* data, std::size_t size, bool bigEndian = false);

// Appends the code units as little-endian bytes.
void appendUtf16LE(std::u16string_view utf16, std::vector<std::uint8_t>& out);

}  // namespace zt
