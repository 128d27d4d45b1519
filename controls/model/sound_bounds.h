#pragma once
// What a project's sounds may hold, whatever a document says: the
// soundtrack's tracks and the slides' own and transition sounds are held to
// these ranges when a project is read, and their times are added without
// wrapping round.
//
// A length or cut position lies within a thousand hours, so that the lengths
// of any number of sounds add up within 64 bits; a volume is in per cent; a
// fade lasts at most 100 s.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zt::controls {

inline constexpr std::int64_t kMaxSoundMs = 1000LL * 3600 * 1000;
inline constexpr int kMaxSoundVolume = 100;
inline constexpr std::int32_t kMaxSoundFadeMs = 100000;

// The part of a sound to play, in ms into its file.
struct TSoundCut {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// A sound's length within 0 .. kMaxSoundMs.
constexpr std::int64_t ClampSoundLength(std::int64_t ms) { return std::clamp<std::int64_t>(ms, 0, kMaxSoundMs); }

// 0 <= begin <= end <= length, the length held first; an end before the
// begin comes up to it.
constexpr TSoundCut ClampSoundCut(std::int64_t begin, std::int64_t end, std::int64_t length) {
  const std::int64_t top = ClampSoundLength(length);
  const std::int64_t from = std::clamp<std::int64_t>(begin, 0, top);
  return {from, std::clamp<std::int64_t>(end, from, top)};
}

constexpr int ClampSoundVolume(std::int64_t volume) {
  return int(std::clamp<std::int64_t>(volume, 0, kMaxSoundVolume));
}

constexpr std::int32_t ClampSoundFade(std::int64_t ms) {
  return std::int32_t(std::clamp<std::int64_t>(ms, 0, kMaxSoundFadeMs));
}

// a + b, stopping at the ends of the 64-bit range instead of wrapping.
constexpr std::int64_t AddSoundTimes(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return sum;
}

// end - begin, never below 0 and stopping at the top of the range.
constexpr std::int64_t SoundCutLength(std::int64_t begin, std::int64_t end) {
  std::int64_t length = 0;
  if (__builtin_sub_overflow(end, begin, &length)) return end > begin ? std::numeric_limits<std::int64_t>::max() : 0;
  return std::max<std::int64_t>(length, 0);
}

}  // namespace zt::controls
