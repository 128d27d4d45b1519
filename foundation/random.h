#pragma once
// The process-wide pseudo-random generator. The application seeds it once
// from the clock at start-up; tests seed it with a fixed value. The mapping
// from a draw to a range is our own, so a seed gives the same sequence on
// every standard library. Safe to call from several threads.

#include <cstdint>

namespace zt {

void randomSeed(std::uint32_t seed);

// A uniform 32-bit draw.
std::uint32_t randomNext();

// A draw in 0 .. n-1 (0 when n is 0).
std::uint32_t randomBelow(std::uint32_t n);

}  // namespace zt
