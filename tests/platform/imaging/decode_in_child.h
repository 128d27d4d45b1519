#pragma once
// Runs one decode in a forked child and measures what it really held: the
// rise of the child's peak resident memory over what it had before, and the
// decode budget's high-water mark. Where the sanitizers allow it the child's
// address space is limited too, so that a decoder gone wrong fails there
// instead of taking the machine's memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/imaging/image_reader.h"

namespace zt::imaging::testing {

struct ChildDecode {
  bool finished = false;  // the child returned from the decode (not killed)
  ErrorKind kind = ErrorKind::None;
  std::string message;
  int width = 0;
  int height = 0;
  std::size_t peakBytes = 0;      // resident memory gained at the peak
  std::size_t reservedPeak = 0;   // the shared budget's high-water mark
};

ChildDecode decodeInChild(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace zt::imaging::testing

namespace zt::imaging::testing {

// What a measured peak may exceed the reservation by: the allocator's own
// pages, and under AddressSanitizer its shadow and red zones.
std::size_t measurementSlack(std::size_t reserved);

}  // namespace zt::imaging::testing
