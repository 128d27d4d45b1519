#pragma once
// Tiny files that claim huge pictures, made byte by byte: what a decoder
// must refuse before it allocates for the size they claim.

#include <cstdint>
#include <vector>

namespace zt::imaging::testing {

using HostileBytes = std::vector<std::uint8_t>;

// A progressive JPEG whose only scan is the DC scan of every component
// (4:4:4, or four components as CMYK), with a few bytes of data and an end
// marker.
HostileBytes dcOnlyProgressiveJpeg(int width, int height, int components);

// An 8-bit RGB TIFF in one strip. With `inside`, the strip is a few bytes of
// deflate data in the file; without, it points past the end of the file.
HostileBytes claimingTiff(std::uint32_t width, std::uint32_t height, bool inside);

// An 8-bit RGBA PNG whose IDAT holds an empty deflate stream.
HostileBytes claimingPng(std::uint32_t width, std::uint32_t height);

}  // namespace zt::imaging::testing
