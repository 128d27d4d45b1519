#pragma once
// The one sample format inside the program's sound: 44 100 frames a second,
// two channels, 32-bit float samples interleaved left then right. Every
// decoded file is converted to it, the mixer mixes in it and the output
// devices play it.

#include <cmath>
#include <cstdint>

namespace zt::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// Frames to milliseconds, rounded to the nearest (halves to even).
inline std::int64_t framesToMs(std::int64_t frames) {
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(frames) * 1000.0 / kSampleRate));
}

// Milliseconds to frames, rounded to the nearest (halves to even).
inline std::int64_t msToFrames(std::int64_t ms) {
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(ms) * kSampleRate / 1000.0));
}

}  // namespace zt::audio
