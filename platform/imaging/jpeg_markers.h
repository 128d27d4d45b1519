#pragma once
// Walking the marker segments of a JPEG file, and the orientation tag of its
// Exif block, with every length checked against the bytes at hand.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zt::imaging {

enum class WalkResult {
  Done,      // the callback stopped the walk, or the start of scan was reached
  NeedMore,  // the bytes end inside a segment (more of the file may help)
  Invalid,   // not a JPEG marker stream
};

// Calls `segment(marker, offset, size)` for each segment with a length from
// the SOI on, where offset/size give the segment's payload (after its length
// field). Standalone markers are skipped. The walk stops after the start of
// scan (0xDA) or when the callback answers false. Stray bytes between
// segments are skipped as decoders do.
WalkResult walkJpegSegments(
    std::span<const std::uint8_t> jpeg,
    const std::function<bool(std::uint8_t marker, std::size_t offset, std::size_t size)>& segment);

struct ByteRange {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The TIFF structure of the first "Exif\0\0" APP1 segment before the scan
// (the bytes after the six-byte Exif header), if any.
std::optional<ByteRange> findJpegExif(std::span<const std::uint8_t> jpeg);

// The Orientation entry (tag 0x0112, type SHORT, one value) of IFD0 of a TIFF
// structure, in either byte order.
struct OrientationEntry {
  std::size_t valueOffset = 0;  // of the 2-byte value, from the start of the TIFF structure
  bool bigEndian = false;
  std::uint16_t value = 0;
};
std::optional<OrientationEntry> findTiffOrientation(std::span<const std::uint8_t> tiff);

// Rewrites the Orientation value of the JPEG's Exif block in place; false
// when the file has no such entry (then nothing is changed).
bool setJpegOrientation(std::span<std::uint8_t> jpeg, std::uint16_t value);

}  // namespace zt::imaging
